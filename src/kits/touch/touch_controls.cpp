// On-screen joystick and buttons feeding the input layer (source Touch).
#include "px/kits/touch.h"

#include <cmath>

#include "px/application.h"
#include "px/game_object.h"
#include "px/ui.h"
#include "touch/ui_scale.h"

namespace px {

// ---------------------------------------------------------------------------------------------
// Shown for touch

void ShownForTouch::Update() {
  auto* canvas = GetComponent<Canvas>();
  if (!canvas) return;
  // A finger on the screen shows the canvas even while another device is still the one in use.
  const bool shown = Input::DeviceInUse() == InputSource::Touch || Input::TouchCount() > 0;
  if (canvas->Enabled() != shown) canvas->SetEnabled(shown);
}

// ---------------------------------------------------------------------------------------------
// Held look

void TouchShade::Awake() {
  if (!face) face = GetComponent<Image>();
  if (!area) area = GetComponent<PointerArea>();
}

void TouchShade::Update() {
  Image* f = face.Get();
  const PointerArea* a = area.Get();
  if (!f) return;
  // With whileOver set, a finger that slides off the area drops the held colour although the press
  // goes on.
  const bool held = a && a->interactable && a->IsHeld() && (!whileOver || kits::FingerOn(*a));
  f->color = held ? heldColor : color;
}

// ---------------------------------------------------------------------------------------------
// Joystick

void TouchJoystick::Awake() {
  if (!area) area = GetComponent<PointerArea>();
}

// Update no longer runs once disabled, so the axes are zeroed here; otherwise the last deflection
// would stay in the input layer.
void TouchJoystick::OnDisable() {
  value_ = Vector2(0.f);
  Input::SetAxis(horizontalAxis, InputSource::Touch, 0.f);
  Input::SetAxis(verticalAxis, InputSource::Touch, 0.f);
  if (knob) knob->anchoredPosition = Vector2(0.f);
}

void TouchJoystick::Update() {
  Vector2 v{0.f};
  PointerArea* a = area.Get();
  if (a && a->interactable && a->IsHeld()) {
    // The stick's base is the middle of its rectangle; before the first layout, the press point.
    Vector2 centre = a->PressPosition();
    // A rectangle without width has not been laid out yet; measuring from the press point then
    // makes the stick start at zero.
    if (auto* rect = a->GetComponent<RectTransform>(); rect && rect->ScreenMax().x > rect->ScreenMin().x)
      centre = (rect->ScreenMin() + rect->ScreenMax()) * 0.5f;
    v = StickValue(a->PointerPosition() - centre, radius * kits::UiScale(*a), deadZone);
  }
  // Written every frame, so letting go puts both touch axes back to zero.
  value_ = v;
  // Only a finger on the stick is touch input: the keys and the pad feed the same axes themselves.
  Input::SetAxis(horizontalAxis, InputSource::Touch, v.x);
  Input::SetAxis(verticalAxis, InputSource::Touch, v.y);
  if (knob) {
    Vector2 shown = v;
    // Only the knob follows the other devices; value_ stays what the finger gives. A diagonal of
    // (1, 1) is shortened to about (0.71, 0.71) to keep the knob within its radius.
    if (showOtherDevices && shown == Vector2(0.f)) {
      shown = Vector2(Input::GetAxisRaw(horizontalAxis), Input::GetAxisRaw(verticalAxis));
      if (const float len = glm::length(shown); len > 1.f) shown /= len;
    }
    knob->anchoredPosition = shown * radius;
  }
}

// Rescales the length beyond the dead zone to 0..1 and keeps the direction. With radius 100 and
// dead zone 0.2, an offset of (60, 0) has length 0.6 and gives (0.5, 0); from 100 pixels out the
// length stays 1.
Vector2 TouchJoystick::StickValue(const Vector2& offsetPixels, float radiusPixels, float deadZone) {
  if (radiusPixels <= 0.f) return Vector2(0.f);
  Vector2 d = offsetPixels / radiusPixels;
  const float len = glm::length(d);
  if (len <= deadZone || len == 0.f) return Vector2(0.f);
  const float scaled = std::min(1.f, (len - deadZone) / (1.f - deadZone));
  return d / len * scaled;
}

// ---------------------------------------------------------------------------------------------
// Button

void TouchButton::Awake() {
  if (!area) area = GetComponent<PointerArea>();
  if (PointerArea* a = area.Get(); a && !listening_) {
    a->onPointerDown.AddListener([this] { OnDown(); }, this);
    listening_ = true;
  }
}

// Latches the press, so a tap that starts and ends between two updates still counts as held for
// one Update.
void TouchButton::OnDown() { pressedSinceUpdate_ = true; }

void TouchButton::OnDisable() {
  // A press not yet consumed must not fire when the button is enabled again.
  pressedSinceUpdate_ = false;
  Feed(false);
}

void TouchButton::Update() {
  PointerArea* a = area.Get();
  const bool held = a && a->interactable && ((a->IsHeld() && kits::FingerOn(*a)) || pressedSinceUpdate_);
  // Cleared even when the area is not interactable, so that press is dropped and not delivered
  // later.
  pressedSinceUpdate_ = false;
  Feed(held);
}

void TouchButton::Feed(bool held) {
  held_ = held;
  if (!axisName.empty()) Input::SetAxis(axisName, InputSource::Touch, held ? axisValue : 0.f);
  if (!buttonName.empty()) Input::SetButton(buttonName, InputSource::Touch, held);
  if (key != Key::None) Input::SetKey(key, InputSource::Touch, held);
}

}  // namespace px
