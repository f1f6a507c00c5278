// Keeps follow cameras out of walls with a sphere swept from the focus towards the camera.
#include "scenery_probe.h"

#include "px/game_object.h"
#include "px/physics.h"

namespace px::kits {

namespace {
bool PartOf(const Collider& c, const GameObject* root) {
  return root && (&c.gameObject() == root || c.transform().IsChildOf(root->transform()));
}
}  // namespace

Vector3 PullInFromScenery(const Vector3& focus, const Vector3& wanted, float radius, const GameObject* ignore) {
  Vector3 dir = wanted - focus;
  const float full = glm::length(dir);
  if (full < 1e-3f) return wanted;
  dir /= full;
  Vector3 from = focus;
  float travelled = 0.f;
  // The followed object itself (and what rides in it) never blocks: sweep on past it.
  for (int i = 0; i < 4; ++i) {
    RaycastHit hit;
    if (!Physics::SphereCast(from, radius, dir, hit, full - travelled)) return wanted;
    if (!hit.collider || !PartOf(*hit.collider, ignore)) {
      const float at = travelled + hit.distance;
      return focus + dir * std::max(0.2f, at);
    }
    const float step = hit.distance + radius * 2.f + 0.05f;
    travelled += step;
    from += dir * step;
    if (travelled >= full) return wanted;
  }
  return wanted;
}

}  // namespace px::kits
