// Raycast wheels on Bullet: a btRaycastVehicle on the body's btRigidBody, added to the physics
// system's world as an action so that it runs inside each fixed step. Built lazily on the first
// fixed step that finds the body in the world, and again whenever the body is rebuilt.
#include <btBulletDynamicsCommon.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "physics_system.h"
#include "wheel_ray.h"
#include "px/game_object.h"
#include "px/physics.h"
#include "px/time.h"
#include "px/vehicle_physics.h"

namespace px::detail {

namespace {
btVector3 ToBt(const Vector3& v) { return btVector3(btScalar(v.x), btScalar(v.y), btScalar(v.z)); }

// Wheels see solid scenery and other bodies, never their own chassis, triggers or walking
// characters.
class SceneryRaycaster final : public btVehicleRaycaster {
 public:
  SceneryRaycaster(btCollisionWorld& world, const btCollisionObject* chassis) : world_(world), chassis_(chassis) {}

  void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
    engine::physics::WheelRayHit hit;
    if (!scenery.Cast(world_, chassis_, kGroupController | kGroupStaticTrigger | kGroupBodyTrigger, from, to, hit))
      return nullptr;
    result.m_hitPointInWorld = hit.point;
    result.m_hitNormalInWorld = hit.normal;
    result.m_distFraction = hit.fraction;
    // The friction solver needs a rigid body on the other side; scenery counts as fixed.
    if (btRigidBody* body = const_cast<btRigidBody*>(btRigidBody::upcast(hit.object))) return body;
    return &btTypedConstraint::getFixedBody();
  }

  engine::physics::WheelScenery scenery;  // gathered by the wheels' action for each step

 private:
  btCollisionWorld& world_;
  const btCollisionObject* chassis_;
};

// The vehicle's step inside Bullet's, with what its wheels may meet gathered once for all their
// rays: from each wheel's suspension point on the chassis, as it stands after the step's
// integration, down its whole reach.
//
// A vehicle standing still with no engine force sleeps, and its wheels with it: their rays,
// springs and grip would find what they found on the last step. Bullet's own test cannot tell:
// a chassis resting on its springs ends every step moving up by the next step's fall. A changed
// control, a change of the scenery, the game moving it or a body or character touching it wakes
// it, and it goes on as it stood.
class WheelsAction final : public btActionInterface {
 public:
  static constexpr btScalar kStillSpeed = 0.01f;  // m/s and rad/s
  static constexpr btScalar kStillSeconds = 2;   // as long as a loose body waits before it sleeps

  WheelsAction(btRaycastVehicle& vehicle, SceneryRaycaster& raycaster) : vehicle_(vehicle), raycaster_(raycaster) {}

  void Wake() {
    btRigidBody& body = *vehicle_.getRigidBody();
    still_ = 0;
    if (body.isActive() || !asleep_) return;
    body.activate(true);
    // What it would have had on its next step: the springs' push against the next fall.
    body.setLinearVelocity(linear_);
    body.setAngularVelocity(angular_);
    asleep_ = false;
  }

  void updateAction(btCollisionWorld* world, btScalar step) override {
    btRigidBody& body = *vehicle_.getRigidBody();
    if (!body.isActive()) return;
    asleep_ = false;
    Step(*world, step);
    const btVector3 settled = body.getLinearVelocity() + body.getGravity() * step;
    bool driven = false;
    for (int i = 0; i < vehicle_.getNumWheels(); ++i) driven = driven || vehicle_.getWheelInfo(i).m_engineForce != 0;
    if (driven || settled.length() >= kStillSpeed || body.getAngularVelocity().length() >= kStillSpeed) {
      still_ = 0;
      return;
    }
    still_ += step;
    if (still_ < kStillSeconds) return;
    linear_ = body.getLinearVelocity();
    angular_ = body.getAngularVelocity();
    body.setActivationState(ISLAND_SLEEPING);
    asleep_ = true;
  }
  void debugDraw(btIDebugDraw*) override {}

 private:
  void Step(btCollisionWorld& world, btScalar step) {
    const btTransform& chassis = vehicle_.getChassisWorldTransform();
    btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi = -lo;
    for (int i = 0; i < vehicle_.getNumWheels(); ++i) {
      const btWheelInfo& w = vehicle_.getWheelInfo(i);
      const btVector3 from = chassis(w.m_chassisConnectionPointCS);
      const btVector3 to = from + chassis.getBasis() * w.m_wheelDirectionCS * (w.getSuspensionRestLength() + w.m_wheelsRadius);
      lo.setMin(from), lo.setMin(to), hi.setMax(from), hi.setMax(to);
    }
    // A little room for rounding: a ray outside the box is still answered, only more slowly.
    const btVector3 room(0.05f, 0.05f, 0.05f);
    if (vehicle_.getNumWheels() > 0) raycaster_.scenery.Gather(world, lo - room, hi + room);
    vehicle_.updateAction(&world, step);
    raycaster_.scenery.Clear();
  }

  btRaycastVehicle& vehicle_;
  SceneryRaycaster& raycaster_;
  btScalar still_ = 0;  // seconds standing still
  bool asleep_ = false;  // put to sleep here, with the velocities it had then
  btVector3 linear_{0, 0, 0}, angular_{0, 0, 0};
};
}  // namespace


struct WheelVehicleRec {
  engine::PhysicsSystem* system = nullptr;
  btRigidBody* chassis = nullptr;
  std::unique_ptr<SceneryRaycaster> raycaster;
  std::unique_ptr<btRaycastVehicle> vehicle;
  std::unique_ptr<WheelsAction> action;  // what the world steps: the vehicle, its rays' scenery gathered
  std::vector<float> spinDeg;
  Ref<Rigidbody> rigidbody;  // the car's own, found once instead of every physics step
  std::uint64_t scenery = 0;  // the scenery's revision at the last step
  Vector3 carriedFrom{0.f};   // where a kinematic car stood at the last step, to roll its wheels
  bool carried = false;

  void Roll(float metres, const std::vector<WheelVehicle::WheelSetup>& setups) {
    for (std::size_t i = 0; i < spinDeg.size() && i < setups.size(); ++i)
      spinDeg[i] = std::fmod(spinDeg[i] + metres / std::max(0.05f, setups[i].radius) * mathf::Rad2Deg, 360.f);
  }

  // Wakes a vehicle at rest, as a changed control or the ground changing under it does.
  void Wake() {
    if (chassis && action) action->Wake();
  }

  ~WheelVehicleRec() { Detach(); }

  void Detach() {
    if (action && system) system->world().removeAction(action.get());
    action.reset();
    vehicle.reset();
    raycaster.reset();
    chassis = nullptr;
  }

  void Build(WheelVehicle& w, engine::PhysicsSystem& sys, btRigidBody& body) {
    Detach();
    system = &sys;
    chassis = &body;
    // Never put to sleep by Bullet's own test, which a chassis on its springs would pass while
    // creeping; its wheels' action does it when it stands still (see WheelsAction).
    body.forceActivationState(ACTIVE_TAG);
    body.setSleepingThresholds(0, 0);
    btRaycastVehicle::btVehicleTuning tuning;
    tuning.m_suspensionStiffness = btScalar(w.suspensionStiffness);
    tuning.m_suspensionCompression = btScalar(w.dampingCompression);
    tuning.m_suspensionDamping = btScalar(w.dampingRelaxation);
    tuning.m_maxSuspensionTravelCm = btScalar(w.maxSuspensionTravel * 100.f);
    tuning.m_frictionSlip = btScalar(w.frictionSlip);
    // Enough to carry the body on one wheel under a hard landing.
    const btScalar mass = body.getInvMass() > 0 ? 1 / body.getInvMass() : 1;
    tuning.m_maxSuspensionForce = mass * 9.81f * 6.f;
    raycaster = std::make_unique<SceneryRaycaster>(sys.world(), &body);
    vehicle = std::make_unique<btRaycastVehicle>(tuning, &body, raycaster.get());
    // Our axes: +X right, +Y up, +Z forward. Bullet's forward is up x axle, so the axle points to -X.
    vehicle->setCoordinateSystem(0, 1, 2);
    const btVector3 down(0, -1, 0), axle(-1, 0, 0);
    for (int i = 0; i < w.WheelCount(); ++i) {
      const WheelVehicle::WheelSetup& s = w.Setup(i);
      btWheelInfo& info = vehicle->addWheel(ToBt(s.connection), down, axle, btScalar(s.suspensionRest),
                                            btScalar(s.radius), tuning, s.front);
      info.m_rollInfluence = btScalar(w.rollInfluence);
      // Suspension stiffness and damping are given per unit mass, as in a small car.
      info.m_suspensionStiffness = btScalar(w.suspensionStiffness);
      info.m_wheelsDampingCompression = btScalar(w.dampingCompression);
      info.m_wheelsDampingRelaxation = btScalar(w.dampingRelaxation);
    }
    spinDeg.resize(std::size_t(w.WheelCount()), 0.f);  // a rebuilt vehicle's wheels stand as they stood
    vehicle->resetSuspension();
    action = std::make_unique<WheelsAction>(*vehicle, *raycaster);
    sys.world().addAction(action.get());
  }

  static void Apply(WheelVehicle& w);
};

}  // namespace px::detail

namespace px {

WheelVehicle::WheelVehicle() = default;

WheelVehicle::~WheelVehicle() {
  delete rec_;
  rec_ = nullptr;
}

int WheelVehicle::AddWheel(const WheelSetup& wheel) {
  setups_.push_back(wheel);
  controls_.push_back({});
  if (rec_) rec_->Detach();  // rebuilt with the new wheel on the next step
  return int(setups_.size()) - 1;
}

void WheelVehicle::SetSteering(int wheel, float degrees) {
  if (wheel < 0 || wheel >= WheelCount()) return;
  if (rec_ && controls_[std::size_t(wheel)].steerDeg != degrees) rec_->Wake();
  controls_[std::size_t(wheel)].steerDeg = degrees;
  if (rec_ && rec_->vehicle) rec_->vehicle->setSteeringValue(btScalar(degrees * mathf::Deg2Rad), wheel);
}

void WheelVehicle::SetEngineForce(int wheel, float newtons) {
  if (wheel < 0 || wheel >= WheelCount()) return;
  if (rec_ && controls_[std::size_t(wheel)].engine != newtons) rec_->Wake();
  controls_[std::size_t(wheel)].engine = newtons;
  if (rec_ && rec_->vehicle) rec_->vehicle->applyEngineForce(btScalar(newtons), wheel);
}

void WheelVehicle::SetBrake(int wheel, float newtons) {
  if (wheel < 0 || wheel >= WheelCount()) return;
  if (rec_ && controls_[std::size_t(wheel)].brake != newtons) rec_->Wake();
  controls_[std::size_t(wheel)].brake = newtons;
  // Bullet takes the brake as the most rolling impulse a wheel may absorb in one step.
  if (rec_ && rec_->vehicle) rec_->vehicle->setBrake(btScalar(newtons * Time::FixedDeltaTime()), wheel);
}

bool WheelVehicle::WheelOnGround(int wheel) const {
  if (!rec_ || !rec_->vehicle || wheel < 0 || wheel >= rec_->vehicle->getNumWheels()) return false;
  return rec_->vehicle->getWheelInfo(wheel).m_raycastInfo.m_isInContact;
}

float WheelVehicle::SuspensionLength(int wheel) const {
  if (wheel < 0 || wheel >= WheelCount()) return 0.f;
  if (!rec_ || !rec_->vehicle || wheel >= rec_->vehicle->getNumWheels()) return setups_[std::size_t(wheel)].suspensionRest;
  return float(rec_->vehicle->getWheelInfo(wheel).m_raycastInfo.m_suspensionLength);
}

float WheelVehicle::WheelSpinDegrees(int wheel) const {
  if (!rec_ || wheel < 0 || std::size_t(wheel) >= rec_->spinDeg.size()) return 0.f;
  return rec_->spinDeg[std::size_t(wheel)];
}

float WheelVehicle::SpeedKmh() const {
  if (rec_ && rec_->vehicle) return float(rec_->vehicle->getCurrentSpeedKmHour());
  if (auto* rb = GetComponent<Rigidbody>()) return glm::dot(rb->velocity(), transform().Forward()) * 3.6f;
  return 0.f;
}

void WheelVehicle::OnEnable() {
  if (!rec_) rec_ = new detail::WheelVehicleRec();
}

void WheelVehicle::OnDisable() {
  if (rec_) rec_->Detach();
}

void WheelVehicle::OnDestroy() {
  delete rec_;
  rec_ = nullptr;
}

void WheelVehicle::FixedUpdate() {
  if (!rec_) rec_ = new detail::WheelVehicleRec();
  if (!rec_->rigidbody) rec_->rigidbody = GetComponent<Rigidbody>();
  Rigidbody* rb = rec_->rigidbody.Get();
  engine::PhysicsSystem* sys = engine::PhysicsSystem::Get(true);
  if (!rb || !sys) return;
  sys->Flush();  // the body exists from its first step on
  detail::BodyRec* b = rb->physicsRecord();
  btRigidBody* body = b ? b->body.get() : nullptr;
  // A kinematic body is moved by the game alone: the wheels stand aside until it is dynamic again.
  const bool usable = body && body->isInWorld() && !rb->isKinematic && body->getInvMass() > 0 && WheelCount() > 0;
  if (!usable) {
    rec_->Detach();
    // Carried by the game (a computer-driven car far from everything): its wheels roll as far as
    // it went.
    if (rb->isKinematic && body) {
      const Vector3 at = transform().Position();
      rec_->spinDeg.resize(setups_.size(), 0.f);
      if (rec_->carried) rec_->Roll(glm::dot(at - rec_->carriedFrom, transform().Forward()), setups_);
      rec_->carriedFrom = at;
      rec_->carried = true;
    }
    return;
  }
  rec_->carried = false;
  if (rec_->chassis != body || !rec_->vehicle) {
    rec_->Build(*this, *sys, *body);
    for (int i = 0; i < WheelCount(); ++i) {
      const Control& c = controls_[std::size_t(i)];
      rec_->vehicle->setSteeringValue(btScalar(c.steerDeg * mathf::Deg2Rad), i);
      rec_->vehicle->applyEngineForce(btScalar(c.engine), i);
      rec_->vehicle->setBrake(btScalar(c.brake * Time::FixedDeltaTime()), i);
    }
  }
  // Asleep on ground that has changed since (taken away, moved): awake again, to settle anew.
  if (sys->SceneryRevision() != rec_->scenery) {
    rec_->scenery = sys->SceneryRevision();
    if (!body->isActive()) rec_->Wake();
  }
  // Roll angle for the wheels' visuals, from the speed over the ground under each wheel; asleep,
  // it is not going anywhere (Bullet keeps the speed it last measured).
  if (body->isActive()) rec_->Roll(SpeedKmh() / 3.6f * Time::FixedDeltaTime(), setups_);
}

}  // namespace px
