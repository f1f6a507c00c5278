// Window pixels per reference pixel of an on-screen control: its canvas's scale.
#pragma once

#include "px/component.h"
#include "px/ui.h"

namespace px::kits {

inline float UiScale(const Component& control) {
  const Canvas* canvas = control.GetComponentInParent<Canvas>();
  return canvas ? canvas->ScaleFactor() : 1.f;
}

}  // namespace px::kits
