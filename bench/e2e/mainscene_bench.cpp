// The gameplay scene headless: one frame while the truck drives the course, and a whole level
// played by the automated player against the real time it would take.
#include <benchmark/benchmark.h>

#include <chrono>

#include "px/content/autoplay.h"
#include "px/content/scenes.h"
#include "px/engine/audio_device.h"
#include "px/engine/engine.h"
#include "px/engine/log_sink.h"
#include "px/engine/physics.h"
#include "px/engine/ui_draw.h"
#include "px/game_object.h"
#include "px/input.h"
#include "px/level/gameplay.h"
#include "px/prefs.h"

namespace {

std::unique_ptr<px::engine::Engine> LevelEngine(int level) {
  px::engine::SetLogToStderr(false);
  px::engine::EngineConfig config;
  config.seed = 7;
  auto e = std::make_unique<px::engine::Engine>(config);
  px::engine::InstallUi(*e);
  px::engine::InstallAudio(*e);
  px::engine::InstallPhysics(*e);
  px::content::RegisterGameScenes();
  px::PlayerPrefs::SetInt("CurrentLevel", level);
  px::PlayerPrefs::SetInt("Complete", level);
  px::PlayerPrefs::SetString("Modeselection", "Free");
  e->StartScene("MainScene");
  return e;
}

// A headless start to the first frame of the gameplay scene: the engine, its systems, the scene
// built with every level slot, and its first frame. The first repetition is the program's first
// start (nothing made before); the later ones show what a scene reload costs.
void BM_HeadlessStartToFirstMainSceneFrame(benchmark::State& state) {
  for (auto _ : state) {
    auto e = LevelEngine(3);
    e->Frame(1.f / 60.f);
    state.PauseTiming();
    e.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_HeadlessStartToFirstMainSceneFrame)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

void BM_MainSceneDrivingFrame(benchmark::State& state) {
  auto e = LevelEngine(4);  // the truck level: driving from the start
  px::content::AutoPlayReport report;
  px::content::AutoPlayer::Launch(4, &report);
  for (int i = 0; i < 240; ++i) e->Frame(1.f / 60.f);  // past the hint, on the road
  for (auto _ : state) e->Frame(1.f / 60.f);
  state.counters["frames"] = static_cast<double>(state.iterations());
}
BENCHMARK(BM_MainSceneDrivingFrame)->Unit(benchmark::kMicrosecond);

// The same driving frame without the automated player's own cost: it takes the truck onto the
// road and is then sent away, leaving the truck rolling on with the throttle held.
void BM_MainSceneDrivingFrameWithoutPlayer(benchmark::State& state) {
  auto e = LevelEngine(4);
  px::content::AutoPlayReport report;
  px::content::AutoPlayer::Launch(4, &report);
  for (int i = 0; i < 240; ++i) e->Frame(1.f / 60.f);
  if (auto* player = px::FindObjectOfType<px::content::AutoPlayer>()) px::Destroy(&player->gameObject());
  e->Frame(1.f / 60.f);
  px::Input::SetAxis("Vertical", px::InputSource::Touch, 1.f);
  for (auto _ : state) e->Frame(1.f / 60.f);
  state.counters["frames"] = static_cast<double>(state.iterations());
}
BENCHMARK(BM_MainSceneDrivingFrameWithoutPlayer)->Unit(benchmark::kMicrosecond);

void BM_AutoplayLevel3(benchmark::State& state) {
  double speedup = 0.0;
  for (auto _ : state) {
    auto e = LevelEngine(3);
    px::content::AutoPlayReport report;
    px::content::AutoPlayer::Launch(3, &report);
    const auto t0 = std::chrono::steady_clock::now();
    while (report.result == px::content::AutoPlayReport::Result::Playing && !e->QuitRequested()) e->Frame(1.f / 60.f);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    speedup = report.gameSeconds / wall;
    state.counters["game_seconds"] = report.gameSeconds;
  }
  state.counters["times_faster_than_real_time"] = speedup;
}
BENCHMARK(BM_AutoplayLevel3)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
