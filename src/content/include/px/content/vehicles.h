// The vehicles on sale: five trucks and four helicopters, each a model of its own with the
// figures it drives or flies with. The shop, the showroom and the level all take them from here,
// so what a player sees on the stand is what the level spawns.
#pragma once

#include <string>
#include <vector>

#include "px/game_object.h"
#include "px/kits/vehicle.h"

namespace px::content {

struct VehicleKind {
  const char* key;   // the lock key: the name of its display object and of its picture
  const char* name;  // shown on the stand
  int price;         // coins ("TotalScore"), in the shop and the showroom alike
  int loadable;      // animals it carries
  // Figures, as fractions of the best on sale: what the showroom's bars show.
  float power = 0.f;
  float weight = 0.f;
  float grip = 0.f;
  // What the vehicle kit drives or flies with, made from the fractions above.
  float engineForce = 0.f;  // newtons (trucks) or lift in newtons (helicopters)
  float massKg = 0.f;
  float wheelFriction = 0.f;  // trucks only
  float topSpeedKmh = 0.f;
};

const std::vector<VehicleKind>& Trucks();
const std::vector<VehicleKind>& Helicopters();

// The kind of that index, the first one for an index out of range (an old or edited save).
const VehicleKind& TruckAt(int index);
const VehicleKind& HelicopterAt(int index);
int TruckIndexIn(int index);
int HelicopterIndexIn(int index);

// Models facing +Z, standing on the parent's origin. Every truck is built on the same chassis:
// a "Body" (cab, cargo box, lamps, mirrors) with the ramp door "Body/Door" hinged at the back and
// the "Body/BrakeLights", and wheels "WheelFL", "WheelFR", "WheelBL", "WheelBR", under a root
// named "TruckModel", so the level's boarding and driving work the same in each. Every
// helicopter has a "Body", a spinning "Rotor" and "TailRotor" under "HelicopterModel".
GameObject* BuildTruckOfKind(Transform* parent, int kind);
GameObject* BuildHelicopterOfKind(Transform* parent, int kind);

// Gives a car the figures of its kind (before the car is created: the kit reads them then).
void ApplyTruckFigures(CarController& car, const VehicleKind& kind);

}  // namespace px::content
