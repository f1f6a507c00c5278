// The on-screen arrow towards the current target.
#include "px/game_object.h"
#include "px/kits/waypoint.h"

namespace px {

void WaypointPointer::SetTarget(GameObject* object) { target = object; }
void WaypointPointer::LateUpdate() {}
Transform* WaypointPointer::CurrentTarget() { return nullptr; }

}  // namespace px
