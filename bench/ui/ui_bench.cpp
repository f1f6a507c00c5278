// The UI's share of a frame with 100 elements (a game screen's worth): the input step's layout
// and hit testing when nothing changed, when one element moved and when one came or went;
// filling the draw list with a clock text that changes every frame; and mixing a second of
// sound with 16 voices.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "mixer.h"
#include "px/engine/engine.h"
#include "px/engine/log_sink.h"
#include "px/engine/ui_draw.h"
#include "px/game_object.h"
#include "px/input.h"
#include "px/scene.h"
#include "px/ui.h"
#include "ui_system.h"

namespace {

// 100 elements: 4 panels, each with 12 buttons holding a label, and a clock.
px::Text* BuildScreen() {
  px::Text* clock = nullptr;
  px::GameObject* first = nullptr;
  for (int p = 0; p < 4; ++p) {
    auto* canvas = px::GameObject::Create("Canvas");
    if (!first) first = canvas;
    canvas->AddComponent<px::Canvas>()->sortOrder = p;
    for (int b = 0; b < 12; ++b) {
      auto* go = px::GameObject::Create("Button", &canvas->transform());
      go->AddComponent<px::RectTransform>()->Place({0.f, 0.f}, {20.f + 100.f * float(b), 20.f + 150.f * float(p)}, {90.f, 60.f});
      go->AddComponent<px::Image>();
      go->AddComponent<px::Button>();
      auto* label = px::GameObject::Create("Label", &go->transform());
      label->AddComponent<px::RectTransform>()->Stretch();
      auto* text = label->AddComponent<px::Text>();
      text->SetText("Level " + std::to_string(b + 1));
      text->alignment = px::TextAnchor::MiddleCenter;
      text->fontSize = 20;
    }
  }
  auto* go = px::GameObject::Create("Time", &first->transform());
  go->AddComponent<px::RectTransform>()->Place({0.5f, 1.f}, {0.f, -10.f}, {300.f, 60.f});
  clock = go->AddComponent<px::Text>();
  return clock;
}

struct Bench {
  Bench() {
    px::engine::SetLogToStderr(false);
    engine = std::make_unique<px::engine::Engine>(px::engine::EngineConfig{});
    ui = static_cast<px::engine::UiSystem*>(&px::engine::InstallUi(*engine));
    px::SceneManager::Register("Bench", [this] { clock = BuildScreen(); });
    engine->StartScene(0);
    ui->SetScreenSize(1920, 1080);
  }
  std::unique_ptr<px::engine::Engine> engine;
  px::engine::UiSystem* ui = nullptr;
  px::Text* clock = nullptr;
};

// A frame where nothing on screen changed: the kept layout is checked, nothing is placed.
void BM_UiInputStep(benchmark::State& state) {
  Bench b;
  px::Input::SetMousePosition({400.f, 300.f});
  for (auto _ : state) b.ui->OnInput();
}
BENCHMARK(BM_UiInputStep);

// A frame where one element (a joystick's knob, a map icon) moved: only it is placed again.
void BM_UiInputStepOneMoved(benchmark::State& state) {
  Bench b;
  px::Input::SetMousePosition({400.f, 300.f});
  px::RectTransform* knob = b.clock->GetComponent<px::RectTransform>();
  float x = 0.f;
  for (auto _ : state) {
    x = x > 100.f ? 0.f : x + 1.f;
    knob->anchoredPosition.x = x;
    b.ui->OnInput();
  }
}
BENCHMARK(BM_UiInputStepOneMoved);

// A frame where something came or went: the whole tree is walked again.
void BM_UiInputStepTreeChanged(benchmark::State& state) {
  Bench b;
  px::Input::SetMousePosition({400.f, 300.f});
  px::GameObject& clock = b.clock->gameObject();
  bool on = true;
  for (auto _ : state) {
    on = !on;
    clock.SetActive(on);
    b.ui->OnInput();
  }
}
BENCHMARK(BM_UiInputStepTreeChanged);

void BM_UiDrawList(benchmark::State& state) {
  Bench b;
  b.ui->BuildDrawList();
  int frame = 0;
  char buf[16];
  std::size_t quads = 0;
  for (auto _ : state) {
    ++frame;
    std::snprintf(buf, sizeof buf, "%02d:%02d", (frame / 60) % 60, frame % 60);
    b.clock->SetText(buf);
    quads = b.ui->BuildDrawList().QuadCount();
  }
  state.counters["quads"] = double(quads);
}
BENCHMARK(BM_UiDrawList);

// The draw list against the screen's size: N elements, half of them buttons and half their
// labels, on one canvas. Each element costs the same at any size: the time grows in step with N.
void BM_UiDrawListElements(benchmark::State& state) {
  const int n = int(state.range(0));
  px::engine::SetLogToStderr(false);
  px::engine::Engine engine{px::engine::EngineConfig{}};
  auto* ui = static_cast<px::engine::UiSystem*>(&px::engine::InstallUi(engine));
  px::SceneManager::Register("Bench", [n] {
    auto* canvas = px::GameObject::Create("Canvas");
    canvas->AddComponent<px::Canvas>();
    for (int i = 0; i < n / 2; ++i) {
      auto* go = px::GameObject::Create("Button", &canvas->transform());
      go->AddComponent<px::RectTransform>()->Place({0.f, 0.f}, {float(i % 40) * 45.f, float(i / 40) * 25.f}, {40.f, 20.f});
      go->AddComponent<px::Image>();
      go->AddComponent<px::Button>();
      auto* label = px::GameObject::Create("Label", &go->transform());
      label->AddComponent<px::RectTransform>()->Stretch();
      label->AddComponent<px::Text>()->SetText("OK");
    }
  });
  engine.StartScene(0);
  ui->SetScreenSize(1920, 1080);
  ui->BuildDrawList();
  std::size_t quads = 0;
  for (auto _ : state) quads = ui->BuildDrawList().QuadCount();
  state.counters["quads"] = double(quads);
  state.SetItemsProcessed(state.iterations() * n);  // items: elements drawn
}
BENCHMARK(BM_UiDrawListElements)->Arg(25)->Arg(100)->Arg(400)->Arg(1600)->Unit(benchmark::kMicrosecond);

void BM_MixSecondOf16Voices(benchmark::State& state) {
  px::engine::Mixer mixer(48000, 2);
  auto clip = px::AudioClip::Create("tone", std::vector<float>(48000, 0.01f), 1, 44100);
  for (int i = 0; i < 16; ++i) mixer.Play(clip, 0.5f, true, 1.f, std::uint64_t(i + 1));
  std::vector<float> out(1024 * 2);
  for (auto _ : state) {
    for (int block = 0; block < 47; ++block) mixer.Mix(out.data(), 1024);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_MixSecondOf16Voices);

}  // namespace

BENCHMARK_MAIN();
