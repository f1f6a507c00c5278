// Keys that press a screen's controls. The back key (pause or back: Esc, or a game controller's
// back button, as the player bound them) does what the screen's back or home control does; an
// action key (the door) presses its on-screen button. Either only when the control can be pressed;
// the back key only while no dialog is open over its control (px/menus/focus.h).
#pragma once

#include <string>

#include "px/component.h"
#include "px/ui.h"

class BackKey : public px::Component {
 public:
  px::Ref<px::Button> control;
  px::Ref<px::Button> orElse;  // pressed instead while `control` cannot be (one press, one control)

  void Update() override;
};

// On the button's own object, so it works only while the button is shown.
class ActionKey : public px::Component {
 public:
  px::Ref<px::Button> control;
  std::string buttonName;  // the input layer's name, e.g. "Door"

  void Update() override;
};
