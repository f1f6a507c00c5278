/*
 * Puts the player's saved vehicle choices onto the level's truck and helicopter. The helicopter
 * takes two steps: model and mass first, then flight tuning, which needs its flight controller
 * already in place.
 */
#include "chosen_vehicle.h"

#include "px/actors/fly_controller.h"
#include "px/state/global_value.h"
#include "px/kits/vehicle.h"
#include "px/log.h"
#include "px/physics.h"
#include "px/prefs.h"

namespace px::content::mainscene {

const VehicleKind& ChosenTruck() { return TruckAt(PlayerPrefs::Get(keys::FirstVehicle)); }

void WearChosenTruck(GameObject* truck) {
  // One index picks both the model and the figures, so the two can't disagree.
  const int kind = TruckIndexIn(PlayerPrefs::Get(keys::FirstVehicle));
  BuildTruckOfKind(&truck->transform(), kind);
  const VehicleKind& k = Trucks()[std::size_t(kind)];
  if (auto* car = truck->GetComponent<CarController>()) ApplyTruckFigures(*car, k);
  if (auto* body = truck->GetComponent<Rigidbody>()) body->mass = k.massKg;
  Log::Info("{} is the {}", truck->Name(), k.name);
}

void WearChosenHelicopter(GameObject* helicopter) {
  const int kind = HelicopterIndexIn(PlayerPrefs::Get(keys::SecondVehicle));
  BuildHelicopterOfKind(&helicopter->transform(), kind);
  const VehicleKind& k = Helicopters()[std::size_t(kind)];
  if (auto* body = helicopter->GetComponent<Rigidbody>()) body->mass = k.massKg;
  Log::Info("{} is the {}", helicopter->Name(), k.name);
}

// Scales the controller's current values in place, so call it once per helicopter: a second call
// would multiply them again.
void FitChosenHelicopter(GameObject* helicopter) {
  auto* fly = helicopter ? helicopter->GetComponent<FlyControllerC>() : nullptr;
  if (!fly) return;
  const VehicleKind& k = HelicopterAt(PlayerPrefs::Get(keys::SecondVehicle));
  const VehicleKind& first = Helicopters().front();
  const float speed = k.topSpeedKmh / first.topSpeedKmh;
  fly->normalSpeed *= speed;
  fly->BoostSpeed *= speed;
  fly->BackSpeed *= speed;
  // The added 0.7 softens the ratio: power 0.8 against a first of 0.5 gives 1.5 / 1.2 = 1.25, not
  // 1.6.
  fly->Stamina *= (0.7f + k.power) / (0.7f + first.power);     // more power, longer boosts
  fly->TurnSpeed *= (0.5f + k.grip) / (0.5f + first.grip);     // handling
}

}  // namespace px::content::mainscene
