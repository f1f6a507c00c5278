// Keeps follow cameras out of walls: the camera is pulled in towards its focus when scenery
// stands between them.
#pragma once

#include "px/math.h"

namespace px {
class GameObject;
}

namespace px::kits {

// The camera position to use instead of `wanted`; `ignore` (the followed object, with its
// children) never blocks.
Vector3 PullInFromScenery(const Vector3& focus, const Vector3& wanted, float radius, const GameObject* ignore);

}  // namespace px::kits
