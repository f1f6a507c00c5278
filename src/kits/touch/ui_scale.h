// On-screen controls' helpers: window pixels per reference pixel (the canvas's scale), and
// whether a hold control's finger is still on it.
#pragma once

#include "px/component.h"
#include "px/ui.h"

namespace px::kits {

inline float UiScale(const Component& control) {
  const Canvas* canvas = control.GetComponentInParent<Canvas>();
  return canvas ? canvas->ScaleFactor() : 1.f;
}

// A hold control (a button, a pedal) counts as held while its finger is on it: a finger that
// slides off lets it go, and sliding back takes it again. Before the first layout, held.
inline bool FingerOn(const PointerArea& area) {
  const RectTransform* rect = area.GetComponent<RectTransform>();
  if (!rect || !(rect->ScreenMax().x > rect->ScreenMin().x)) return true;
  const Vector2 at = area.PointerPosition(), min = rect->ScreenMin(), max = rect->ScreenMax();
  return at.x >= min.x && at.x <= max.x && at.y >= min.y && at.y <= max.y;
}

}  // namespace px::kits
