// What the minimap costs: a frame of the map in the corner (its picture placed and turned, forty
// markers of which a course shows one, the player turning), and drawing a level's picture once
// when the level is built.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "px/engine/engine.h"
#include "px/engine/log_sink.h"
#include "px/game_object.h"
#include "px/kits/map.h"
#include "px/scene.h"
#include "px/ui.h"

namespace {

px::Ref<px::GameObject> player;

void BuildMap() {
  using namespace px;
  GameObject* canvas = GameObject::Create("Canvas");
  canvas->AddComponent<Canvas>();
  GameObject* area = GameObject::Create("Minimap", &canvas->transform());
  area->AddComponent<RectTransform>()->sizeDelta = {220.f, 220.f};
  area->AddComponent<Image>();
  auto* map = area->AddComponent<Minimap>();
  map->playerIcon = MinimapIcon(MapIcon::Arrow);
  map->SetPicture(Texture::Create(512, 512), {-300.f, -300.f}, {300.f, 300.f});
  GameObject* horse = GameObject::Create("Horse");
  auto* mark = horse->AddComponent<MinimapMarker>();
  mark->isPlayer = true;
  mark->onFoot = true;
  player = horse;
  // A level's worth: thirty places on the way (one shows), ten others (trucks, targets).
  for (int i = 0; i < 40; ++i) {
    GameObject* place = GameObject::Create("Place" + std::to_string(i));
    place->transform().SetPosition({float(i % 7) * 30.f - 90.f, 0.f, float(i / 7) * 40.f - 100.f});
    auto* m = place->AddComponent<MinimapMarker>();
    m->course = i < 30 ? 1 : 0;
    m->icon = MinimapIcon(i < 30 ? MapIcon::Ring : MapIcon::Truck);
    m->rotateWithObject = i >= 30;
  }
}

void BM_MinimapFrame(benchmark::State& state) {
  px::engine::SetLogToStderr(false);
  px::engine::Engine engine(px::engine::EngineConfig{});
  px::SceneManager::Register("Map", BuildMap);
  engine.StartScene(0);
  for (int i = 0; i < 10; ++i) engine.Frame(1.f / 60.f);
  float t = 0.f;
  for (auto _ : state) {
    t += 1.f / 60.f;
    player->transform().SetPosition({std::sin(t) * 50.f, 0.f, std::cos(t) * 50.f});
    player->transform().SetEulerAngles({0.f, t * 57.3f, 0.f});
    engine.Frame(1.f / 60.f);
  }
}
BENCHMARK(BM_MinimapFrame)->Unit(benchmark::kMicrosecond);

// A level of the size the game's records have: a 270 m road, ponds, fences, seventy trees, hills.
void BM_MinimapPicture(benchmark::State& state) {
  using namespace px;
  MapSketch sketch;
  sketch.Shade({-500.f, -500.f}, {500.f, 500.f}, [](float x, float z) {
    const float d = std::sqrt(x * x + z * z) / 200.f;
    return d < 1.f ? Color{0.3f, 0.5f, 0.25f, 1.f - d} : Color::Clear();
  });
  sketch.Line({6.f, 0.f, 75.f}, {6.f, 0.f, -195.f}, 9.f, {0.36f, 0.36f, 0.39f, 1.f});
  sketch.Box({-7.f, 0.f, -40.f}, {10.f, 16.f}, 0.f, {0.2f, 0.5f, 0.88f, 1.f});
  sketch.Box({19.f, 0.f, -120.f}, {10.f, 16.f}, 30.f, {0.2f, 0.5f, 0.88f, 1.f});
  for (int i = 0; i < 5; ++i) sketch.Line({-4.f, 0.f, 60.f + float(i) * 5.f}, {16.f, 0.f, 60.f + float(i) * 5.f}, 0.8f, {0.3f, 0.2f, 0.1f, 1.f});
  for (int i = 0; i < 70; ++i) {
    const float a = float(i) * 2.4f, r = 140.f * std::sqrt((float(i) + 0.5f) / 70.f);
    sketch.Dot({6.f + std::cos(a) * r, 0.f, -30.f + std::sin(a) * r}, 2.f, {0.17f, 0.38f, 0.15f, 1.f});
  }
  for (auto _ : state) {
    auto picture = sketch.Draw(120.f, 2.f, 1024, {-600.f, -600.f}, {600.f, 600.f});
    benchmark::DoNotOptimize(picture.texture->Pixels().data());
    state.counters["texels"] = double(picture.texture->Width() * picture.texture->Height());
  }
}
BENCHMARK(BM_MinimapPicture)->Unit(benchmark::kMillisecond);

}  // namespace
