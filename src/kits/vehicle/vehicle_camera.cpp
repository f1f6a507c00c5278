// Chase camera behind the player's vehicle.
#include "px/game_object.h"
#include "px/kits/vehicle.h"

namespace px {

void VehicleCamera::SetTarget(GameObject* object) {
  target = object;
  snapped_ = false;
}
void VehicleCamera::Snap() {}
void VehicleCamera::Start() {}
void VehicleCamera::LateUpdate() {}
Vector3 VehicleCamera::ChaseDirection() const { return vec::Forward; }

}  // namespace px
