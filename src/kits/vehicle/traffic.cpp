// Ambient traffic on a loop of road waypoints: every car gets a computer driver on the loop and
// keeps clear of the player's vehicle.
#include "px/kits/traffic.h"

#include <algorithm>

#include "kit_util.h"
#include "px/kits/level_link.h"
#include "px/kits/vehicle.h"
#include "px/log.h"

namespace px {

std::vector<Ref<GameObject>> TrafficSystem::Route() const {
  if (!route.empty()) return route;
  std::vector<Ref<GameObject>> out;
  for (Transform* child : transform().Children()) out.emplace_back(&child->gameObject());
  return out;
}

void TrafficSystem::SetPlayerVehicle(GameObject* vehicle) {
  playerVehicle = vehicle;
  for (const Ref<CarController>& car : cars)
    if (CarController* c = car.Get())
      if (ComputerDriver* d = c->GetComponent<ComputerDriver>()) d->keepClearOf = vehicle;
}

void TrafficSystem::Start() {
  if (const LevelChoices* level = LevelChoices::Current())
    if (GameObject* v = level->ChosenVehicle()) playerVehicle = v;

  const std::vector<Ref<GameObject>> loop = Route();
  if (loop.size() < 2) {
    Log::Error("{}: traffic needs a loop of at least two waypoints", DebugName());
    return;
  }
  // More cars from the template, spaced evenly round the loop, each facing along the road.
  const int have = int(cars.size());
  for (int i = have; i < carCount && carTemplate; ++i) {
    const std::size_t at = std::size_t(i) * loop.size() / std::size_t(std::max(1, carCount));
    const GameObject* from = loop[at % loop.size()].Get();
    const GameObject* to = loop[(at + 1) % loop.size()].Get();
    if (!from || !to) continue;
    const Vector3 p = from->transform().Position();
    Vector3 dir = kits::Flat(to->transform().Position() - p);
    if (dir == Vector3(0.f)) dir = vec::Forward;
    GameObject* made = Instantiate(carTemplate, p, quat::LookRotation(dir));
    if (!made) continue;
    CarController* car = made->GetComponent<CarController>();
    if (!car) car = made->AddComponent<CarController>();
    cars.emplace_back(car);
  }
  for (const Ref<CarController>& ref : cars) {
    CarController* car = ref.Get();
    if (!car) continue;
    ComputerDriver* d = car->GetComponent<ComputerDriver>();
    if (!d) d = car->gameObject().AddComponent<ComputerDriver>();
    d->waypoints = loop;
    d->loop = true;
    d->cruiseKmh = cruiseKmh;
    d->cornerKmh = std::min(d->cornerKmh, cruiseKmh);
    d->keepClearOf = playerVehicle;
    d->keepClearDistance = keepClearDistance;
    d->Restart();
    d->SetEnabled(true);
  }
}

}  // namespace px
