// The physics components and queries of the platform API, handing their work to the system.
#include <btBulletDynamicsCommon.h>

#include "physics_system.h"
#include "wheel_ray.h"
#include "px/game_object.h"

namespace px {

using engine::PhysicsSystem;

namespace {
btVector3 Bt(const Vector3& v) { return {v.x, v.y, v.z}; }
Vector3 Px(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
}  // namespace

// ---- Collider

Collider::~Collider() {
  if (auto* s = PhysicsSystem::Get(false)) {
    s->RemoveCollider(*this);
    s->ForgetCollider(*this);
  }
}

void Collider::OnEnable() {
  if (auto* s = PhysicsSystem::Get(true)) s->AddCollider(*this);
}

void Collider::OnDisable() {
  if (rec_)
    if (auto* s = PhysicsSystem::Get(false)) s->RemoveCollider(*this);
}

void Collider::OnDestroy() {
  if (auto* s = PhysicsSystem::Get(false)) s->ForgetCollider(*this);
}

// Once the collider is placed, its record decides, and a record without a body gives null. Before
// that, the answer comes from searching this object and its parents.
Rigidbody* Collider::attachedRigidbody() const {
  if (rec_ && rec_->placed) return rec_->body ? rec_->body->rb : nullptr;
  return GetComponentInParent<Rigidbody>();
}

// ---- Rigidbody

Rigidbody::~Rigidbody() {
  if (rec_)
    if (auto* s = PhysicsSystem::Get(false)) s->RemoveBody(*this);
}

void Rigidbody::OnEnable() {
  if (auto* s = PhysicsSystem::Get(true)) s->AddBody(*this);
}

void Rigidbody::OnDisable() {
  if (rec_)
    if (auto* s = PhysicsSystem::Get(false)) s->RemoveBody(*this);
}

void Rigidbody::OnDestroy() {}

namespace {
// Null both when there is no record and when the record has no Bullet body yet. The accessors
// below use it to choose between the live body and the pending values or the Transform.
btRigidBody* BodyOf(const detail::BodyRec* rec) { return rec && rec->body ? rec->body.get() : nullptr; }
}  // namespace

Vector3 Rigidbody::velocity() const {
  if (auto* b = BodyOf(rec_)) return Px(b->getLinearVelocity());
  return pendingVelocity_;
}

void Rigidbody::SetVelocity(const Vector3& v) {
  if (auto* b = BodyOf(rec_)) {
    // A kinematic body has no velocity of its own; one being let go this step takes it along.
    if (rec_->kinematic) {
      // rec_->kinematic is how the body is simulated now, isKinematic the component's current
      // setting. They differ while a change waits to be applied; only a body about to become
      // dynamic keeps the value, otherwise it is dropped.
      if (!isKinematic) pendingVelocity_ = v;
      return;
    }
    // The factor scales each axis, so an axis with factor 0 takes no velocity.
    b->setLinearVelocity(Bt(v) * b->getLinearFactor());
    // Bullet does not move a sleeping body, so a non-zero velocity must wake it; setting zero
    // leaves a sleeper asleep.
    if (v != Vector3(0.f)) b->activate(true);
  } else {
    pendingVelocity_ = v;
  }
}

Vector3 Rigidbody::angularVelocity() const {
  // Bullet works in radians per second and this API in degrees, so 180 here is about 3.14 in the
  // body. The pending value is kept in degrees and needs no conversion.
  if (auto* b = BodyOf(rec_)) return Px(b->getAngularVelocity()) * mathf::Rad2Deg;
  return pendingAngular_;
}

void Rigidbody::SetAngularVelocity(const Vector3& degPerSecond) {
  if (auto* b = BodyOf(rec_)) {
    if (rec_->kinematic) {
      if (!isKinematic) pendingAngular_ = degPerSecond;
      return;
    }
    b->setAngularVelocity(Bt(degPerSecond * mathf::Deg2Rad) * b->getAngularFactor());
    if (degPerSecond != Vector3(0.f)) b->activate(true);
  } else {
    pendingAngular_ = degPerSecond;
  }
}

Vector3 Rigidbody::position() const {
  if (auto* b = BodyOf(rec_)) return Px(b->getWorldTransform().getOrigin());
  return const_cast<Rigidbody*>(this)->transform().Position();
}

Quaternion Rigidbody::rotation() const {
  if (auto* b = BodyOf(rec_)) {
    const btQuaternion q = b->getWorldTransform().getRotation();
    return quat::FromXYZW(q.x(), q.y(), q.z(), q.w());
  }
  return const_cast<Rigidbody*>(this)->transform().Rotation();
}

// Has no effect without a body or on a kinematic one; nothing is kept for later.
void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
  auto* b = BodyOf(rec_);
  if (!b || rec_->kinematic) return;
  const float m = std::max(mass, 1e-4f);
  switch (mode) {
    case ForceMode::Force: b->applyCentralForce(Bt(force)); break;
    // Bullet divides by the body's mass, so multiplying by it first makes the result independent
    // of mass. With mass 2, an acceleration of 5 becomes a force of 10, which again yields 5.
    // Forces act over the coming step, while the impulse modes change the velocity at once.
    case ForceMode::Acceleration: b->applyCentralForce(Bt(force * m)); break;
    case ForceMode::Impulse: b->applyCentralImpulse(Bt(force)); break;
    case ForceMode::VelocityChange: b->applyCentralImpulse(Bt(force * m)); break;
  }
  b->activate(true);
}

void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& worldPoint, ForceMode mode) {
  auto* b = BodyOf(rec_);
  if (!b || rec_->kinematic) return;
  const float m = std::max(mass, 1e-4f);
  // Bullet expects the point relative to the centre of mass, in world axes: a body at x = 1 pushed
  // at x = 3 has an arm of 2. An arm not in line with the force also adds spin.
  const btVector3 arm = Bt(worldPoint) - b->getWorldTransform().getOrigin();
  switch (mode) {
    case ForceMode::Force: b->applyForce(Bt(force), arm); break;
    case ForceMode::Acceleration: b->applyForce(Bt(force * m), arm); break;
    case ForceMode::Impulse: b->applyImpulse(Bt(force), arm); break;
    case ForceMode::VelocityChange: b->applyImpulse(Bt(force * m), arm); break;
  }
  b->activate(true);
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
  auto* b = BodyOf(rec_);
  if (!b || rec_->kinematic) return;
  switch (mode) {
    case ForceMode::Force: b->applyTorque(Bt(torque)); break;
    case ForceMode::Impulse: b->applyTorqueImpulse(Bt(torque)); break;
    case ForceMode::Acceleration:
      // The two mass-independent modes take degrees and write the angular velocity directly,
      // bypassing the inertia tensor. Acceleration adds one fixed step's share at once: 90 degrees
      // per second squared over a step of 0.02 s would add 1.8 degrees per second. The call is
      // therefore meant for once per fixed step.
      b->setAngularVelocity(b->getAngularVelocity() + Bt(torque * mathf::Deg2Rad * engine::kFixedStep) * b->getAngularFactor());
      break;
    case ForceMode::VelocityChange:
      b->setAngularVelocity(b->getAngularVelocity() + Bt(torque * mathf::Deg2Rad) * b->getAngularFactor());
      break;
  }
  b->activate(true);
}

void Rigidbody::MovePosition(const Vector3& p) {
  // With a record the move is only noted for the system to carry out, and a later call before then
  // replaces it. Without one, the Transform moves immediately.
  if (rec_) {
    rec_->movePending = true;
    rec_->movePosition = p;
  } else {
    transform().SetPosition(p);
  }
}

void Rigidbody::MoveRotation(const Quaternion& q) {
  if (rec_) {
    rec_->rotatePending = true;
    // Normalized because a quaternion of another length does not stand for a pure rotation.
    rec_->moveRotation = glm::normalize(q);
  } else {
    transform().SetRotation(q);
  }
}

bool Rigidbody::IsSleeping() const {
  auto* b = BodyOf(rec_);
  // A kinematic body, or a component without a body, is reported as awake.
  return b && !rec_->kinematic && !b->isActive();
}

void Rigidbody::WakeUp() {
  if (auto* b = BodyOf(rec_)) b->activate(true);
}

void Rigidbody::Sleep() {
  auto* b = BodyOf(rec_);
  if (!b || rec_->kinematic) return;
  // Cleared first, so the body does not resume its old motion when something wakes it.
  b->setLinearVelocity(btVector3(0, 0, 0));
  b->setAngularVelocity(btVector3(0, 0, 0));
  // Bullet ignores this call on a body whose deactivation is disabled.
  b->setActivationState(ISLAND_SLEEPING);
}

// ---- Character controller

CollisionFlags CharacterController::Move(const Vector3& motion) {
  auto* s = PhysicsSystem::Get(true);
  // Without a physics record the controller does not move at all, and None is returned as if it
  // had touched nothing.
  if (!s || !physicsRecord()) return CollisionFlags::None;
  return s->Move(*this, motion);
}

// ---- Queries

Transform* RaycastHit::transform() const { return collider ? &collider->transform() : nullptr; }

namespace {
PhysicsSystem* System() { return PhysicsSystem::Get(true); }
}  // namespace

Vector3 Physics::gravity() {
  auto* s = System();
  return s ? s->Gravity() : Vector3(0.f, -9.81f, 0.f);
}

void Physics::SetGravity(const Vector3& g) {
  if (auto* s = System()) s->SetGravity(g);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      QueryTriggerInteraction q) {
  auto* s = System();
  // Triggers are included only for Collide; any other setting leaves them out.
  return s && s->Raycast(origin, direction, maxDistance, q == QueryTriggerInteraction::Collide, &hit);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, QueryTriggerInteraction q) {
  auto* s = System();
  return s && s->Raycast(origin, direction, maxDistance, q == QueryTriggerInteraction::Collide, nullptr);
}

bool Physics::SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                         float maxDistance, QueryTriggerInteraction q, const GameObject* ignoring) {
  auto* s = System();
  return s && s->SphereCast(origin, radius, direction, maxDistance, q == QueryTriggerInteraction::Collide, &hit, ignoring);
}

bool Physics::CastDown(const Vector3& from, float maxDistance, RaycastHit& hit, const Rigidbody* own) {
  auto* s = System();
  // Written as a negated comparison so that NaN is refused along with zero and negative distances.
  if (!s || !(maxDistance > 0.f)) return false;
  // Needed here because the ray below goes straight to the Bullet world instead of through one of
  // the system's own query methods.
  s->Flush();
  const detail::BodyRec* body = own ? own->physicsRecord() : nullptr;
  const btCollisionObject* skip = body && body->body ? body->body.get() : nullptr;
  engine::physics::WheelRayHit found;
  // The cap keeps the end point finite when the caller passes an infinite distance.
  const btVector3 a = Bt(from), b = Bt(from - vec::Up * std::min(maxDistance, 1e6f));
  if (!engine::physics::CastWheelRay(s->world(), skip, detail::kGroupController | detail::kGroupStaticTrigger | detail::kGroupBodyTrigger,
                                     a, b, found))
    return false;
  const detail::ColliderRec* rec = s->Resolve(found.object, -1);
  // hit is filled only after this last check, so a false result leaves the caller's value
  // untouched.
  if (!rec) return false;
  hit.collider = rec->collider;
  hit.point = Px(found.point);
  hit.normal = Px(found.normal);
  hit.distance = glm::length(hit.point - from);
  return true;
}

bool Physics::AnyMoverIn(const Vector3& center, const Vector3& halfExtents, const GameObject* ignoring) {
  auto* s = System();
  // Negative extents would swap the box's corners: centre 5 with half extent -2 must still span 3
  // to 7.
  const Vector3 h = glm::abs(halfExtents);
  return s && s->AnyMoverIn(center - h, center + h, ignoring);
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& center, float radius, QueryTriggerInteraction q) {
  auto* s = System();
  if (!s || !(radius > 0.f)) return {};
  btSphereShape shape(radius);
  return s->Overlap(shape, btTransform(btQuaternion::getIdentity(), Bt(center)), q == QueryTriggerInteraction::Collide);
}

std::vector<Collider*> Physics::OverlapBox(const Vector3& center, const Vector3& halfExtents,
                                           const Quaternion& orientation, QueryTriggerInteraction q) {
  auto* s = System();
  if (!s) return {};
  // Each half extent is at least 1e-4, so a flat or zero-sized box still has some thickness to
  // test with.
  btBoxShape shape(Bt(glm::max(glm::abs(halfExtents), Vector3(1e-4f))));
  const Quaternion r = glm::normalize(orientation);
  return s->Overlap(shape, btTransform(btQuaternion(r.x, r.y, r.z, r.w), Bt(center)),
                    q == QueryTriggerInteraction::Collide);
}

void Physics::IgnoreCollision(Collider& a, Collider& b, bool ignore) {
  if (auto* s = System()) s->SetIgnore(a, b, ignore);
}

bool Physics::GetIgnoreCollision(const Collider& a, const Collider& b) {
  auto* s = PhysicsSystem::Get(false);
  return s && s->Ignored(a, b);
}

}  // namespace px
