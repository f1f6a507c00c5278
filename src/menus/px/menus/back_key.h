// The back key (Esc, or a game controller's back button) on a screen: it does what the screen's
// back or home control does, when that control can be pressed.
#pragma once

#include "px/component.h"
#include "px/ui.h"

class BackKey : public px::Component {
 public:
  px::Ref<px::Button> control;

  void Update() override;
};
