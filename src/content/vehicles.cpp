// The trucks and helicopters on sale: their figures, and their models (assets/models, one glTF
// file each, named by the kind's key and made by tools/models): one mesh for the body, coloured
// per vertex, plus the parts that move: the ramp door, the wheels, the rotors.
#include "px/content/vehicles.h"

#include "px/content/models.h"
#include "px/render.h"

namespace px::content {
namespace {

// A truck's figures from its fractions: the first truck drives as the farm's old truck always has.
VehicleKind Truck(const char* key, const char* name, int price, int loadable, float power, float weight, float grip) {
  VehicleKind k{key, name, price, loadable, power, weight, grip};
  k.engineForce = 80000.f * power;
  k.massKg = 4400.f * weight;
  k.wheelFriction = 1.f + 2.f * grip;
  k.topSpeedKmh = 60.f + 75.f * power;
  return k;
}

VehicleKind Helicopter(const char* key, const char* name, int price, float power, float weight, float handling,
                       float topSpeed) {
  VehicleKind k{key, name, price, 1, power, weight, handling};
  k.massKg = 3000.f * weight;
  k.engineForce = k.massKg * 9.81f * (1.f + power);  // lift at full climb
  k.topSpeedKmh = topSpeed;
  return k;
}

}  // namespace

const std::vector<VehicleKind>& Trucks() {
  // The fractions are the figures the showroom's bars fill to.
  static const std::vector<VehicleKind> trucks{
      Truck("TruckFarmHauler", "Farm Hauler", 0, 1, 0.2f, 0.5f, 0.3f),
      Truck("TruckMeadowVan", "Meadow Van", 1500, 1, 0.3f, 0.6f, 0.4f),
      Truck("TruckLongNose", "Long Nose", 3500, 2, 0.4f, 0.7f, 0.6f),
      Truck("TruckStockLiner", "Stock Liner", 6000, 2, 0.6f, 0.8f, 0.7f),
      Truck("TruckHighlandRig", "Highland Rig", 9000, 3, 0.8f, 0.9f, 0.75f),
  };
  return trucks;
}

// The order matches the cases in BuildHelicopterOfKind, where the last entry is reached through
// default.
const std::vector<VehicleKind>& Helicopters() {
  static const std::vector<VehicleKind> helicopters{
      Helicopter("HeliCropDuster", "Crop Duster", 0, 0.3f, 0.4f, 0.5f, 120.f),
      Helicopter("HeliRanger", "Ranger", 2500, 0.5f, 0.5f, 0.6f, 150.f),
      Helicopter("HeliCargoLifter", "Cargo Lifter", 5000, 0.9f, 0.9f, 0.3f, 130.f),
      Helicopter("HeliScout", "Scout", 8000, 0.7f, 0.3f, 0.9f, 180.f),
  };
  return helicopters;
}

namespace {
int IndexIn(const std::vector<VehicleKind>& kinds, int index) { return index >= 0 && index < int(kinds.size()) ? index : 0; }
}  // namespace

int TruckIndexIn(int index) { return IndexIn(Trucks(), index); }
int HelicopterIndexIn(int index) { return IndexIn(Helicopters(), index); }
const VehicleKind& TruckAt(int index) { return Trucks()[std::size_t(TruckIndexIn(index))]; }
const VehicleKind& HelicopterAt(int index) { return Helicopters()[std::size_t(HelicopterIndexIn(index))]; }

GameObject* BuildTruckOfKind(Transform* parent, int kind) {
  return Instantiate(Trucks()[std::size_t(TruckIndexIn(kind))].key, parent, "TruckModel", nullptr);
}

GameObject* BuildHelicopterOfKind(Transform* parent, int kind) {
  GameObject* root = Instantiate(Helicopters()[std::size_t(HelicopterIndexIn(kind))].key, parent, "HelicopterModel", nullptr);
  if (Transform* rotor = root->transform().Find("Rotor")) rotor->gameObject().AddComponent<Spinner>()->degreesPerSecond = 900.f;
  if (Transform* tail = root->transform().Find("TailRotor")) {
    auto* spin = tail->gameObject().AddComponent<Spinner>();
    spin->axis = vec::Right;
    spin->degreesPerSecond = 1400.f;
  }
  return root;
}

// Copies the worked-out figures, not the 0 to 1 fractions. Price and load do not affect driving
// and are left out.
void ApplyTruckFigures(CarController& car, const VehicleKind& kind) {
  car.engineForce = kind.engineForce;
  car.maxSpeedKmh = kind.topSpeedKmh;
  car.wheelFriction = kind.wheelFriction;
  car.bodyMass = kind.massKg;
}

}  // namespace px::content
