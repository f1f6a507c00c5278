// What the driving and walking kits cost a frame: a loop of computer-driven traffic cars on
// raycast wheels, and walking animals on their motors, stepped at 60 frames per second.
#include <benchmark/benchmark.h>

#include <string>

#include "px/engine/engine.h"
#include "px/engine/log_sink.h"
#include "px/game_object.h"
#include "px/input.h"
#include "px/kits/character.h"
#include "px/kits/traffic.h"
#include "px/kits/vehicle.h"
#include "px/physics.h"
#include "px/scene.h"

namespace {

void BuildTraffic(int cars, int walkers) {
  using namespace px;
  GameObject* ground = GameObject::Create("Ground");
  ground->transform().SetPosition({0.f, -0.5f, 0.f});
  ground->AddComponent<BoxCollider>()->size = {600.f, 1.f, 600.f};
  GameObject* road = GameObject::Create("Road");
  for (Vector3 p : {Vector3(0, 0, 0), Vector3(0, 0, 200), Vector3(200, 0, 200), Vector3(200, 0, 0)})
    GameObject::Create("wp", &road->transform())->transform().SetPosition(p);
  auto* traffic = road->AddComponent<TrafficSystem>();
  traffic->carTemplate = Prefab([] { return GameObject::Create("Car"); });
  traffic->carCount = cars;
  for (int i = 0; i < walkers; ++i) {
    GameObject* dog = GameObject::Create("Dog" + std::to_string(i));
    dog->transform().SetPosition({-20.f - 3.f * float(i), 1.05f, 0.f});
    dog->AddComponent<CharacterController>();
    dog->AddComponent<CharacterMotor>();
    dog->AddComponent<CharacterInputController>();
  }
}

void BM_DrivingFrame(benchmark::State& state) {
  px::engine::SetLogToStderr(false);
  px::engine::Engine engine(px::engine::EngineConfig{});
  const int cars = int(state.range(0));
  px::SceneManager::Register("Traffic", [cars] { BuildTraffic(cars, 10); });
  engine.StartScene(0);
  px::Input::SetAxis("Vertical", px::InputSource::Touch, 1.f);
  for (int i = 0; i < 120; ++i) engine.Frame(1.f / 60.f);  // settled and under way
  for (auto _ : state) engine.Frame(1.f / 60.f);
  state.counters["cars"] = double(cars);
}
BENCHMARK(BM_DrivingFrame)->Arg(4)->Arg(20)->ArgName("cars")->Unit(benchmark::kMicrosecond);

// Traffic alone: 64 cars on an 800 m loop, 12.5 m apart, a frame at 60 frames per second.
void BM_TrafficFrame(benchmark::State& state) {
  px::engine::SetLogToStderr(false);
  px::engine::Engine engine(px::engine::EngineConfig{});
  const int cars = int(state.range(0));
  px::SceneManager::Register("Traffic", [cars] { BuildTraffic(cars, 0); });
  engine.StartScene(0);
  for (int i = 0; i < 240; ++i) engine.Frame(1.f / 60.f);  // settled and at cruising speed
  for (auto _ : state) engine.Frame(1.f / 60.f);
  state.counters["cars"] = double(cars);
  state.counters["per_car_us"] = benchmark::Counter(double(cars), benchmark::Counter::kIsIterationInvariantRate |
                                                                      benchmark::Counter::kInvert);
}
BENCHMARK(BM_TrafficFrame)->Arg(64)->ArgName("cars")->Unit(benchmark::kMicrosecond);

// The chase camera's own step behind a truck of six parts on open ground, with a barn and a
// fence to either side: the sweep that keeps it out of the scenery, and the easing around it.
void BM_ChaseCameraStep(benchmark::State& state) {
  using namespace px;
  engine::SetLogToStderr(false);
  engine::Engine engine(engine::EngineConfig{});
  VehicleCamera* cam = nullptr;
  SceneManager::Register("Chase", [&cam] {
    GameObject* ground = GameObject::Create("Ground");
    ground->transform().SetPosition({0.f, -0.5f, 0.f});
    ground->AddComponent<BoxCollider>()->size = {600.f, 1.f, 600.f};
    GameObject* truck = GameObject::Create("Truck");
    truck->AddComponent<Rigidbody>()->isKinematic = true;
    for (int i = 0; i < 6; ++i) {
      GameObject* part = GameObject::Create("Part", &truck->transform());
      part->transform().SetLocalPosition({0.f, 1.f + 0.5f * float(i % 2), -3.f + 1.2f * float(i)});
      part->AddComponent<BoxCollider>()->size = {2.4f, 1.5f, 1.2f};
    }
    for (float x : {-12.f, 12.f}) {
      GameObject* wall = GameObject::Create("Barn");
      wall->transform().SetPosition({x, 3.f, -4.f});
      wall->AddComponent<BoxCollider>()->size = {6.f, 6.f, 10.f};
    }
    cam = GameObject::Create("vehicleCam")->AddComponent<VehicleCamera>();
    cam->target = truck;
  });
  engine.StartScene(0);
  for (int i = 0; i < 10; ++i) engine.Frame(1.f / 60.f);
  for (auto _ : state) cam->LateUpdate();
}
BENCHMARK(BM_ChaseCameraStep)->Unit(benchmark::kMicrosecond);

}  // namespace
