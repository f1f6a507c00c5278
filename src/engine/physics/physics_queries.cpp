// Ray casts, sphere casts and overlap tests for the game.
#include "physics_parts.h"

namespace px::engine {

// ---------------------------------------------------------------------------------------------
// Queries

namespace {

// The closest hit of a ray or a sweep that is one of our colliders: the same filter and the
// same resolution for both, over Bullet's two callback kinds.
// Whether a collider belongs to `root` or to something under it.
bool PartOf(const Collider& c, const GameObject* root) {
  // A null root matches nothing, which lets callers without an object to ignore pass it straight
  // through.
  return root && c.transform().IsChildOf(root->transform());
}

// Bullet's ray and sweep results name their hit object differently, so the member pointer
// HitObject lets one class read either. needsCollision rejects whole objects early;
// addSingleResult then rejects single parts and remembers the collider of the closest accepted
// hit.
template <class Base, class Result, const btCollisionObject* Result::*HitObject>
struct ClosestQuery final : Base {
  ClosestQuery(const PhysicsSystem& s, const btVector3& a, const btVector3& b, bool t, const GameObject* skip = nullptr)
      : Base(a, b), system(s), triggers(t), ignoring(skip) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    // Triggers are placed with CF_NO_CONTACT_RESPONSE, so this one test tells them from solids.
    if (!triggers && !o->hasContactResponse()) return false;
    if (!ignoring) return true;
    // Left out before Bullet looks at its shape: a body whose object is under the ignored one
    // (all its parts are), or a collider of its own under it.
    if (o->getUserIndex() == detail::kTagBody) {
      const auto* b = static_cast<const BodyRec*>(o->getUserPointer());
      return !b || !b->rb->transform().IsChildOf(ignoring->transform());
    }
    const auto* rec = static_cast<const ColliderRec*>(o->getUserPointer());
    return !rec || !PartOf(*rec->collider, ignoring);
  }
  btScalar addSingleResult(Result& r, bool normalInWorldSpace) override {
    const btCollisionObject* object = r.*HitObject;
    // The child index is in m_triangleIndex only when the shape is a compound; for a mesh or
    // terrain the same field is a triangle number and must not be used to pick a part.
    const int child = r.m_localShapeInfo && object->getCollisionShape()->isCompound() ? r.m_localShapeInfo->m_triangleIndex : -1;
    const ColliderRec* rec = system.Resolve(object, child);
    // A body above the ignored object may carry it as one of its parts.
    if (!rec || PartOf(*rec->collider, ignoring)) return this->m_closestHitFraction;
    // Set only for accepted hits. A rejected one returns the old fraction unchanged, so Bullet
    // goes on looking for hits behind it within the same limit.
    hitRec = rec;
    return Base::addSingleResult(r, normalInWorldSpace);
  }
  const PhysicsSystem& system;
  bool triggers;
  const GameObject* ignoring;
  const ColliderRec* hitRec = nullptr;
};
using QueryRay = ClosestQuery<btCollisionWorld::ClosestRayResultCallback, btCollisionWorld::LocalRayResult,
                              &btCollisionWorld::LocalRayResult::m_collisionObject>;
using QuerySweep = ClosestQuery<btCollisionWorld::ClosestConvexResultCallback, btCollisionWorld::LocalConvexResult,
                                &btCollisionWorld::LocalConvexResult::m_hitCollisionObject>;

struct QueryOverlap final : btCollisionWorld::ContactResultCallback {
  QueryOverlap(const PhysicsSystem& s, const btCollisionObject* p, bool t) : system(s), probe(p), triggers(t) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    return o != probe && (triggers || o->hasContactResponse());
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                           const btCollisionObjectWrapper* w1, int, int index1) override {
    // A positive distance is a gap between the shapes, which is not an overlap.
    if (cp.getDistance() > 0.f) return 0;
    // Bullet may hand over the pair in either order, so the probe's side is found before the other
    // object and its index are read.
    const bool probeFirst = w0->getCollisionObject() == probe;
    const btCollisionObject* o = probeFirst ? w1->getCollisionObject() : w0->getCollisionObject();
    const int child = o->getCollisionShape()->isCompound() ? (probeFirst ? index1 : index0) : -1;
    // Many contact points can name one collider, so it is listed once.
    if (const ColliderRec* rec = system.Resolve(o, child))
      if (std::find(found.begin(), found.end(), rec->collider) == found.end()) found.push_back(rec->collider);
    return 0;
  }
  const PhysicsSystem& system;
  const btCollisionObject* probe;
  bool triggers;
  std::vector<Collider*> found;
};

}  // namespace

bool PhysicsSystem::Raycast(const Vector3& from, const Vector3& dir, float maxDistance, bool triggers, RaycastHit* hit) {
  Flush();
  const float len = glm::length(dir);
  // Written as a negation so that a NaN distance fails as well.
  if (len <= 0.f || !(maxDistance > 0.f)) return false;
  // The direction may have any length above zero: (0, 0, 2) with distance 5 ends 5 units away. An
  // infinite distance is cut to a million, since the ray needs a finite end point.
  const Vector3 to = from + dir / len * std::min(maxDistance, 1e6f);
  QueryRay cb(*this, Bt(from), Bt(to), triggers);
  world_->rayTest(Bt(from), Bt(to), cb);
  if (!cb.hasHit() || !cb.hitRec) return false;
  if (hit) {
    hit->collider = cb.hitRec->collider;
    hit->point = Px(cb.m_hitPointWorld);
    hit->normal = glm::normalize(Px(cb.m_hitNormalWorld));
    hit->distance = glm::length(hit->point - from);
  }
  return true;
}

namespace {
// Whether anything that moves without moving the scenery's revision (a body or a controller, not
// under `ignoring`) has its bounds in the box.
struct MoverInSweep final : btBroadphaseAabbCallback {
  const GameObject* ignoring = nullptr;
  bool found = false;
  bool process(const btBroadphaseProxy* proxy) override {
    // Bullet's box query walks on whatever this answers: an ignored one met after a mover must
    // not undo the find.
    if (found) return false;
    if (!(proxy->m_collisionFilterGroup & (detail::kGroupBody | detail::kGroupController))) return true;
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    const Transform* t = nullptr;
    if (o->getUserIndex() == detail::kTagBody) {
      if (const auto* b = static_cast<const BodyRec*>(o->getUserPointer())) t = &b->rb->transform();
    } else if (o->getUserIndex() == detail::kTagCollider) {
      if (const auto* c = static_cast<const ColliderRec*>(o->getUserPointer())) t = &c->collider->transform();
    }
    found = !t || !ignoring || !t->IsChildOf(ignoring->transform());
    return !found;
  }
};
}  // namespace

bool PhysicsSystem::SphereCast(const Vector3& from, float radius, const Vector3& dir, float maxDistance, bool triggers,
                               RaycastHit* hit, const GameObject* ignoring) {
  Flush();
  const float len = glm::length(dir);
  if (len <= 0.f || !(maxDistance > 0.f) || !(radius > 0.f)) return false;
  const Vector3 unit = dir / len;
  const float reach = std::min(maxDistance, 1e6f);
  // Asked the same sweep again with the scenery unchanged and nothing that moves on its way (a
  // camera held still behind a standing animal asks it every frame): the answer is the same.
  // Triggers move without moving the scenery's revision, so a sweep that meets them is made anew.
  SweepMemo& memo = lastSweep_;
  const Vector3 to = from + unit * reach;
  const Vector3 lo = glm::min(from, to) - Vector3(radius), hi = glm::max(from, to) + Vector3(radius);
  const auto nothingMoves = [&] {
    MoverInSweep movers;
    movers.ignoring = ignoring;
    broadphase_->aabbTest(Bt(lo), Bt(hi), movers);
    return !movers.found;
  };
  if (!triggers && memo.valid && memo.from == from && memo.dir == dir && memo.radius == radius &&
      memo.maxDistance == maxDistance && memo.ignoring == ignoring && memo.scenery == sceneryRevision_ && nothingMoves()) {
    if (memo.hit && hit) *hit = memo.result;
    return memo.hit;
  }
  memo.valid = false;
  btSphereShape sphere(radius);
  const btTransform a(btQuaternion::getIdentity(), Bt(from)), b(btQuaternion::getIdentity(), Bt(from + unit * reach));
  QuerySweep cb(*this, a.getOrigin(), b.getOrigin(), triggers, ignoring);
  world_->convexSweepTest(&sphere, a, b, cb);
  RaycastHit found;
  const bool any = cb.hasHit() && cb.hitRec;
  if (any) {
    found.collider = cb.hitRec->collider;
    found.point = Px(cb.m_hitPointWorld);
    found.normal = glm::normalize(Px(cb.m_hitNormalWorld));
    found.distance = cb.m_closestHitFraction * reach;
    if (hit) *hit = found;
  }
  // Kept only when what it met is scenery, which cannot move off without the revision moving.
  if (!triggers && (!any || (!cb.hitRec->body && !cb.hitRec->controller && !cb.hitRec->key.trigger)) && nothingMoves())
    memo = {true, from, dir, radius, maxDistance, ignoring, sceneryRevision_, any, found};
  return any;
}

bool PhysicsSystem::AnyMoverIn(const Vector3& min, const Vector3& max, const GameObject* ignoring) {
  Flush();
  MoverInSweep movers;
  movers.ignoring = ignoring;
  broadphase_->aabbTest(Bt(min), Bt(max), movers);
  return movers.found;
}

std::vector<Collider*> PhysicsSystem::Overlap(btCollisionShape& shape, const btTransform& pose, bool triggers) {
  Flush();
  btCollisionObject probe;
  probe.setCollisionShape(&shape);
  probe.setWorldTransform(pose);
  QueryOverlap cb(*this, &probe, triggers);
  world_->contactTest(&probe, cb);
  // A member is not moved out implicitly on return, so without std::move the list would be copied.
  return std::move(cb.found);
}

}  // namespace px::engine
