// The ray a raycast wheel casts each physics step, down from its suspension point. Knows nothing
// of scene objects: the caller names its own chassis and the broadphase groups to pass by.
#pragma once

#include <LinearMath/btVector3.h>

class btCollisionWorld;
class btCollisionObject;

namespace px::engine::physics {

struct WheelRayHit {
  btVector3 point{0, 0, 0};
  btVector3 normal{0, 1, 0};  // unit length
  btScalar fraction = 1;      // 0 at the ray's start, 1 at its end
  const btCollisionObject* object = nullptr;
};

// The closest solid hit between `from` and `to`, passing by `own`, by objects without contact
// response and by objects of the broadphase groups in `skipGroups`. Boxes, the commonest ground
// and every car's body, are met by a direct test of the ray against their faces; other shapes,
// and a ray that starts inside a box, go to Bullet's own test.
bool CastWheelRay(btCollisionWorld& world, const btCollisionObject* own, int skipGroups, const btVector3& from,
                  const btVector3& to, WheelRayHit& hit);

}  // namespace px::engine::physics
