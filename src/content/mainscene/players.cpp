// The player's vehicles and the animals a level picks from, with their bodies; their models
// come with the road (road.cpp).
#include <fmt/format.h>

#include <string>

#include "parts.h"
#include "px/kits/character.h"
#include "px/kits/map.h"
#include "px/kits/vehicle.h"
#include "px/physics.h"

namespace px::content::mainscene {

namespace {
// The map draws whichever the player moves as the player's arrow. Left standing, a truck shows
// as a truck (the animal's way there); an animal aboard or not chosen, or the helicopter, not at all.
void MarkAsPlayer(GameObject* object, bool truck, bool animal) {
  auto* marker = object->AddComponent<MinimapMarker>();
  marker->isPlayer = true;
  marker->onFoot = animal;
  marker->startActive = truck;
  marker->icon = MinimapIcon(MapIcon::Truck);
  marker->iconSize = 24.f;
  marker->color = {0.96f, 0.96f, 0.96f, 1.f};
  marker->rotateWithObject = true;
}

// An animal the level may pick, tagged as the player: its body, a capsule standing on its
// origin, and the motor that moves it.
CharacterMotor* AnimalBody(const std::string& name, float height, float radius) {
  GameObject* animal = GameObject::Create(name);
  animal->SetTag("Player");
  auto* body = animal->AddComponent<CharacterController>();
  body->height = height;
  body->radius = radius;
  body->center = {0.f, height * 0.5f, 0.f};
  return animal->AddComponent<CharacterMotor>();
}
}  // namespace

void BuildPlayerVehicles(Parts& parts) {
  for (const char* name : {"HorseTruck", "DogTruck"}) {
    GameObject* truck = GameObject::Create(name);
    // Made inactive: the level switches on the truck it plays with, and that one, created then,
    // is the truck the loading sequence reaches. Both awake at build time, the dog truck would
    // win and a horse at the loading gate would be set down in the parked dog truck.
    truck->SetActive(false);
    auto* hull = truck->AddComponent<BoxCollider>();
    // Bumper to door: an animal meets the truck's body everywhere but at the ramp behind it.
    hull->size = {2.3f, 2.2f, 8.35f};
    hull->center = {0.f, 1.5f, 0.325f};
    auto* car = truck->AddComponent<CarController>();
    car->maxSpeedKmh = 80.f;
    car->wheelBase = 3.4f;
    car->trackWidth = 1.9f;
    MarkAsPlayer(truck, true, false);
    parts.vehicles.push_back(truck);
  }
  GameObject* helicopter = GameObject::Create("Helicopter");  // flies without wheels
  MarkAsPlayer(helicopter, false, false);
  parts.vehicles.push_back(helicopter);
}

void BuildAnimals(Parts& parts) {
  GamePlay& gp = *parts.gp;
  for (int i = 0; i < 3; ++i) {
    // The riding controller moves it through its motor.
    GameObject* horse = &AnimalBody(fmt::format("Horse{}", i + 1), 2.4f, 0.6f)->gameObject();
    MarkAsPlayer(horse, false, true);
    gp.players.horses.push_back(horse);
  }
  for (int i = 0; i < 2; ++i) {
    // The dog walks with the input layer alone.
    auto* motor = AnimalBody(fmt::format("Dog{}", i + 1), 1.f, 0.35f);
    motor->maxForwardSpeed = 7.f;
    motor->jumpHeight = 0.8f;
    GameObject* dog = &motor->gameObject();
    dog->AddComponent<CharacterInputController>();
    MarkAsPlayer(dog, false, true);
    gp.players.dogs.push_back(dog);
  }
}

}  // namespace px::content::mainscene
