// What a player sees of the screen now, as the UI lays it out at the current window size: the
// controls on show and the faults of their layout. Shared by every test that checks a screen.
#pragma once

#include <string>
#include <vector>

#include "px/math.h"
#include "px/ui.h"

namespace px::test {

// A control (button, slider, press area) a player can see and reach: laid out, not clipped away
// by its scroll view, and on top at some point of its rectangle. Window pixels, bottom-left.
struct ShownControl {
  std::string name;
  const Component* control = nullptr;
  Vector2 min{0.f}, max{0.f};          // its rectangle, cut to the scroll views around it
  Vector2 seenMin{0.f}, seenMax{0.f};  // and to the window
};

// Lays the screen out afresh and lists its shown controls.
std::vector<ShownControl> ShownControls();

// The layout's faults, one line each: a shown control that reaches past the window's edge, two
// shown controls that overlap (a control inside another is not counted), a shown control partly
// under something drawn over it, a control wholly under a panel that leaves its own panel in
// view (a dialog's cover, or a panel over the one it sits on, hides it on purpose), a control
// that takes presses with nothing of it drawn, a shown text whose letters leave the window.
std::vector<std::string> LayoutFaults();
// The same with every scroll view on show moved from one end to the other in turn, so that
// what lies beyond the view is checked too; each scroll view is put back where it was.
std::vector<std::string> LayoutFaultsAtEveryScroll();

// Window sizes of the shapes every screen is checked at: 16:9, 4:3 (a tablet), 21:9 and a
// 19.5:9 phone held sideways (844x390 CSS pixels, as the browser build lays it out).
struct WindowShape {
  const char* name;
  int width, height;
};
inline constexpr WindowShape kWindowShapes[] = {{"16:9", 1280, 720}, {"4:3", 960, 720}, {"21:9", 1680, 720},
                                                {"19.5:9 phone", 844, 390}};

}  // namespace px::test
