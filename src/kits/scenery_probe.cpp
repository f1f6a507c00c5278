// Keeps follow cameras out of walls with a sphere swept from the focus towards the camera.
#include "scenery_probe.h"

#include <algorithm>

#include "px/game_object.h"
#include "px/physics.h"

namespace px::kits {

Vector3 PullInFromScenery(const Vector3& focus, const Vector3& wanted, float radius, const GameObject* ignore) {
  Vector3 dir = wanted - focus;
  const float full = glm::length(dir);
  if (full < 1e-3f) return wanted;
  dir /= full;
  // One sweep that passes through the followed object itself (and what rides in it): a long
  // truck no longer hides the wall behind it.
  RaycastHit hit;
  if (!Physics::SphereCast(focus, radius, dir, hit, full, QueryTriggerInteraction::Ignore, ignore)) return wanted;
  return focus + dir * std::max(0.2f, hit.distance);
}

}  // namespace px::kits
