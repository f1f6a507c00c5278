// The character motor: walking, falling and jumping on a character controller. Speeds are
// reached with a bounded acceleration, so an animal starts and stops in a few frames rather than
// at once, and the sideways and backwards maxima shape an ellipse of speeds around the heading.
#include <algorithm>
#include <cmath>

#include "kit_util.h"
#include "px/game_object.h"
#include "px/kits/character.h"
#include "px/physics.h"
#include "px/time.h"

namespace px {

namespace {
// Pressed down while grounded so that slopes and steps downwards keep the feet on the ground.
constexpr float kStickToGround = 2.f;  // m/s
}  // namespace

void CharacterMotor::SetMovementDirection(const Vector3& direction) {
  inputMoveDirection = direction;
  drivenElsewhere_ = true;
}

void CharacterMotor::Start() { controller_ = GetComponent<CharacterController>(); }

void CharacterMotor::OnDisable() {
  velocity_ = Vector3(0.f);
  jumping_ = false;
}

Vector3 CharacterMotor::DesiredHorizontalVelocity() const {
  Vector3 d(inputMoveDirection.x, 0.f, inputMoveDirection.z);
  float amount = glm::length(d);
  if (amount < 1e-4f) return Vector3(0.f);
  d /= amount;
  amount = std::min(amount, 1.f);
  Vector3 local = transform().InverseTransformDirection(d);
  local.y = 0.f;
  const float len = glm::length(local);
  if (len < 1e-5f) return Vector3(0.f);
  local /= len;
  // Speed on the ellipse whose half-axes are the sideways and the forward (or backwards) maxima.
  const float ahead = local.z >= 0.f ? maxForwardSpeed : maxBackwardsSpeed;
  const float side = maxSidewaysSpeed;
  if (ahead <= 0.f || side <= 0.f) return Vector3(0.f);
  const float speed = 1.f / std::sqrt((local.x / side) * (local.x / side) + (local.z / ahead) * (local.z / ahead));
  Vector3 world = transform().TransformDirection(local);
  world.y = 0.f;
  return kits::Flat(world) * speed * amount;
}

void CharacterMotor::Update() {
  const float dt = Time::DeltaTime();
  if (dt <= 0.f) return;
  CharacterController* cc = controller_.Get();
  if (!cc) cc = (controller_ = GetComponent<CharacterController>()).Get();
  // A passenger's controller is switched off: nothing to move.
  if (!cc || !cc->IsActiveAndEnabled()) return;

  const Vector3 desired = canControl ? DesiredHorizontalVelocity() : Vector3(0.f);
  Vector3 horizontal(velocity_.x, 0.f, velocity_.z);
  const float accel = grounded_ ? maxGroundAcceleration : maxAirAcceleration;
  horizontal = mathf::MoveTowards(horizontal, desired, accel * dt);

  float vy = velocity_.y;
  if (grounded_) {
    groundedTime_ += dt;
    if (jumpEnabled && canControl && inputJump && groundedTime_ >= jumpRepeatDelay && jumpHeight > 0.f) {
      vy = std::sqrt(2.f * gravity * jumpHeight);
      jumping_ = true;
      grounded_ = false;
      groundedTime_ = 0.f;
    } else {
      vy = -kStickToGround;
    }
  } else {
    vy = std::max(vy - gravity * dt, -maxFallSpeed);
  }

  const CollisionFlags flags = cc->Move((horizontal + Vector3(0.f, vy, 0.f)) * dt);
  const bool below = Any(flags & CollisionFlags::Below);
  if (Any(flags & CollisionFlags::Above) && vy > 0.f) vy = 0.f;
  if (below && vy <= 0.f) {
    if (!grounded_) groundedTime_ = 0.f;
    grounded_ = true;
    jumping_ = false;
    vy = 0.f;
  } else if (!below) {
    grounded_ = false;
  }
  // What the sweep actually allowed, so a wall does not store up speed against it; never more than
  // was asked, so being pushed out of something (a knocked rod landing on the horse) over a short
  // frame does not turn into a run away at that speed.
  Vector3 moved = cc->velocity();
  moved.y = 0.f;
  const float asked = glm::length(horizontal), got = glm::length(moved);
  if (got > asked && got > 0.f) moved *= asked / got;
  velocity_ = Vector3(moved.x, vy, moved.z);
}

}  // namespace px
