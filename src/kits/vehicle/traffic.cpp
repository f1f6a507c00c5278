// Ambient traffic on a loop of road waypoints: every car gets a computer driver on the loop and
// keeps clear of the player's vehicle.
#include "px/kits/traffic.h"

#include <algorithm>
#include <vector>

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
  // More cars from the template, spaced evenly along the loop's length (more cars than
  // waypoints must not start on top of each other), half a spacing on from the loop's first
  // waypoint (often where the player starts), each facing along its stretch of road.
  std::vector<Vector3> points;
  for (const Ref<GameObject>& w : loop)
    if (const GameObject* g = w.Get()) points.push_back(g->transform().Position());
  float length = 0.f;
  for (std::size_t k = 0; k < points.size(); ++k) length += glm::length(points[(k + 1) % points.size()] - points[k]);
  const int have = int(cars.size());
  for (int i = have; i < carCount && carTemplate && points.size() >= 2 && length > 0.f; ++i) {
    float along = length * (float(i) + 0.5f) / float(std::max(1, carCount));
    std::size_t k = 0;
    for (; k + 1 < points.size(); ++k) {
      const float stretch = glm::length(points[k + 1] - points[k]);
      if (along < stretch) break;
      along -= stretch;
    }
    const Vector3 from = points[k], to = points[(k + 1) % points.size()];
    const float stretch = glm::length(to - from);
    const Vector3 p = stretch > 0.f ? from + (to - from) * std::min(1.f, along / stretch) : from;
    Vector3 dir = kits::Flat(to - from);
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
    d->carryWhenAlone = true;
    d->Restart();
    d->SetEnabled(true);
  }
}

}  // namespace px
