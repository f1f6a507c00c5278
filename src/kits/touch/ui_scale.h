// Window pixels per reference pixel of the on-screen controls, as a canvas that matches width
// and height evenly scales them.
#pragma once

#include <cmath>

#include "px/application.h"
#include "px/ui.h"

namespace px::kits {

inline float UiScale() {
  const float w = float(Screen::Width()) / kReferenceWidth;
  const float h = float(Screen::Height()) / kReferenceHeight;
  if (w <= 0.f || h <= 0.f) return 1.f;
  return std::sqrt(w * h);
}

}  // namespace px::kits
