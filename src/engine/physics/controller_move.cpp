// Sweep-and-slide of the character controller's capsule, in three passes: up (the move's rise
// plus the step height), along the ground with sliding, then down (the move's fall plus the step
// height again). A step up onto a surface steeper than the slope limit is taken back.
#include "controller_move.h"

#include <btBulletCollisionCommon.h>

#include <cmath>

namespace px::engine::physics {
namespace {

btVector3 Bt(const Vector3& v) { return {v.x, v.y, v.z}; }
Vector3 Px(const btVector3& v) { return {v.x(), v.y(), v.z()}; }

int ChildOf(const btCollisionObject* object, const btCollisionWorld::LocalShapeInfo* info) {
  if (!info || !object->getCollisionShape()->isCompound()) return -1;
  return info->m_triangleIndex;
}

// What the capsule's sweeps, rays and overlap tests all ask of a candidate: in the mask, solid,
// and blocking by the move's filter (never the capsule itself).
bool Blocking(const SweepFilter& filter, const btBroadphaseProxy* proxy, int mask, const btCollisionObject* self = nullptr) {
  if (!(proxy->m_collisionFilterGroup & mask)) return false;
  const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
  return object != self && object->hasContactResponse() && filter.Blocks(*object);
}

struct CastCallback final : btCollisionWorld::ConvexResultCallback {
  CastCallback(const SweepFilter& f, const btVector3& d) : filter(f), dir(d) {
    m_collisionFilterGroup = -1;
    m_collisionFilterMask = f.mask;
  }
  bool needsCollision(btBroadphaseProxy* proxy) const override { return Blocking(filter, proxy, m_collisionFilterMask); }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    const btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                           : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    // A surface the capsule is moving away from (or along) does not stop it.
    if (n.dot(dir) >= -1e-4f) return m_closestHitFraction;
    const int child = ChildOf(r.m_hitCollisionObject, r.m_localShapeInfo);
    if (!filter.BlocksPart(*r.m_hitCollisionObject, child)) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    hit.object = r.m_hitCollisionObject;
    hit.child = child;
    hit.point = Px(r.m_hitPointLocal);  // Bullet gives the world point in this field
    hit.normal = Px(n.normalized());
    return r.m_hitFraction;
  }
  const SweepFilter& filter;
  btVector3 dir;
  MoveHit hit;
};

struct RayCallback final : btCollisionWorld::ClosestRayResultCallback {
  RayCallback(const SweepFilter& f, const btVector3& from, const btVector3& to)
      : ClosestRayResultCallback(from, to), filter(f) {
    m_collisionFilterGroup = -1;
    m_collisionFilterMask = f.mask;
  }
  bool needsCollision(btBroadphaseProxy* proxy) const override { return Blocking(filter, proxy, m_collisionFilterMask); }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    if (!filter.BlocksPart(*r.m_collisionObject, ChildOf(r.m_collisionObject, r.m_localShapeInfo)))
      return m_closestHitFraction;
    return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
  }
  const SweepFilter& filter;
};

struct PenetrationCallback final : btCollisionWorld::ContactResultCallback {
  PenetrationCallback(const SweepFilter& f, const btCollisionObject* s) : filter(f), self(s) {
    m_collisionFilterGroup = -1;
    m_collisionFilterMask = f.mask;
  }
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return Blocking(filter, proxy, m_collisionFilterMask, self);
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                           const btCollisionObjectWrapper* w1, int, int index1) override {
    const btScalar d = cp.getDistance();
    if (d >= -1e-4f) return 0;
    const bool selfFirst = w0->getCollisionObject() == self;
    const btCollisionObject* other = selfFirst ? w1->getCollisionObject() : w0->getCollisionObject();
    const int child = other->getCollisionShape()->isCompound() ? (selfFirst ? index1 : index0) : -1;
    if (!filter.BlocksPart(*other, child)) return 0;
    if (d < deepest) {
      deepest = d;
      // The normal is on the second object, pointing towards the first.
      push = (selfFirst ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB) * -d;
    }
    return 0;
  }
  const SweepFilter& filter;
  const btCollisionObject* self;
  btScalar deepest = 0;
  btVector3 push{0, 0, 0};
};

struct Mover {
  btCollisionWorld& world;
  const SweepFilter& filter;
  const btConvexShape& capsule;
  float radius;
  float halfHeight;  // centre to the bottom of the capsule
  const CapsuleMoveSettings& s;
  MoveHit* hits;
  int maxHits;
  int hitCount = 0;
  float cosSlope = 0.f;

  void Record(const MoveHit& h) {
    if (hitCount < maxHits) hits[hitCount++] = h;
  }

  // Sweeps `pos` by `motion`, stopping a skin width short of what it meets. Contacts within the
  // skin count as touching, so a controller resting on the ground keeps finding it.
  bool Sweep(btVector3& pos, const btVector3& motion, MoveHit& hit) {
    const btScalar len = motion.length();
    if (len < 1e-6f) return false;
    const btVector3 dir = motion / len;
    const btScalar reach = len + s.skinWidth;
    CastCallback cb(filter, dir);
    btTransform from(btQuaternion::getIdentity(), pos), to(btQuaternion::getIdentity(), pos + dir * reach);
    world.convexSweepTest(&capsule, from, to, cb, 0.f);
    if (!cb.hasHit()) {
      pos += motion;
      return false;
    }
    const btScalar dist = cb.m_closestHitFraction * reach;
    const btScalar travel = btClamped(dist - btScalar(s.skinWidth), btScalar(0), len);
    pos += dir * travel;
    hit = cb.hit;
    return true;
  }

  bool Walkable(const Vector3& n) const { return n.y >= cosSlope - 1e-4f; }

  // The face under a landing point: the sweep's normal at a step's edge is slanted, the step's
  // top, which lies beyond the edge as seen from the capsule, is not.
  Vector3 SurfaceNormal(const MoveHit& hit, const btVector3& capsuleCenter) {
    if (hit.normal.y > 0.9999f) return hit.normal;  // flat ground: no edge to look past
    btVector3 beyond = Bt(hit.point) - capsuleCenter;
    beyond.setY(0);
    if (beyond.length2() > 1e-8f) beyond = beyond.normalized() * 0.01f;
    const btVector3 from = Bt(hit.point) + beyond + btVector3(0, 0.05f, 0);
    const btVector3 to = from - btVector3(0, 0.1f, 0);
    RayCallback cb(filter, from, to);
    world.rayTest(from, to, cb);
    return cb.hasHit() ? Px(cb.m_hitNormalWorld.normalized()) : hit.normal;
  }

  CapsuleMoveResult Run(const btVector3& start, const btVector3& delta, bool stepping) {
    CapsuleMoveResult out;
    const int firstHit = hitCount;
    btVector3 pos = start;
    const btVector3 up(0, 1, 0);
    btVector3 horizontal(delta.x(), 0, delta.z());
    const btScalar rise = std::max(btScalar(0), delta.y());
    const btScalar fall = std::max(btScalar(0), -delta.y());
    const btScalar stepUp = stepping ? btScalar(s.stepOffset) : btScalar(0);
    MoveHit hit;

    // 1. Up: the move's own rise, then room for a step.
    btScalar extraUp = 0;
    if (rise + stepUp > 0) {
      const btScalar y0 = pos.y();
      if (Sweep(pos, up * (rise + stepUp), hit)) {
        if (rise > 0) out.flags |= kMoveAbove;
        Record(hit);
      }
      extraUp = std::max(btScalar(0), pos.y() - y0 - rise);
    }

    // 2. Along: slide over what stops it; steep faces only deflect sideways.
    const btVector3 wanted = horizontal;
    btVector3 remaining = horizontal;
    for (int i = 0; i < 4 && remaining.length2() > 1e-10f; ++i) {
      const btVector3 before = pos;
      if (!Sweep(pos, remaining, hit)) break;
      Record(hit);
      remaining -= pos - before;
      const btVector3 n = Bt(hit.normal);
      // Only the face of a slope carries the capsule up it; an edge met on the way (a step too
      // high for the step offset) stops it like a wall does.
      if (Walkable(hit.normal) && glm::dot(SurfaceNormal(hit, pos), hit.normal) > 0.996f) {
        out.flags |= kMoveBelow;
        remaining -= n * remaining.dot(n);
      } else {
        out.flags |= kMoveSides;
        btVector3 nh(n.x(), 0, n.z());
        if (nh.length2() < 1e-8f) break;
        nh.normalize();
        remaining -= nh * remaining.dot(nh);
      }
      if (remaining.dot(wanted) <= 0) break;  // cornered: sliding would turn it back
    }

    // 3. Down: the move's fall plus whatever was climbed for the step.
    const btScalar down = fall + extraUp;
    if (down > 0) {
      const btScalar yBefore = pos.y();
      if (Sweep(pos, -up * down, hit)) {
        Record(hit);
        const Vector3 face = stepUp > 0 ? SurfaceNormal(hit, pos) : hit.normal;
        const bool tooHigh = hit.point.y > start.y() - halfHeight + stepUp + 1e-3f;
        if (stepUp > 0 && (tooHigh || !Walkable(face)) && pos.y() > start.y() + 1e-4f) {
          // Stepped onto something higher than a step or too steep to stand on: do the move
          // again without stepping.
          hitCount = firstHit;
          return Run(start, delta, false);
        }
        if (hit.normal.y > 0.f) out.flags |= kMoveBelow;
        if (!Walkable(face) && fall > 0) {
          // Too steep to stand on: the rest of the fall slides down the slope.
          const btVector3 n = Bt(face);
          btVector3 slide = -up * std::max(btScalar(0), down - (yBefore - pos.y()));
          slide -= n * slide.dot(n);
          if (slide.length2() > 1e-10f && Sweep(pos, slide, hit)) Record(hit);
        }
      }
    }
    out.position = Px(pos);
    return out;
  }
};

}  // namespace

Vector3 Depenetrate(btCollisionWorld& world, const SweepFilter& filter, const btConvexShape& capsule,
                    const Vector3& center) {
  btCollisionObject probe;
  probe.setCollisionShape(const_cast<btConvexShape*>(&capsule));
  btVector3 pos = Bt(center);
  for (int i = 0; i < 4; ++i) {
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), pos));
    PenetrationCallback cb(filter, &probe);
    world.contactTest(&probe, cb);
    if (cb.deepest >= -1e-4f) break;
    pos += cb.push * 1.001f;
  }
  return Px(pos);
}

CapsuleMoveResult MoveCapsule(btCollisionWorld& world, const SweepFilter& filter, const btConvexShape& capsule,
                              float radius, float halfHeight, const Vector3& start, const Vector3& delta,
                              const CapsuleMoveSettings& settings, bool wasGrounded, MoveHit* hits, int maxHits) {
  CapsuleMoveResult out;
  out.position = start;
  if (glm::length(delta) < settings.minMoveDistance) return out;
  Mover m{world, filter, capsule, radius, halfHeight, settings, hits, maxHits};
  m.cosSlope = std::cos(mathf::Clamp(settings.slopeLimitDeg, 0.f, 90.f) * mathf::Deg2Rad);
  const Vector3 from = Depenetrate(world, filter, capsule, start);
  const bool stepping = wasGrounded && settings.stepOffset > 0.f && delta.y <= 0.f &&
                        (delta.x * delta.x + delta.z * delta.z) > 1e-12f;
  out = m.Run(Bt(from), Bt(delta), stepping);
  out.hitCount = m.hitCount;
  return out;
}

}  // namespace px::engine::physics
