// A wheel's ray: the broadphase finds what it may meet, boxes answer from their faces.
#include "wheel_ray.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

namespace px::engine::physics {

namespace {

// StartsInside is kept apart from Miss because a ray that begins within the box crosses no entry
// face, so there is no normal to report.
enum class BoxRay { Miss, Enters, StartsInside };

// Whether the ray from `a` to `b` (fractions 0 to 1) enters a box of half extents `h` centred on
// the origin of `pose` before the fraction `before`; if so, where and through which face.
BoxRay RayIntoBox(const btTransform& pose, const btVector3& h, const btVector3& a, const btVector3& b, btScalar before,
                  btScalar& fraction, btVector3& normal) {
  // The direction is not normalised: the pose only turns and shifts, so fractions found in the
  // box's frame hold for the world segment too.
  const btVector3 from = pose.invXform(a), d = pose.invXform(b) - from;
  // Starting `leave` at `before` makes a box that lies beyond the nearest hit so far come out as a
  // miss.
  btScalar enter = 0, leave = before;
  int axis = -1;
  btScalar side = 0;
  for (int i = 0; i < 3; ++i) {
    // Parallel to this pair of faces: dividing would blow up, and the ray is either outside them
    // for its whole length or not limited by them.
    if (std::fabs(d[i]) < btScalar(1e-9)) {
      if (from[i] < -h[i] || from[i] > h[i]) return BoxRay::Miss;
      continue;
    }
    // With h = 1, a start at 3 and d = -4, t0 = 1 and t1 = 0.5; swapped, the ray enters at 0.5
    // through the positive face and leaves at 1.
    btScalar t0 = (-h[i] - from[i]) / d[i], t1 = (h[i] - from[i]) / d[i];
    btScalar s = -1;  // entering through the face on the negative side
    if (t0 > t1) std::swap(t0, t1), s = 1;
    // The latest entry over the three axes is the real one. The strict comparison leaves `axis` at
    // -1 when the start lies within or exactly on the faces.
    if (t0 > enter) enter = t0, axis = i, side = s;
    leave = std::min(leave, t1);
    if (enter > leave) return BoxRay::Miss;
  }
  if (axis < 0) return BoxRay::StartsInside;
  btVector3 local(0, 0, 0);
  local[axis] = side;
  fraction = enter;
  normal = pose.getBasis() * local;
  return BoxRay::Enters;
}

// A nested compound counts as not a box, and a compound without children passes.
bool AllBoxes(const btCompoundShape& c) {
  for (int i = 0; i < c.getNumChildShapes(); ++i)
    if (c.getChildShape(i)->getShapeType() != BOX_SHAPE_PROXYTYPE) return false;
  return true;
}

// Keeps the nearest hit in `best`; each shape test is cut off at its fraction, so candidates may
// come in any order.
struct Ray final : btBroadphaseRayCallback {
  btVector3 from, to;
  const btCollisionObject* own;
  int skipGroups;
  WheelRayHit best;

  Ray(const btVector3& a, const btVector3& b, const btCollisionObject* chassis, int skip)
      : from(a), to(b), own(chassis), skipGroups(skip) {
    // What the broadphase's tree walk reads, as Bullet's own ray test sets it.
    const btVector3 dir = (b - a).normalized();
    for (int i = 0; i < 3; ++i) {
      m_rayDirectionInverse[i] = dir[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
      m_signs[i] = m_rayDirectionInverse[i] < 0 ? 1u : 0u;
    }
    // The length of the segment, since the inverses above come from a unit direction; hit
    // fractions still run from 0 to 1.
    m_lambda_max = dir.dot(b - a);
  }

  bool process(const btBroadphaseProxy* proxy) override {
    // Nothing can be nearer than a hit at the start; false ends the loop in WheelScenery::Cast.
    if (best.fraction == btScalar(0)) return false;
    if (proxy->m_collisionFilterGroup & skipGroups) return true;
    auto* obj = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (obj == own || (obj->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE)) return true;
    const btCollisionShape* shape = obj->getCollisionShape();
    const btTransform& pose = obj->getWorldTransform();
    if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
      if (Box(obj, pose, static_cast<const btBoxShape&>(*shape))) return true;
    } else if (shape->isCompound() && AllBoxes(static_cast<const btCompoundShape&>(*shape))) {
      const auto& compound = static_cast<const btCompoundShape&>(*shape);
      bool answered = true;
      // One child holding the ray's start hands the whole compound to Bullet. Hits already taken
      // from earlier children stay in `best`, and Bullet's answer replaces them only if nearer.
      for (int i = 0; i < compound.getNumChildShapes() && answered; ++i)
        answered = Box(obj, pose * compound.getChildTransform(i), static_cast<const btBoxShape&>(*compound.getChildShape(i)));
      if (answered) return true;
    }
    Bullet(obj, shape, pose);
    return true;
  }

  // False when the ray starts inside the box: that case is Bullet's to answer.
  bool Box(const btCollisionObject* obj, const btTransform& pose, const btBoxShape& box) {
    btScalar f = 1;
    btVector3 n;
    // Half extents with the margin give the box's full size; without it the faces would lie too
    // deep.
    switch (RayIntoBox(pose, box.getHalfExtentsWithMargin(), from, to, best.fraction, f, n)) {
      case BoxRay::StartsInside: return false;
      case BoxRay::Miss: return true;
      case BoxRay::Enters: break;
    }
    // A box entered exactly at the current best fraction still returns Enters, so on a tie the
    // earlier hit stays.
    if (f < best.fraction) {
      best.fraction = f;
      best.normal = n;
      best.object = obj;
    }
    return true;
  }

  void Bullet(btCollisionObject* obj, const btCollisionShape* shape, const btTransform& pose) {
    btCollisionWorld::ClosestRayResultCallback cb(from, to);
    // Bullet then looks only for hits nearer than the best so far.
    cb.m_closestHitFraction = best.fraction;
    const btTransform a(btMatrix3x3::getIdentity(), from), b(btMatrix3x3::getIdentity(), to);
    btCollisionWorld::rayTestSingle(a, b, obj, shape, pose, cb);
    if (cb.hasHit() && cb.m_closestHitFraction < best.fraction) {
      best.fraction = cb.m_closestHitFraction;
      best.normal = cb.m_hitNormalWorld.normalized();
      best.object = cb.m_collisionObject;
    }
  }
};

// On a miss `hit` is left untouched. The point is worked out once, for the winning fraction only.
bool Answer(const Ray& ray, const btVector3& from, const btVector3& to, WheelRayHit& hit) {
  if (!ray.best.object) return false;
  hit = ray.best;
  hit.point = from.lerp(to, hit.fraction);
  return true;
}

}  // namespace

bool CastWheelRay(btCollisionWorld& world, const btCollisionObject* own, int skipGroups, const btVector3& from,
                  const btVector3& to, WheelRayHit& hit) {
  Ray ray(from, to, own, skipGroups);
  world.getBroadphase()->rayTest(from, to, ray);
  return Answer(ray, from, to, hit);
}

// Filters are left to Cast, as the chassis and skipped groups come with each ray. The proxies are
// borrowed from the broadphase: gather again once objects have been removed or have moved into the
// box.
void WheelScenery::Gather(btCollisionWorld& world, const btVector3& min, const btVector3& max) {
  struct Collect final : btBroadphaseAabbCallback {
    std::vector<btBroadphaseProxy*>* out;
    bool process(const btBroadphaseProxy* p) override {
      out->push_back(const_cast<btBroadphaseProxy*>(p));
      return true;
    }
  } collect;
  near_.clear();
  collect.out = &near_;
  world.getBroadphase()->aabbTest(min, max, collect);
  min_ = min;
  max_ = max;
  gathered_ = true;
}

bool WheelScenery::Cast(btCollisionWorld& world, const btCollisionObject* own, int skipGroups, const btVector3& from,
                        const btVector3& to, WheelRayHit& hit) const {
  btVector3 rayMin = from, rayMax = from;
  rayMin.setMin(to);
  rayMax.setMax(to);
  // A ray reaching outside the gathered box could meet something not in the list, so it takes the
  // full broadphase walk. With a box from y = 0 to 5, a ray from 2 down to -1 does so.
  const bool inside = gathered_ && rayMin.x() >= min_.x() && rayMin.y() >= min_.y() && rayMin.z() >= min_.z() &&
                      rayMax.x() <= max_.x() && rayMax.y() <= max_.y() && rayMax.z() <= max_.z();
  if (!inside) return CastWheelRay(world, own, skipGroups, from, to, hit);
  Ray ray(from, to, own, skipGroups);
  for (btBroadphaseProxy* p : near_) {
    // As the tree walk would: only what the ray's box overlaps, then the ray itself.
    if (p->m_aabbMax.x() < rayMin.x() || p->m_aabbMin.x() > rayMax.x() || p->m_aabbMax.y() < rayMin.y() ||
        p->m_aabbMin.y() > rayMax.y() || p->m_aabbMax.z() < rayMin.z() || p->m_aabbMin.z() > rayMax.z())
      continue;
    if (!ray.process(p)) break;
  }
  return Answer(ray, from, to, hit);
}

}  // namespace px::engine::physics
