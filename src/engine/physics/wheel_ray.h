// The ray a raycast wheel casts each physics step, down from its suspension point. Knows nothing
// of scene objects: the caller names its own chassis and the broadphase groups to pass by.
#pragma once

#include <LinearMath/btVector3.h>

#include <vector>

class btCollisionWorld;
class btCollisionObject;
struct btBroadphaseProxy;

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

// What a vehicle's wheels may meet in one step: the broadphase is asked once for the box around
// all their rays instead of walking its tree once a ray. Valid until the world changes (the
// step's end); a ray that leaves the box is cast against the whole world.
class WheelScenery {
 public:
  void Gather(btCollisionWorld& world, const btVector3& min, const btVector3& max);
  void Clear() { near_.clear(), gathered_ = false; }
  // The same answer as CastWheelRay.
  bool Cast(btCollisionWorld& world, const btCollisionObject* own, int skipGroups, const btVector3& from,
            const btVector3& to, WheelRayHit& hit) const;

 private:
  std::vector<btBroadphaseProxy*> near_;
  btVector3 min_{0, 0, 0}, max_{0, 0, 0};
  bool gathered_ = false;
};

}  // namespace px::engine::physics
