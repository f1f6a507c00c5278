// On-screen joystick and buttons feeding the input layer.
#include "px/kits/touch.h"

namespace px {

void TouchJoystick::Awake() {}
void TouchJoystick::OnDisable() {}
void TouchJoystick::Update() {}

void TouchButton::Awake() {}
void TouchButton::OnDisable() {}
void TouchButton::Update() {}
void TouchButton::Feed(bool) {}
void TouchButton::OnDown() {}

}  // namespace px
