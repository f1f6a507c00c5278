// The player's vehicles and the animals a level picks from. Models are plain for now.
#include <fmt/format.h>

#include "parts.h"
#include "px/kits/map.h"
#include "px/kits/vehicle.h"

namespace px::content::mainscene {

namespace {
void MarkAsPlayer(GameObject* object) {
  auto* marker = object->AddComponent<MinimapMarker>();
  marker->isPlayer = true;
  marker->color = {0.2f, 0.75f, 1.f, 1.f};
  marker->rotateWithObject = true;
}
}  // namespace

void BuildPlayerVehicles(Parts& parts) {
  for (const char* name : {"HorseTruck", "DogTruck"}) {
    GameObject* truck = GameObject::Create(name);
    auto* car = truck->AddComponent<CarController>();
    car->maxSpeedKmh = 80.f;
    car->wheelBase = 3.4f;
    car->trackWidth = 1.9f;
    MarkAsPlayer(truck);
    parts.vehicles.push_back(truck);
  }
  GameObject* helicopter = GameObject::Create("Helicopter");  // flies without wheels
  MarkAsPlayer(helicopter);
  parts.vehicles.push_back(helicopter);
}

void BuildAnimals(Parts& parts) {
  GamePlay& gp = *parts.gp;
  for (int i = 0; i < 3; ++i) {
    GameObject* horse = GameObject::Create(fmt::format("Horse{}", i + 1));
    horse->SetTag("Player");
    MarkAsPlayer(horse);
    gp.horses.push_back(horse);
  }
  for (int i = 0; i < 2; ++i) {
    GameObject* dog = GameObject::Create(fmt::format("Dog{}", i + 1));
    dog->SetTag("Player");
    MarkAsPlayer(dog);
    gp.dogs.push_back(dog);
  }
}

}  // namespace px::content::mainscene
