// A computer driver steering its car along waypoints.
#include "px/kits/vehicle.h"

namespace px {

int ComputerDriver::WaypointCount() const { return static_cast<int>(waypoints.size()); }
void ComputerDriver::Restart() {}
void ComputerDriver::Start() {}
void ComputerDriver::OnEnable() {}
void ComputerDriver::OnDisable() {}
void ComputerDriver::FixedUpdate() {}
Transform* ComputerDriver::Waypoint(int) const { return nullptr; }

}  // namespace px
