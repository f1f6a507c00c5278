// Ambient traffic on a loop of road waypoints.
#include "px/kits/traffic.h"

#include "px/kits/vehicle.h"

namespace px {

void TrafficSystem::SetPlayerVehicle(GameObject* vehicle) { playerVehicle = vehicle; }
void TrafficSystem::Start() {}
std::vector<Ref<GameObject>> TrafficSystem::Route() const { return route; }

}  // namespace px
