// A computer driver steering its car along waypoints: aim at the next waypoint, slow for the bend
// that follows it, yield to whatever it must keep clear of, and stop at the end of the row.
#include <algorithm>
#include <cmath>

#include "kit_util.h"
#include "px/game_object.h"
#include "px/kits/vehicle.h"
#include "px/physics.h"
#include "px/time.h"
#include "px/vehicle_physics.h"

namespace px {

int ComputerDriver::WaypointCount() const {
  if (!waypoints.empty()) return int(waypoints.size());
  if (const GameObject* p = path.Get()) return p->transform().ChildCount();
  return 0;
}

Transform* ComputerDriver::Waypoint(int i) const {
  if (!waypoints.empty()) {
    GameObject* g = waypoints[std::size_t(i)].Get();
    return g ? &g->transform() : nullptr;
  }
  if (const GameObject* p = path.Get()) return p->transform().GetChild(i);
  return nullptr;
}

void ComputerDriver::Restart() {
  finished_ = false;
  const int n = WaypointCount();
  if (n == 0) return;
  // The nearest waypoint that lies ahead of the car; failing that, the nearest one.
  const Vector3 pos = transform().Position();
  const Vector3 fwd = kits::Flat(transform().Forward());
  int best = 0, bestAhead = -1;
  float bestD = 1e30f, bestAheadD = 1e30f;
  for (int i = 0; i < n; ++i) {
    const Transform* w = Waypoint(i);
    if (!w) continue;
    const Vector3 rel = w->Position() - pos;
    const float d = glm::length(rel);
    if (d < bestD) bestD = d, best = i;
    if (glm::dot(rel, fwd) > reachRadius && d < bestAheadD) bestAheadD = d, bestAhead = i;
  }
  current_ = bestAhead >= 0 ? bestAhead : best;
}

void ComputerDriver::Start() { started_ = true; }

void ComputerDriver::OnEnable() {
  finished_ = false;
  if (auto* car = GetComponent<CarController>()) car->driver_ = this;
}

void ComputerDriver::OnDisable() {
  if (CarController* car = GetComponent<CarController>()) {
    if (carried_) SetCarried(*car, false);  // left to its wheels
    car->throttleInput = car->brakeInput = car->steerInput = 0.f;
    car->handbrakeInput = 0.f;
  }
  yielding_ = false;
}

void ComputerDriver::FixedUpdate() {
  const bool onItsWay = Drive();
  CarController* car = car_.Get();
  if (!car) return;
  if (!onItsWay) {
    if (carried_) SetCarried(*car, false);  // at the end of its row: left standing on its wheels
    return;
  }
  // Carried or not, the pedals and the steering are the same; carried, they move it here.
  UpdateCarrying(*car);
  if (carried_) Carry(*car, Time::FixedDeltaTime());
}

// The pedals and the steering for this step; false once there is nowhere to go.
bool ComputerDriver::Drive() {
  if (!car_) car_ = GetComponent<CarController>();
  CarController* car = car_.Get();
  if (!car) return false;
  const int n = WaypointCount();
  auto stop = [&] {
    car->throttleInput = 0.f;
    car->steerInput = 0.f;
    // Brakes while rolling; the handbrake at walking pace, since the brake pedal reverses.
    const float speed = car->SpeedKmh();
    car->brakeInput = speed > 2.f ? 1.f : 0.f;
    car->handbrakeInput = speed > 2.f ? 0.f : 1.f;
  };
  if (n == 0 || finished_) {
    stop();
    return false;
  }
  const Vector3 pos = transform().Position();
  auto flatDistance = [&](const Transform* w) {
    Vector3 d = w->Position() - pos;
    d.y = 0.f;
    return glm::length(d);
  };
  Transform* wp = Waypoint(current_);
  while (wp && flatDistance(wp) < reachRadius) {
    if (current_ + 1 >= n && !loop) {
      finished_ = true;
      stop();
      return false;
    }
    current_ = (current_ + 1) % n;
    wp = Waypoint(current_);
  }
  if (!wp) {
    stop();
    return true;
  }

  // Steering towards the waypoint.
  const Vector3 local = transform().InverseTransformPoint(wp->Position());
  const float angle = std::atan2(local.x, local.z) * mathf::Rad2Deg;
  car->steerInput = mathf::Clamp(angle / std::max(1.f, car->maxSteerDeg), -1.f, 1.f);

  // Speed: cruise, less for the bend after this waypoint as it comes near, less again at the end.
  const float dist = flatDistance(wp);
  float target = cruiseKmh;
  const bool last = current_ + 1 >= n && !loop;
  if (!last) {
    const Transform* next = Waypoint((current_ + 1) % n);
    if (next) {
      const Vector3 in = kits::Flat(wp->Position() - pos);
      const Vector3 out = kits::Flat(next->Position() - wp->Position());
      const float bend = std::acos(mathf::Clamp(glm::dot(in, out), -1.f, 1.f)) * mathf::Rad2Deg;
      const float slow = cruiseKmh + (cornerKmh - cruiseKmh) * mathf::Clamp01(bend / 90.f);
      const float nearness = mathf::Clamp01(1.f - (dist - reachRadius) / 30.f);
      target = cruiseKmh + (slow - cruiseKmh) * nearness;
    }
  } else {
    target = std::min(target, std::max(8.f, dist * 2.f));
  }
  // Sharp angle to the waypoint itself (just passed a corner, or off line): slow to turn in.
  target = std::min(target, cruiseKmh + (cornerKmh - cruiseKmh) * mathf::Clamp01((std::fabs(angle) - 20.f) / 60.f));

  yielding_ = false;
  if (const GameObject* other = keepClearOf.Get(); other && other->ActiveInHierarchy()) {
    const Vector3 rel = transform().InverseTransformPoint(other->transform().Position());
    if (rel.z > 0.f && rel.z < keepClearDistance && std::fabs(rel.x) < keepClearWidth) {
      yielding_ = true;
      target = 0.f;
    }
  }

  const float speed = car->SpeedKmh();
  if (target <= 0.5f) {
    stop();
    car->steerInput = mathf::Clamp(angle / std::max(1.f, car->maxSteerDeg), -1.f, 1.f);
    return true;
  }
  const float error = target - speed;
  car->handbrakeInput = 0.f;
  if (error >= 0.f) {
    car->throttleInput = mathf::Clamp(error / 8.f, 0.15f, 1.f);
    car->brakeInput = 0.f;
  } else if (error < -4.f && speed > 2.f) {
    car->throttleInput = 0.f;
    car->brakeInput = mathf::Clamp01(-error / 15.f);
  } else {
    car->throttleInput = 0.f;
    car->brakeInput = 0.f;
  }
  return true;
}

namespace {
// The ground under a car's origin, from just above it.
bool GroundUnder(const Vector3& at, const Rigidbody& body, RaycastHit& ground) {
  return Physics::CastDown(at + vec::Up * 0.35f, 1.5f, ground, &body);
}
}  // namespace

// Whether the car should be carried now: alone, standing on all its wheels, upright. Anything
// that moves coming within reach hands it back to its wheels at once.
void ComputerDriver::UpdateCarrying(CarController& car) {
  if (!carryWhenAlone) {
    if (carried_) SetCarried(car, false);
    return;
  }
  const float r = carried_ ? carryReach : carryReach + 2.f;  // no flapping at the edge
  const bool alone = !Physics::AnyMoverIn(transform().Position(), Vector3(r, r * 0.5f, r), &gameObject());
  if (carried_ && !alone) SetCarried(car, false);
  else if (!carried_ && alone) {
    const WheelVehicle* w = car.chassis_.Get();
    if (w && w->WheelCount() > 0 && car.WheelsOnGround() == w->WheelCount() && transform().Up().y > 0.9f)
      SetCarried(car, true);
  }
}

void ComputerDriver::SetCarried(CarController& car, bool carried) {
  Rigidbody* rb = car.body_.Get();
  if (!rb || carried == carried_) return;
  if (carried) {
    RaycastHit ground;
    const Vector3 at = transform().Position();
    if (!GroundUnder(at, *rb, ground)) return;
    // Not while it still rides up and down on its springs: it would be carried at that height.
    const float height = at.y - ground.point.y;
    const bool settled = std::fabs(height - heightSeen_) < 0.002f;
    heightSeen_ = height;
    if (!settled) return;
    carriedHeight_ = height;
    carriedSpeed_ = std::max(0.f, car.SpeedKmh() / 3.6f);
    carried_ = true;
    rb->isKinematic = true;
    return;
  }
  // Back on its wheels, going as it went: along its heading, and turning as its steering turns it.
  const float speed = carriedSpeed_;
  const float yawRate = speed * std::tan(car.SteerAngle() * mathf::Deg2Rad) / std::max(0.5f, car.wheelBase);
  carried_ = false;
  heightSeen_ = -1e9f;
  rb->isKinematic = false;
  rb->SetVelocity(transform().Forward() * speed);
  rb->SetAngularVelocity(transform().Up() * (yawRate * mathf::Rad2Deg));
}

// One step along the road as the pedals and the steering would take it: the engine's pull fading
// towards the top speed, the brakes, and a turn as tight as the front wheels' angle makes it at
// this wheelbase; the ground's height and slope are taken from under it.
void ComputerDriver::Carry(CarController& car, float dt) {
  const Rigidbody* rb = car.body_.Get();
  if (!rb) return;
  const float mass = std::max(1.f, rb->mass);
  float& v = carriedSpeed_;
  const float kmh = v * 3.6f;
  float force = 0.f;
  if (car.UnderControl()) {
    const float fraction = mathf::Clamp01(kmh / std::max(1.f, car.maxSpeedKmh));
    force += car.engineForce * mathf::Clamp01(car.throttleInput) * (1.f - fraction * fraction);
    if (car.brakeInput > 0.f && kmh > 1.f) force -= car.brakeForce * mathf::Clamp01(car.brakeInput);
    force -= car.handbrakeForce * mathf::Clamp01(car.handbrakeInput);
    if (force >= 0.f && car.throttleInput <= 0.f && kmh < 1.f) force = -car.brakeForce * 0.5f;  // held
  } else {
    force -= car.brakeForce * car.coastBrake;
  }
  v = std::max(0.f, v + force / mass * dt);
  if (v == 0.f) return;  // standing (held for the player): it stays as it stands

  const float yawRate = v * std::tan(car.SteerAngle() * mathf::Deg2Rad) / std::max(0.5f, car.wheelBase);
  Vector3 heading = kits::Flat(transform().Forward());
  if (heading == Vector3(0.f)) heading = vec::Forward;
  heading = quat::AngleAxis(yawRate * dt * mathf::Rad2Deg, vec::Up) * heading;
  Vector3 at = transform().Position() + heading * (v * dt);
  RaycastHit ground;
  if (!GroundUnder(at, *car.body_.Get(), ground)) {
    SetCarried(car, false);  // no ground to carry it on: its wheels and the physics take over
    return;
  }
  at.y = ground.point.y + carriedHeight_;
  const Vector3 up = ground.normal.y > 0.5f ? ground.normal : vec::Up;
  Vector3 forward = heading - up * glm::dot(heading, up);
  forward = glm::length(forward) > 1e-4f ? glm::normalize(forward) : heading;
  transform().SetPositionAndRotation(at, quat::LookRotation(forward, up));
}

}  // namespace px
