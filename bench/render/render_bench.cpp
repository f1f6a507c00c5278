// Cost of submitting a frame: 2,000 mesh renderers in view of the main camera, a corner camera,
// the sun's shadow casters and a canvas of 100 UI elements.
//   FrameSubmit/...   the CPU preparation alone (culling, batching, instance matrices, UI list)
//   WindowFrame/...   a whole drawn frame in a window, GL calls included (needs a display)
// And reading a model: the horse from its glTF file, and from its baked form.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "px/engine/backend.h"
#include "px/engine/engine.h"
#include "px/engine/log_sink.h"
#include "px/engine/ui_draw.h"
#include "px/game_object.h"
#include "px/model.h"
#include "px/render.h"
#include "px/render/frame.h"
#include "px/scene.h"
#include "px/ui.h"

namespace {

using namespace px;

// Measures the cost of a frame over one shared scene of props, two cameras, a light and a canvas.
// Scene builds it through the engine and keeps references to the props that may move. FrameSubmit
// shifts those props, then builds the render plan and the UI list directly, without running an
// engine frame. WindowFrame instead attaches a desktop backend to the same engine and times event
// handling, the engine's frame and its end together.
constexpr int kMeshes = 2000;
constexpr int kUiElements = 100;

// Stands one scene up with its engine; `moving` objects change place every frame.
struct Scene {
  engine::Engine engine{engine::EngineConfig{}};
  engine::UiDrawSource* ui = nullptr;
  std::vector<Ref<GameObject>> movers;

  explicit Scene(int moving) {
    engine::SetLogToStderr(false);
    ui = &engine::InstallUi(engine);
    // The builder captures this Scene's address, so the Scene must stay where it is while the
    // engine can still run the builder.
    SceneManager::Register("Bench", [this, moving] { Build(moving); });
    engine.StartScene(0);
  }

  void Build(int moving) {
    std::vector<MeshPtr> meshes = {Mesh::Box(), Mesh::Sphere(), Mesh::Cylinder(), Mesh::Capsule(), Mesh::Cone(),
                                   Mesh::Torus(), Mesh::Box({2.f, 0.5f, 1.f}), Mesh::Sphere(0.5f, 8, 6)};
    std::vector<MaterialPtr> materials;
    for (int i = 0; i < 12; ++i) materials.push_back(Material::Create({0.3f + 0.05f * float(i), 0.6f, 0.4f, 1.f}));
    for (int i = 0; i < kMeshes; ++i) {
      auto* go = GameObject::Create("Prop " + std::to_string(i));
      go->transform().SetPosition({float(i % 50) * 2.f - 50.f, 0.f, float(i / 50) * 2.f + 5.f});
      auto* r = go->AddComponent<MeshRenderer>();
      r->mesh = meshes[std::size_t(i) % meshes.size()];
      // Stepping by 7 through 12 materials reaches all of them, and with 8 meshes gives 24
      // different pairs, each shared by about 83 props, so there is much to batch. Prop 13 gets
      // mesh 5 and material 91 % 12 = 7.
      r->material = materials[std::size_t(i * 7) % materials.size()];
      // Movers are the first props in creation order, so an index in this list is also the prop's
      // index in the grid; Move depends on that.
      if (i < moving) movers.emplace_back(go);
    }
    auto* sun = GameObject::Create("Sun");
    sun->transform().SetEulerAngles({50.f, 30.f, 0.f});
    sun->AddComponent<Light>();
    auto* eye = GameObject::Create("Main Camera");
    eye->SetTag("MainCamera");
    eye->transform().SetPosition({0.f, 30.f, -20.f});
    eye->transform().LookAt(Vector3{0.f, 0.f, 40.f});
    eye->AddComponent<Camera>()->farClipPlane = 500.f;
    auto* top = GameObject::Create("Map Camera");
    top->transform().SetPosition({0.f, 80.f, 40.f});
    top->transform().SetEulerAngles({90.f, 0.f, 0.f});
    auto* map = top->AddComponent<Camera>();
    map->orthographic = true;
    map->orthographicSize = 20.f;
    map->depth = 1.f;
    // The corner view ends at 0.75 + 0.22 = 0.97 across and 0.7 + 0.28 = 0.98 up, just inside the
    // full extent of 1.
    map->rect = {0.75f, 0.7f, 0.22f, 0.28f};

    auto* canvas = GameObject::Create("Hud");
    canvas->AddComponent<Canvas>();
    for (int i = 0; i < kUiElements; ++i) {
      auto* go = GameObject::Create("Element " + std::to_string(i), &canvas->transform());
      // Ten elements a row with gaps of 10 both ways. Element 37 is in column 7, row 3, at (850,
      // -220); being odd, it is a text.
      go->AddComponent<RectTransform>()->Place({0.f, 1.f}, {float(i % 10) * 120.f + 10.f, -float(i / 10) * 70.f - 10.f}, {110.f, 60.f});
      if (i % 2 == 0) {
        go->AddComponent<Image>()->color = {0.2f, 0.4f, 0.9f, 0.8f};
      } else {
        auto* t = go->AddComponent<Text>();
        t->SetText("Coins 1234");
        t->fontSize = 24;
      }
    }
  }

  // Works each place out afresh from the grid and the time, so no drift builds up: x and z stay as
  // built while y swings by 0.5, each prop one radian ahead of the one before. Props that no
  // longer exist are skipped.
  void Move(float t) {
    for (std::size_t i = 0; i < movers.size(); ++i)
      if (GameObject* go = movers[i].Get())
        go->transform().SetPosition({float(i % 50) * 2.f - 50.f, std::sin(t + float(i)) * 0.5f, float(i / 50) * 2.f + 5.f});
  }
};

void FrameSubmit(benchmark::State& state) {
  Scene scene(int(state.range(0)));
  render::FrameBuilder builder;
  float t = 0.f;
  std::size_t draws = 0, instances = 0, quads = 0;
  for (auto _ : state) {
    // With no movers this call changes nothing, which makes argument 0 the still-scene case.
    scene.Move(t += 0.016f);
    const render::FramePlan& plan = builder.Build(2048);
    const engine::UiDrawList& list = scene.ui->BuildDrawList();
    benchmark::DoNotOptimize(plan.instances.data());
    // The counts are overwritten on each pass, so the counters describe the last frame built, not
    // a sum.
    draws = plan.DrawCount();
    instances = plan.instances.size();
    quads = list.QuadCount();
  }
  state.counters["draws"] = double(draws);
  state.counters["instances"] = double(instances);
  state.counters["uiQuads"] = double(quads);
}
BENCHMARK(FrameSubmit)->Arg(0)->Arg(200)->ArgName("moving")->Unit(benchmark::kMillisecond);

void WindowFrame(benchmark::State& state) {
  Scene scene(200);
  std::string error;
  engine::DesktopOptions options;
  // Declared after the scene, so the backend is destroyed before the engine it was created for.
  auto backend = engine::CreateDesktopBackend(scene.engine, options, &error);
  if (!backend) {
    // Without a window the benchmark is reported as skipped with the reason, and returns before
    // its timed loop.
    state.SkipWithError(("no window: " + error).c_str());
    return;
  }
  scene.engine.app.targetFrameRate = 100000;  // measure the frame, not the pace
  for (auto _ : state) {
    backend->PumpEvents();
    scene.engine.Frame(1.f / 60.f);
    backend->EndFrame();
  }
  backend->Close();
}
// Wall time is used because waiting on the display or the graphics driver does not show up as
// processor time.
BENCHMARK(WindowFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

// The horse, the largest model, read as a start reads it: from its glTF file (argument 0) or from
// its baked form, checked against the glTF file and its buffer (1).
void ModelRead(benchmark::State& state) {
  const std::string gltf = std::string(PADDOCK_MODELS) + "/horse.gltf";
  const std::string baked = (std::filesystem::temp_directory_path() / "paddock-bench-baked").string();
  std::filesystem::create_directories(baked);
  std::string error;
  if (!BakeModel(gltf, baked, &error)) return state.SkipWithError(error.c_str());
  for (auto _ : state) benchmark::DoNotOptimize(LoadModel(gltf, &error, state.range(0) ? baked : std::string()));
  std::filesystem::remove_all(baked);
}
BENCHMARK(ModelRead)->ArgName("baked")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
