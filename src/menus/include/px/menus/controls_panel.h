// The settings' controls panel: every action with its two keys and two pad buttons. Choosing a
// slot (click, or Enter / the pad's South button on the focused one) waits for the next key or
// pad press and binds it by the rules of px/controls.h; Esc or the pad's Start cancels, Backspace
// clears the slot. "Restore defaults" puts every binding back. The settings' FocusScope moves the
// focus over the slots like any other controls; the focused slot shows in `focusFace` too.
#pragma once

#include <vector>

#include "px/binding.h"
#include "px/component.h"
#include "px/controls.h"
#include "px/menus/focus.h"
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
  px::Color normalFace{1.f, 1.f, 1.f, 1.f};
  px::Color focusFace{0.36f, 0.65f, 0.93f, 1.f};
  px::Color waitingFace{0.98f, 0.66f, 0.12f, 1.f};

  static void Bind(px::BindTable& t);
  void Choose(int index);  // a slot's index in `slots`
  void RestoreDefaults();

  int Focus() const;                        // -1: none; slots.size(): the restore button
  int Waiting() const { return waiting_; }  // the slot waiting for a press, or -1

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void Show();
  void Take(const px::CapturedInput& press);
  void StopWaiting();
  int shownFocus_ = -1;
  px::Ref<FocusScope> keys_;  // the settings' scope, which moves the focus
  int waiting_ = -1;
  px::PadType shownPadType_ = px::PadType::Generic;
};
