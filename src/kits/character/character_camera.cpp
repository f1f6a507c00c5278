// The orbiting follow camera of the walking animal and of the helicopter.
#include <algorithm>
#include <cmath>

#include "kit_util.h"
#include "px/game_object.h"
#include "px/input.h"
#include "px/kits/character.h"
#include "px/kits/level_link.h"
#include "px/prefs.h"
#include "px/time.h"
#include "scenery_probe.h"

namespace px {

void CharacterCamera::SetTarget(GameObject* object) {
  target = object;
  placed_ = false;
}

void CharacterCamera::Start() {
  if (followLevelChoice)
    if (const LevelChoices* level = LevelChoices::Current())
      if (GameObject* animal = level->ChosenAnimal()) target = animal;
  placed_ = false;
}

void CharacterCamera::TakeLookInput(float dt) {
  float dYaw = 0.f, dPitch = 0.f, dZoom = 0.f;
  // Dragging the view: any mouse button (touches arrive as the pointer too), but not a drag that
  // started on an on-screen control.
  // The frame a press lands counts no movement: a touch arrives as a jump of the pointer.
  const bool pressedNow = Input::GetMouseButtonDown(0) || Input::GetMouseButtonDown(1);
  const bool dragging =
      (Input::GetMouseButton(0) || Input::GetMouseButton(1)) && !pressedNow && !Input::PointerTakenByUI();
  if (dragging) {
    const Vector2 d = Input::MouseDelta();
    dYaw += d.x * lookDegPerPixel;
    dPitch -= d.y * lookDegPerPixel;
  }
  // "Mouse X" / "Mouse Y" carry the right stick (and the desktop's own drag, which the raw
  // pointer above already counts, so they are read only while no button drags).
  if (!Input::GetMouseButton(0) && !Input::GetMouseButton(1)) {
    dYaw += Input::GetAxisRaw("Mouse X") * stickDegPerSecond * dt;
    dPitch -= Input::GetAxisRaw("Mouse Y") * stickDegPerSecond * dt;
  }
  dZoom -= Input::MouseScrollDelta().y * zoomPerNotch;
  dZoom += Input::GetAxis("Zoom") * 4.f * dt;

  if (dYaw != 0.f || dPitch != 0.f || dZoom != 0.f) sinceLook_ = 0.f;
  yaw_ += dYaw;
  pitch_ = mathf::Clamp(pitch_ + dPitch, minPitch, maxPitch);
  wantedDistance_ += dZoom;
}

void CharacterCamera::LateUpdate() {
  GameObject* t = target.Get();
  if (!t) return;
  Transform& tt = t->transform();
  const float dt = Time::DeltaTime();

  if (!placed_) {
    yaw_ = kits::YawOf(kits::Flat(tt.Forward()));
    pitch_ = mathf::Clamp(startPitch, minPitch, maxPitch);
    wantedDistance_ = currentDistance_ = framing.distance;
    lastFramingDistance_ = framing.distance;
    sinceLook_ = 1e6f;
    placed_ = true;
  }
  // A new framing handed over (an animal's own distances) restarts the zoom from its distance.
  if (framing.distance != lastFramingDistance_) {
    wantedDistance_ = framing.distance;
    lastFramingDistance_ = framing.distance;
  }

  if (turnSpeed > 0.f && dt > 0.f) {
    const float turn = Input::GetAxis("Horizontal") * turnSpeed * kTurnDegPerSecondPerUnit * dt;
    if (turn != 0.f) tt.Rotate(vec::Up, turn, Space::World);
  }

  sinceLook_ += dt;
  // The level holds the view still until it begins.
  const LevelChoices* level = LevelChoices::Current();
  if (level && level->LevelBegun() && dt > 0.f) TakeLookInput(dt);

  const float lo = std::min(framing.minDistance, framing.maxDistance);
  const float hi = std::max(framing.minDistance, framing.maxDistance);
  wantedDistance_ = mathf::Clamp(wantedDistance_, lo, hi);

  // Left alone, the view swings back behind the target's heading; a helicopter's always does.
  const float heading = kits::YawOf(kits::Flat(tt.Forward()));
  if (turnSpeed > 0.f || sinceLook_ > lookHoldSeconds)
    yaw_ = kits::EaseAngle(yaw_, heading, followBehindRate, dt);
  yaw_ = kits::WrapDegrees(yaw_);

  currentDistance_ += (wantedDistance_ - currentDistance_) * kits::Ease(8.f, dt);
  const Quaternion rot = quat::Euler(pitch_, yaw_, 0.f);
  const Vector3 focus = tt.Position() + vec::Up * framing.targetHeight;
  Vector3 pos = focus - (rot * vec::Forward) * currentDistance_;
  pos = kits::PullInFromScenery(focus, pos, wallOffset, t);
  transform().SetPositionAndRotation(pos, quat::LookRotation(focus - pos));
}

}  // namespace px
