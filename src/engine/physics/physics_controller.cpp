// The character controller's move: sweeps with sliding, and the contacts it makes.
#include "physics_parts.h"

namespace px::engine {

// ---------------------------------------------------------------------------------------------
// The character controller

namespace {

// Filters in two stages: Blocks judges a whole Bullet object before any shape test, BlocksPart the
// single collider touched. Both system and self must be set first, since neither is checked for
// null.
struct ControllerFilter final : physics::SweepFilter {
  const PhysicsSystem* system = nullptr;
  const ColliderRec* self = nullptr;
  bool Blocks(const btCollisionObject& o) const override {
    if (&o == self->object.get()) return false;
    if (o.getUserIndex() == detail::kTagCollider) {
      const auto* rec = static_cast<const ColliderRec*>(o.getUserPointer());
      // Compares game objects rather than records, so another collider on the controller's own
      // object does not stop it either.
      return &rec->collider->gameObject() != &self->collider->gameObject();
    }
    if (o.getUserIndex() == detail::kTagBody)
      return &static_cast<const BodyRec*>(o.getUserPointer())->rb->gameObject() != &self->collider->gameObject();
    return false;
  }
  bool BlocksPart(const btCollisionObject& o, int child) const override {
    // A body may hold several colliders, so triggers and ignored pairs can only be judged once the
    // touched child is resolved; a part that resolves to nothing does not block.
    const ColliderRec* rec = system->Resolve(&o, child);
    return rec && !rec->key.trigger && !system->Ignored(*self->collider, *rec->collider);
  }
};

// Notes whether a body or another controller has its bounds in the box.
struct MoverInBox final : btBroadphaseAabbCallback {
  const btCollisionObject* self = nullptr;
  bool found = false;
  bool process(const btBroadphaseProxy* proxy) override {
    // Once a mover is found the answer stands, even if the broadphase goes on calling.
    if (found) return false;
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (o != self && (proxy->m_collisionFilterGroup & (detail::kGroupBody | detail::kGroupController))) found = true;
    return !found;
  }
};

}  // namespace

// Tests bounds only, so it may report a mover that touches nothing. Static scenery is not looked
// for; the resting check in Move covers that through sceneryRevision_.
bool PhysicsSystem::MoverNear(const ColliderRec& self, const Vector3& min, const Vector3& max) const {
  MoverInBox box;
  box.self = self.object.get();
  broadphase_->aabbTest(Bt(min), Bt(max), box);
  return box.found;
}

// Either replays the stored result of an unchanged resting move or sweeps the capsule, then writes
// transform, Bullet object, flags and velocity before running the callbacks.
CollisionFlags PhysicsSystem::Move(CharacterController& cc, const Vector3& motion) {
  Flush();
  ColliderRec* rec = cc.rec_;
  if (!rec || !rec->placed || !rec->inWorld) return CollisionFlags::None;
  Transform& tr = cc.transform();
  const Matrix4& m = tr.LocalToWorld();
  const ShapeKey key = KeyOf(*rec, m);
  // The record is placed again only when its key no longer fits the current matrix. Placing can
  // leave it out of the world, hence the second inWorld test.
  if (!(key == rec->key)) Place(*rec);
  if (!rec->inWorld) return CollisionFlags::None;

  auto* capsule = static_cast<btCapsuleShape*>(rec->shape.get());
  const float radius = capsule->getRadius();
  // Bullet's half height covers only the cylinder: with 0.5 there and a radius of 0.5, centre to
  // bottom is 1.0.
  const float halfHeight = capsule->getHalfHeight() + radius;
  const Vector3 start = Vector3(m * Vector4(rec->key.center, 1.f));
  ControllerFilter filter;
  filter.system = this;
  filter.self = rec;
  filter.mask = detail::kGroupStatic | detail::kGroupBody | detail::kGroupController;
  physics::CapsuleMoveSettings settings;
  settings.slopeLimitDeg = cc.slopeLimit;
  settings.stepOffset = std::max(0.f, cc.stepOffset);
  settings.skinWidth = std::max(0.0001f, cc.skinWidth);
  settings.minMoveDistance = std::max(0.f, cc.minMoveDistance);
  const float dt = Time::DeltaTime();
  const float len = glm::length(motion);
  const Vector3 dir = len > 0.f ? motion / len : Vector3(0.f);
  detail::ColliderRec::RestingMove& rest = rec->rest;
  const bool grounded = cc.isGrounded();
  // Exact comparisons are intended: the slightest difference in start or motion means a fresh
  // sweep.
  if (rest.valid && rest.start == start && rest.motion == motion && rest.grounded == grounded &&
      rest.scenery == sceneryRevision_ && !MoverNear(*rec, rest.regionMin, rest.regionMax)) {
    // Standing still, asked the same nudge, nothing new nearby: the sweep would end as before.
    cc.flags_ = CollisionFlags(rest.flags);
    cc.velocity_ = Vector3(0.f);
    const std::uint64_t selfSerial = rec->serial;
    const std::uint32_t selfSlot = rec->slot;
    const std::vector<detail::ColliderRec::RestingMove::Hit> touched = rest.hits;  // a callback may move it
    for (const auto& t : touched) {
      if (!Live(selfSerial, selfSlot)) break;
      ColliderRec* other = Live(t.serial, t.slot);
      if (!other) continue;
      ControllerColliderHit hit;
      hit.controller = &cc;
      hit.collider = other->collider;
      hit.point = t.point;
      hit.normal = t.normal;
      hit.moveDirection = dir;
      hit.moveLength = len;
      g_dispatch.To(cc.gameObject(), "OnControllerColliderHit", [&](Component& c) { c.OnControllerColliderHit(hit); });
    }
    return cc.flags_;
  }
  // Dropped before the sweep, so a move that does not qualify below leaves no stale answer behind.
  rest.valid = false;

  physics::MoveHit hits[kMaxControllerHits];
  const physics::CapsuleMoveResult r = physics::MoveCapsule(*world_, filter, *capsule, radius, halfHeight, start, motion,
                                                            settings, cc.isGrounded(), hits, kMaxControllerHits);
  const Vector3 moved = r.position - start;
  // The displacement is applied to the transform's origin, not the capsule's centre: with the
  // origin at y 0 and the centre going from 1 to 1.2, the origin goes to 0.2.
  if (moved != Vector3(0.f)) tr.SetPosition(Vector3(m[3]) + moved);
  rec->seen = tr.LocalToWorld();
  // Bullet's copy and its bounds are updated at once, so queries made from the callbacks meet the
  // capsule at its new place.
  rec->object->setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(r.position)));
  world_->updateSingleAabb(rec->object.get());

  CollisionFlags flags = CollisionFlags::None;
  if (r.flags & physics::kMoveSides) flags = flags | CollisionFlags::Sides;
  if (r.flags & physics::kMoveAbove) flags = flags | CollisionFlags::Above;
  if (r.flags & physics::kMoveBelow) flags = flags | CollisionFlags::Below;
  // Set before the callbacks, which may ask whether it is grounded.
  cc.flags_ = flags;
  // Taken from the distance really covered, so walking against a wall gives no speed into it.
  cc.velocity_ = dt > 0.f ? moved / dt : Vector3(0.f);

  // Contacts with colliders, resolved before any callback can change the world.
  struct Touched {
    std::uint64_t serial;
    std::uint32_t slot;
    Vector3 point, normal;
  };
  // As large as the hits array, and each hit adds at most one entry, so count cannot overrun it.
  Touched touched[kMaxControllerHits];
  int count = 0;
  bool pushed = false;  // a loose body was touched: it may move off, so the answer is not kept
  for (int i = 0; i < r.hitCount; ++i) {
    ColliderRec* other = Resolve(hits[i].object, hits[i].child);
    if (!other) continue;
    touched[count++] = {other->serial, other->slot, hits[i].point, hits[i].normal};
    if (other->body) pushed = true;
    if (other->body && other->body->Dynamic()) {
      // Walking into a loose body light enough shoves it along at the controller's pace.
      btRigidBody& body = *other->body->body;
      const Vector3 into = -hits[i].normal;
      const float pace = dt > 0.f ? glm::dot(motion, into) / dt : 0.f;
      const float now = glm::dot(Px(body.getLinearVelocity()), into);
      // With motion 0.1 straight into the body and dt 0.02, pace is 5. A body of mass 2 already
      // moving at 2 gets an impulse of 3 / 0.5 = 6, enough to add the missing 3. The inverse mass
      // test passes only for masses up to maxPushMass.
      if (pace > now && body.getInvMass() * cc.maxPushMass >= 1.f) {
        body.activate(true);
        body.applyImpulse(Bt(into * ((pace - now) / std::max(body.getInvMass(), 1e-6f))),
                          Bt(hits[i].point) - body.getWorldTransform().getOrigin());
      }
      controllerContacts_.push_back({rec->serial, other->serial, rec->slot, other->slot, hits[i].point, hits[i].normal});
    }
  }
  if (moved == Vector3(0.f) && !pushed) {
    // Kept before the callbacks: whatever they change in the scenery moves its revision on.
    rest.valid = true;
    rest.grounded = grounded;
    rest.start = start;
    rest.motion = motion;
    // For radius 0.5, half height 1, length 0.01, step 0.3 and skin 0.08 the margin is 0.89, so
    // the box reaches 1.39 sideways and 1.89 up and down.
    const Vector3 reach = Vector3(radius, halfHeight, radius) + Vector3(len + settings.stepOffset + settings.skinWidth + 0.5f);
    rest.regionMin = start - reach;
    rest.regionMax = start + reach;
    rest.scenery = sceneryRevision_;
    rest.flags = int(flags);
    rest.hits.clear();
    for (int i = 0; i < count; ++i) rest.hits.push_back({touched[i].serial, touched[i].slot, touched[i].point, touched[i].normal});
  }
  const std::uint64_t selfSerial = rec->serial;
  const std::uint32_t selfSlot = rec->slot;
  for (int i = 0; i < count; ++i) {
    // A callback may remove the controller or a collider still to be reported, so both are looked
    // up by serial and slot on every round.
    if (!Live(selfSerial, selfSlot)) break;
    ColliderRec* other = Live(touched[i].serial, touched[i].slot);
    if (!other) continue;
    ControllerColliderHit hit;
    hit.controller = &cc;
    hit.collider = other->collider;
    hit.point = touched[i].point;
    hit.normal = touched[i].normal;
    hit.moveDirection = dir;
    hit.moveLength = len;
    g_dispatch.To(cc.gameObject(), "OnControllerColliderHit", [&](Component& c) { c.OnControllerColliderHit(hit); });
  }
  // Returns the local value, so a callback that moves the controller again does not alter this
  // call's answer.
  return flags;
}

}  // namespace px::engine
