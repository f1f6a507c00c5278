// A computer driver steering its car along waypoints: aim at the next waypoint, slow for the bend
// that follows it, yield to whatever it must keep clear of, and stop at the end of the row.
#include <algorithm>
#include <cmath>

#include "kit_util.h"
#include "px/game_object.h"
#include "px/kits/vehicle.h"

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
    car->throttleInput = car->brakeInput = car->steerInput = 0.f;
    car->handbrakeInput = 0.f;
  }
  yielding_ = false;
}

void ComputerDriver::FixedUpdate() {
  if (!car_) car_ = GetComponent<CarController>();
  CarController* car = car_.Get();
  if (!car) return;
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
    return;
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
      return;
    }
    current_ = (current_ + 1) % n;
    wp = Waypoint(current_);
  }
  if (!wp) {
    stop();
    return;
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
    return;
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
}

}  // namespace px
