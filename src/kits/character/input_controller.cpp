// Walking a character from the input layer, relative to the camera.
#include <algorithm>
#include <cmath>

#include "kit_util.h"
#include "px/game_object.h"
#include "px/input.h"
#include "px/kits/character.h"
#include "px/time.h"

namespace px {

// Turns two input axes into a ground direction relative to the camera and hands it to the
// CharacterMotor on the same object. Jump is passed on first, so it still works when something
// else drives the direction. The character then either walks along its own turning heading or
// moves straight towards the input.
Transform* CharacterInputController::Camera() {
  if (GameObject* c = cameraObject.Get()) return &c->transform();
  if (GameObject* c = kits::MainCameraObject(mainCamera_)) return &c->transform();
  return nullptr;
}

Vector3 BackPushView::Forward(const Vector3& cameraForward, float h, float v) {
  const float len = std::hypot(h, v);
  if (v >= 0.f || len < 1e-5f) {
    holding_ = false;
    return cameraForward;
  }
  const Vector2 push(h / len, v / len);
  // While the stick is pulled back, the camera direction from the start of the push is kept, so a
  // camera swinging round behind the character cannot keep turning it. A clearly different push
  // takes a new one.
  if (!holding_ || glm::dot(push, push_) < kSamePush) {
    holding_ = true;
    push_ = push;
    forward_ = cameraForward;
  }
  return forward_;
}

void CharacterInputController::Start() {}

void CharacterInputController::OnDisable() {
  if (CharacterMotor* motor = GetComponent<CharacterMotor>()) {
    // The motor keeps using its last direction, so without this the character would walk on.
    if (!motor->DirectionDrivenElsewhere()) motor->inputMoveDirection = Vector3(0.f);
    motor->inputJump = false;
  }
}

void CharacterInputController::Update() {
  CharacterMotor* motor = GetComponent<CharacterMotor>();
  if (!motor) return;
  float h = Input::GetAxis(horizontalAxis);
  float v = Input::GetAxis(verticalAxis);
  if (std::fabs(h) < deadZone) h = 0.f;
  if (std::fabs(v) < deadZone) v = 0.f;
  motor->inputJump = Input::GetAxisRaw(jumpAxis) != 0.f || Input::GetButton(jumpAxis);
  // A riding controller of the character's own gives the direction; leave it to it.
  if (motor->DirectionDrivenElsewhere()) return;

  const Transform* cam = Camera();
  Vector3 forward = kits::Flat(cam ? cam->Forward() : transform().Forward());
  if (forward == Vector3(0.f)) forward = vec::Forward;
  if (goesWhereItFaces) forward = backView_.Forward(forward, h, v);
  const Vector3 right(forward.z, 0.f, -forward.x);
  Vector3 dir = right * h + forward * v;
  const float len = glm::length(dir);
  // Both axes at 1 give a length of 1.41, cut to 1; gentler pushes stay slower.
  if (len > 1.f) dir /= len;
  const float dt = Time::DeltaTime();
  if (goesWhereItFaces) {
    if (len > 0.05f && dt > 0.f) {
      const Vector3 facing = kits::Flat(transform().Forward());
      const float off = kits::WrapDegrees(kits::YawOf(kits::Flat(dir)) - kits::YawOf(facing));
      // The turn slows as it nears its goal: with turnEase 5 and a cap of 180, 90 degrees off
      // turns at 180 per second, 10 degrees at 50.
      const float rate = std::min(turnDegPerSecond, turnEase * std::fabs(off));
      transform().Rotate(vec::Up, std::copysign(std::min(std::fabs(off), rate * dt), off), Space::World);
    }
    motor->inputMoveDirection = kits::Flat(transform().Forward()) * std::min(len, 1.f);
    return;
  }
  motor->inputMoveDirection = dir;

  if (faceMovement && len > 0.05f && dt > 0.f) {
    const Quaternion want = quat::LookRotation(kits::Flat(dir));
    transform().SetRotation(quat::RotateTowards(transform().Rotation(), want, turnDegPerSecond * dt));
  }
}

}  // namespace px
