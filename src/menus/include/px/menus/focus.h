// Moving about a screen with keys or a pad, no pointer needed. Every screen and every dialog
// carries a FocusScope over its controls (the buttons and sliders under its object, but not those
// under a scope inside it). Only the topmost open scope listens: the one on the highest canvas,
// then the innermost, then the one opened last. So the focus stays inside an open dialog, and the
// back key closes the innermost panel first.
//  - The arrows, the D-pad and the left stick move the focus to the nearest control that way on
//    the screen; controls that cannot be pressed (a locked level) are passed over.
//  - On a slider, left and right change its value a tenth of its range.
//  - Enter, Space or the pad's South button presses the focused control.
//  - Esc (the pause key as bound) or the pad's East button presses the scope's back control.
//  - A ring round the focused control shows it by shape, whatever the colours beneath.
// Opening a scope focuses its `first` control; a scope that comes back on top keeps its focus. A
// scroll view round the focused control scrolls to keep it in sight. One press reaches one scope
// (or back key) only, so a press that opens a dialog does not also press inside it.
#pragma once

#include <vector>

#include "px/component.h"
#include "px/math.h"
#include "px/ui.h"

class FocusScope : public px::Component {
 public:
  std::vector<px::Ref<px::Selectable>> first;  // on opening, the first of these that can be pressed, else its first control
  px::Ref<px::Button> back;       // what the back key presses here; unset: the key is left alone

  // The scope that hears the keys now, or null when none is open.
  static FocusScope* Top();
  // Whether the back key may press `control`: no scope is open, or the topmost one holds it.
  static bool Reaches(const px::Component& control);
  // A key press is taken once a frame: the first caller gets true, later ones false.
  static bool TakePress();

  px::Selectable* Focused() const { return focused_.Get(); }
  void Focus(px::Selectable* control, bool scroll = true);  // scroll: bring it into sight
  // The controls that can take the focus now, in the order of the hierarchy.
  std::vector<px::Selectable*> Focusable() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;

 private:
  bool Open() const;
  bool Holds(const px::Component& c) const;
  bool CanFocus(const px::Selectable& s) const;
  void Collect(px::Transform& at, std::vector<px::Selectable*>& out) const;
  void Move(const px::Vector2& direction);
  // Scrolls the view round `now` a step that way; false when there is none or it is at that end.
  bool ScrollOn(px::Selectable& now, const px::Vector2& direction);
  void ShowRing();
  void KeepInSight();
  px::Ref<px::Selectable> focused_;
  px::Ref<px::GameObject> ring_;
  px::Vector2 lastCentre_{0.f, 0.f};  // window pixels: where the focus was, to pick up near it
  bool hadFocus_ = false;
  long openedAt_ = 0;  // the order scopes opened in
};
