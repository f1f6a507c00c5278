// The settings' controls panel: every action with its two keys and two pad buttons. Choosing a
// slot (click, or Enter / the pad's South button on the focused one) waits for the next key or
// pad press and binds it by the rules of px/controls.h; Esc or the pad's Start cancels, Backspace
// clears the slot. "Restore defaults" puts every binding back. The arrows, the D-pad and the left
// stick move the focus, and the scroll view follows it.
#pragma once

#include <vector>

#include "px/binding.h"
#include "px/component.h"
#include "px/controls.h"
#include "px/ui.h"

class ControlsPanel : public px::Component {
 public:
  struct Slot {
    px::Ref<px::Button> button;
    px::Ref<px::Text> caption;
    px::Action action = px::Action::Count;
    px::ControlDevice device = px::ControlDevice::Keyboard;
    int slot = 0;
  };
  static constexpr int kColumns = 4;  // two keys, then two pad buttons

  std::vector<Slot> slots;  // row by row, in the order of px::Action
  px::Ref<px::Button> restoreButton;
  px::Ref<px::Text> status;          // what the panel waits for, or what the last change did
  px::Ref<px::ScrollRect> scroll;    // optional: kept on the focused row
  px::Ref<px::RectTransform> focusFrame;  // a ring drawn round the focused control, so focus shows by shape too
  px::Color normalFace{1.f, 1.f, 1.f, 1.f};
  px::Color focusFace{0.36f, 0.65f, 0.93f, 1.f};
  px::Color waitingFace{0.98f, 0.66f, 0.12f, 1.f};

  static void Bind(px::BindTable& t);
  void Choose(int index);  // a slot's index in `slots`
  void RestoreDefaults();

  int Focus() const { return focus_; }      // -1: none; slots.size(): the restore button
  int Waiting() const { return waiting_; }  // the slot waiting for a press, or -1

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void Show();
  void Navigate();
  void Take(const px::CapturedInput& press);
  void StopWaiting();
  void KeepFocusInSight();
  int focus_ = -1;
  int waiting_ = -1;
  px::PadType shownPadType_ = px::PadType::Generic;
};
