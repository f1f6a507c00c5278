// On-screen pedals and steering of the player's vehicle, through the level's drive gate.
#include "px/kits/vehicle.h"

namespace px {

void VehiclePedals::Update() {}
void VehiclePedals::OnDisable() {}
void VehiclePedals::ShowSteeringFor(MobileControllerType) {}
float VehiclePedals::SteerFromWheel(float) { return 0.f; }

}  // namespace px
