// Cost of the animated models: N ridden horses galloping (the level has up to three horses, two
// dogs and their riders).
//   AnimateFrame/N   one engine frame: gait speed, state machine, clip sampling and blending,
//                    bone placement; the part every run pays, headless too
//   SkinnedPlan/N    the frame plan of those horses in view: their bone palettes (skinning's CPU
//                    part), made only where a frame is drawn
// The model files' size is reported as the counter "modelBytes" (what a download carries).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "px/animation.h"
#include "px/content/level_records.h"
#include "px/content/models.h"
#include "px/engine/engine.h"
#include "px/engine/log_sink.h"
#include "px/game_object.h"
#include "px/render.h"
#include "px/render/frame.h"
#include "px/scene.h"

namespace {

using namespace px;

struct Herd {
  engine::Engine engine{engine::EngineConfig{}};
  std::vector<Ref<GameObject>> horses;

  explicit Herd(int count) {
    engine::SetLogToStderr(false);
    SceneManager::Register("Bench", [this, count] { Build(count); });
    engine.StartScene(0);
  }

  void Build(int count) {
    for (int i = 0; i < count; ++i) {
      auto* horse = GameObject::Create("Horse " + std::to_string(i));
      horse->transform().SetPosition({float(i % 5) * 4.f - 8.f, 0.f, float(i / 5) * 4.f + 10.f});
      GameObject* model = content::BuildHorseModel(&horse->transform(), {}, true);
      auto* anim = horse->AddComponent<Animator>();
      anim->controller = content::HorseController();
      auto* pace = horse->AddComponent<content::GaitSpeed>();
      pace->animators.push_back(anim);
      if (Transform* seat = model->transform().Find("Body/Saddle/Rider")) {
        auto* rider = seat->gameObject().AddComponent<Animator>();
        rider->controller = content::RiderController();
        pace->animators.push_back(rider);
        rider->SetBool("run", true);
      }
      anim->SetBool("run", true);
      horses.emplace_back(horse);
    }
    auto* sun = GameObject::Create("Sun");
    sun->transform().SetEulerAngles({50.f, 30.f, 0.f});
    sun->AddComponent<Light>();
    auto* eye = GameObject::Create("Main Camera");
    eye->SetTag("MainCamera");
    eye->transform().SetPosition({0.f, 6.f, -6.f});
    eye->transform().LookAt(Vector3{0.f, 1.f, 14.f});
    eye->AddComponent<Camera>();
  }

  // The herd gallops on at 12 m/s.
  void Frame() {
    for (const Ref<GameObject>& h : horses)
      if (GameObject* go = h.Get()) go->transform().Translate({0.f, 0.f, 0.2f}, Space::World);
    engine.Frame(1.f / 60.f);
  }
};

std::size_t ModelBytes() {
  std::size_t total = 0;
  std::error_code ec;
  for (const auto& f : std::filesystem::directory_iterator(content::ModelFolder(), ec))
    if (f.is_regular_file()) total += std::size_t(f.file_size());
  return total;
}

void AnimateFrame(benchmark::State& state) {
  Herd herd(int(state.range(0)));
  for (int i = 0; i < 30; ++i) herd.Frame();
  for (auto _ : state) herd.Frame();
  state.counters["modelBytes"] = double(ModelBytes());
}
BENCHMARK(AnimateFrame)->Arg(0)->Arg(5)->Arg(20)->ArgName("horses")->Unit(benchmark::kMicrosecond);

void SkinnedPlan(benchmark::State& state) {
  Herd herd(int(state.range(0)));
  for (int i = 0; i < 30; ++i) herd.Frame();
  render::FrameBuilder builder;
  std::size_t bones = 0;
  for (auto _ : state) {
    const render::FramePlan& plan = builder.Build(2048);
    benchmark::DoNotOptimize(plan.bones.data());
    bones = plan.bones.size();
  }
  state.counters["bones"] = double(bones);
}
BENCHMARK(SkinnedPlan)->Arg(5)->Arg(20)->ArgName("horses")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
