#include "chosen_vehicle.h"

#include "px/kits/vehicle.h"
#include "px/log.h"
#include "px/physics.h"
#include "px/prefs.h"

namespace px::content::mainscene {

const VehicleKind& ChosenTruck() { return TruckAt(PlayerPrefs::GetInt("123")); }

void WearChosenTruck(GameObject* truck) {
  const int kind = TruckIndexIn(PlayerPrefs::GetInt("123"));
  BuildTruckOfKind(&truck->transform(), kind);
  const VehicleKind& k = Trucks()[std::size_t(kind)];
  if (auto* car = truck->GetComponent<CarController>()) ApplyTruckFigures(*car, k);
  if (auto* body = truck->GetComponent<Rigidbody>()) body->mass = k.massKg;
  Log::Info("{} is the {}", truck->Name(), k.name);
}

void WearChosenHelicopter(GameObject* helicopter) {
  const int kind = HelicopterIndexIn(PlayerPrefs::GetInt("1234"));
  BuildHelicopterOfKind(&helicopter->transform(), kind);
  const VehicleKind& k = Helicopters()[std::size_t(kind)];
  if (auto* body = helicopter->GetComponent<Rigidbody>()) body->mass = k.massKg;
  Log::Info("{} is the {}", helicopter->Name(), k.name);
}

}  // namespace px::content::mainscene
