// On-screen pedals and steering of the player's vehicle, through the level's drive gate.
#include <algorithm>
#include <cmath>

#include "kit_util.h"
#include "px/game_object.h"
#include "px/input.h"
#include "px/kits/level_link.h"
#include "px/kits/vehicle.h"
#include "px/time.h"
#include "px/ui.h"
#include "touch/ui_scale.h"

namespace px {

namespace {
// A stick or a wheel keeps its finger wherever it goes.
bool Grabbed(const Ref<PointerArea>& a) {
  const PointerArea* p = a.Get();
  return p && p->interactable && p->IsHeld() && p->gameObject().ActiveInHierarchy();
}

// A pedal or a steering button lets go when its finger slides off.
bool Held(const Ref<PointerArea>& a) { return Grabbed(a) && kits::FingerOn(*a.Get()); }

Vector2 Centre(const PointerArea& a) {
  if (auto* rect = a.GetComponent<RectTransform>(); rect && rect->ScreenMax().x > rect->ScreenMin().x)
    return (rect->ScreenMin() + rect->ScreenMax()) * 0.5f;
  return a.PressPosition();
}
}  // namespace

void VehiclePedals::Update() {
  // Real time: the pedals keep answering while the game is paused, so the gate's hold shows.
  const float dt = Time::UnscaledDeltaTime();
  const VehicleKitSettings& settings = *VehicleKitSettings::Get();
  ShowSteeringFor(settings.mobileController);

  // The truck's own names: its pedals and steering are bound apart from the riding moves.
  const float vertical = Input::GetAxisRaw("Throttle");
  gasValue_ = std::max(Held(gas) ? 1.f : 0.f, std::max(0.f, vertical));
  brakeValue_ = std::max(Held(brake) ? 1.f : 0.f, std::max(0.f, -vertical));
  handbrakeValue_ =
      (Held(handbrake) || Input::GetButton("Handbrake")) ? 1.f : 0.f;
  gradualValue_ = Held(gradualGas) ? std::min(1.f, gradualValue_ + gradualGasRise * dt)
                                   : std::max(0.f, gradualValue_ - gradualGasFall * dt);

  float steer = 0.f;
  switch (settings.mobileController) {
    case MobileControllerType::TouchScreen: {
      const float want = (Held(right) ? 1.f : 0.f) - (Held(left) ? 1.f : 0.f);
      // Back to the centre twice as fast as towards the lock, like a self-centring wheel.
      const float rate = want == 0.f ? buttonSteerRate * 2.f : buttonSteerRate;
      buttonSteer_ = mathf::MoveTowards(buttonSteer_, want, rate * dt);
      steer = buttonSteer_;
      break;
    }
    case MobileControllerType::SteeringWheel:
      steer = SteerFromWheel(dt);
      break;
    case MobileControllerType::Gyroscope:
      steer = Input::Acceleration().x * settings.tiltSensitivity;
      break;
    case MobileControllerType::Joystick:
      if (Grabbed(joystick)) {
        const Vector2 d = joystick->PointerPosition() - Centre(*joystick);
        const float r = joystickRadius * kits::UiScale(*joystick);
        steer = r > 0.f ? d.x / r : 0.f;
        if (joystickKnob) joystickKnob->anchoredPosition = Vector2(mathf::Clamp(steer, -1.f, 1.f) * joystickRadius, 0.f);
      } else if (joystickKnob) {
        joystickKnob->anchoredPosition = Vector2(0.f);
      }
      break;
  }
  steerValue_ = mathf::Clamp(steer + Input::GetAxis("Steer"), -1.f, 1.f);

  VehicleInputs& out = VehicleInputs::Player();
  out.steer = steerValue_;
  out.brake = brakeValue_;
  if (const DriveGate* gate = DriveGate::Current()) {
    if (gate->DriveAllowed()) {
      out.throttle = gasValue_ + gradualValue_;
      out.handbrake = handbrakeValue_;
    } else {
      out.throttle = 0.f;
      out.handbrake = 1.f;
    }
  }
}

void VehiclePedals::OnDisable() {
  // A new scene's car must not inherit a pedal held in this one.
  VehicleInputs::Player() = VehicleInputs{};
  gradualValue_ = 0.f;
  buttonSteer_ = 0.f;
  wheelDeg_ = 0.f;
  wheelHeld_ = false;
  shownType_ = -1;
}

void VehiclePedals::ShowSteeringFor(MobileControllerType type) {
  if (shownType_ == int(type)) return;
  shownType_ = int(type);
  auto show = [](const Ref<GameObject>& g, bool on) {
    if (GameObject* o = g.Get()) o->SetActive(on);
  };
  show(buttonsGroup, type == MobileControllerType::TouchScreen);
  show(wheelGroup, type == MobileControllerType::SteeringWheel);
  show(tiltGroup, type == MobileControllerType::Gyroscope);
  show(joystickGroup, type == MobileControllerType::Joystick);
}

float VehiclePedals::SteerFromWheel(float dt) {
  const float maxDeg = std::max(1.f, VehicleKitSettings::Get()->steeringWheelMaxDeg);
  if (Grabbed(steeringWheel)) {
    const Vector2 d = steeringWheel->PointerPosition() - Centre(*steeringWheel);
    if (glm::length(d) > 4.f) {  // too near the hub the angle means nothing
      const float a = std::atan2(d.y, d.x) * mathf::Rad2Deg;
      // Screen angles grow anticlockwise; turning the wheel clockwise steers right.
      if (wheelHeld_) wheelDeg_ = mathf::Clamp(wheelDeg_ - kits::WrapDegrees(a - wheelPointerDeg_), -maxDeg, maxDeg);
      wheelPointerDeg_ = a;
      wheelHeld_ = true;
    }
  } else {
    wheelHeld_ = false;
    wheelDeg_ = mathf::MoveTowards(wheelDeg_, 0.f, wheelReturnDegPerSecond * dt);
  }
  if (RectTransform* g = wheelGraphic.Get()) g->transform().SetLocalEulerAngles(Vector3(0.f, 0.f, -wheelDeg_));
  return wheelDeg_ / maxDeg;
}

}  // namespace px
