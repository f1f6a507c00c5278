// Frame-loop overhead per component call, routines waiting at once, preference reads and writes.
#include <benchmark/benchmark.h>

#include "px/engine/engine.h"
#include "px/engine/frame_pacer.h"
#include "px/engine/log_sink.h"
#include "px/game_object.h"
#include "px/prefs.h"
#include "px/scene.h"

namespace {

struct Ticker : px::Component {
  int ticks = 0;
  void Update() override { ++ticks; }
};
struct Idle : px::Component {};  // no frame step: must cost nothing per frame

struct Waiter : px::Component {
  px::Routine Loop() {
    for (;;) co_await px::WaitSeconds{0.5f};
  }
};

std::unique_ptr<px::engine::Engine> MakeEngine() {
  px::engine::SetLogToStderr(false);
  auto e = std::make_unique<px::engine::Engine>(px::engine::EngineConfig{});
  return e;
}

void BM_FrameWithUpdatingComponents(benchmark::State& state) {
  auto engine = MakeEngine();
  const int n = static_cast<int>(state.range(0));
  px::SceneManager::Register("Bench", [n] {
    for (int i = 0; i < n; ++i) {
      auto* go = px::GameObject::Create("T");
      go->AddComponent<Ticker>();
      go->AddComponent<Idle>();
    }
  });
  engine->StartScene(0);
  engine->Frame(1.f / 60.f);
  for (auto _ : state) engine->Frame(1.f / 60.f);
  state.SetItemsProcessed(state.iterations() * n);  // items: component frame-step calls
}
BENCHMARK(BM_FrameWithUpdatingComponents)->Arg(10000);

void BM_FrameWithWaitingRoutines(benchmark::State& state) {
  auto engine = MakeEngine();
  const int n = static_cast<int>(state.range(0));
  px::SceneManager::Register("Bench", [] { px::GameObject::Create("W")->AddComponent<Waiter>(); });
  engine->StartScene(0);
  auto* w = px::FindObjectOfType<Waiter>();
  for (int i = 0; i < n; ++i) w->StartCoroutine(w->Loop());
  for (auto _ : state) engine->Frame(1.f / 60.f);
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_FrameWithWaitingRoutines)->Arg(1000);

void BM_PrefsRead(benchmark::State& state) {
  auto engine = MakeEngine();
  for (int i = 0; i < 40; ++i) px::PlayerPrefs::SetInt("key" + std::to_string(i), i);
  px::PlayerPrefs::SetInt("TotalScore", 5000);
  for (auto _ : state) benchmark::DoNotOptimize(px::PlayerPrefs::GetInt("TotalScore", 0));
}
BENCHMARK(BM_PrefsRead);

void BM_PrefsWrite(benchmark::State& state) {
  auto engine = MakeEngine();
  int v = 0;
  for (auto _ : state) px::PlayerPrefs::SetInt("TotalScore", ++v);
}
BENCHMARK(BM_PrefsWrite);

// The window's frame limiter at 120 frames a second: the CPU column is the processor time of a
// paced frame, which sleeping keeps to microseconds (the wall time is the frame's 8.3 ms).
void BM_FramePacerAt120Fps(benchmark::State& state) {
  px::engine::FramePacer pacer;
  for (auto _ : state) pacer.Wait(1.0 / 120.0);
}
BENCHMARK(BM_FramePacerAt120Fps)->Iterations(120)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
