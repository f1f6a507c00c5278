// Until the physics layer answers sphere casts here, cameras keep their wanted place.
#include "scenery_probe.h"

namespace px::kits {

Vector3 PullInFromScenery(const Vector3&, const Vector3& wanted, float, const GameObject*) { return wanted; }

}  // namespace px::kits
