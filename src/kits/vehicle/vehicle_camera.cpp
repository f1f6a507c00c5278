// Chase camera behind the player's vehicle: rigid distance, smoothed heading, so it neither lags
// at speed nor swings with every twitch of the steering.
#include <cmath>

#include "kit_util.h"
#include "px/game_object.h"
#include "px/kits/vehicle.h"
#include "px/time.h"
#include "scenery_probe.h"

namespace px {

void VehicleCamera::SetTarget(GameObject* object) {
  target = object;
  snapped_ = false;
}

Vector3 VehicleCamera::ChaseDirection() const {
  const GameObject* t = target.Get();
  if (!t) return vec::Forward;
  Vector3 fwd = kits::Flat(t->transform().Forward());
  if (fwd == Vector3(0.f)) fwd = vec::Forward;
  return fwd;
}

void VehicleCamera::Frame(const Vector3& base, const Vector3& dir, Vector3& pos, Vector3& aim) const {
  const float k = speedShare_;
  pos = base - dir * mathf::Lerp(distance, farDistance, k) + vec::Up * mathf::Lerp(height, farHeight, k);
  aim = base + dir * lookAhead + vec::Up * lookHeight;
}

void VehicleCamera::Snap() {
  GameObject* t = target.Get();
  if (!t) return;
  smoothedDir_ = ChaseDirection();
  reversingBlend_ = 0.f;
  speedShare_ = 0.f;
  Vector3 pos, aim;
  Frame(t->transform().Position(), smoothedDir_, pos, aim);
  transform().SetPositionAndRotation(pos, quat::LookRotation(aim - pos));
  snapped_ = true;
}

void VehicleCamera::Start() { Snap(); }

void VehicleCamera::LateUpdate() {
  GameObject* t = target.Get();
  if (!t) return;
  if (!snapped_) {
    Snap();
    return;
  }
  const float dt = Time::DeltaTime();
  Vector3 wanted = ChaseDirection();
  const CarController* car = t->GetComponent<CarController>();
  const float share = car && farSpeedKmh > 0.f ? mathf::Clamp01(std::abs(car->SpeedKmh()) / farSpeedKmh) : 0.f;
  speedShare_ += (share - speedShare_) * kits::Ease(1.5f, dt);
  if (lookBackWhenReversing) {
    const bool reversing = car && car->SpeedKmh() < -3.f && car->brakeInput > 0.f;
    reversingBlend_ = mathf::MoveTowards(reversingBlend_, reversing ? 1.f : 0.f, dt * 1.5f);
    if (reversingBlend_ > 0.5f) wanted = -wanted;
  }
  const float newYaw = kits::EaseAngle(kits::YawOf(smoothedDir_), kits::YawOf(wanted), turnRate, dt);
  smoothedDir_ = Vector3(std::sin(newYaw * mathf::Deg2Rad), 0.f, std::cos(newYaw * mathf::Deg2Rad));

  const Vector3 base = t->transform().Position();
  const Vector3 focus = base + vec::Up * lookHeight;
  Vector3 pos, aim;
  Frame(base, smoothedDir_, pos, aim);
  // Height follows bumps and ramps softly; the rest is rigid.
  const float prevY = transform().Position().y;
  pos.y = prevY + (pos.y - prevY) * kits::Ease(followRate, dt);
  // Walls come between the camera and the target itself, not the road it looks at.
  pos = kits::PullInFromScenery(focus, pos, collisionRadius, t);
  transform().SetPositionAndRotation(pos, quat::LookRotation(aim - pos));
}

}  // namespace px
