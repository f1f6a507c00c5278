/*
 * Lets the player rebind keys and pad buttons, one slot at a time. Choose marks a slot as waiting
 * and starts a capture in Controls; Update polls for the captured press and passes it to Take,
 * which changes the bindings and reports the result in the status text. Show then redraws the
 * captions and colours from the current bindings. waiting_ holds the index of the waiting slot, or
 * -1, and the capture has to be ended along with it.
 */
#include "px/menus/controls_panel.h"

#include <algorithm>
#include <string>

#include "px/game_object.h"
#include "px/input.h"
#include "px/menus/focus.h"

using px::Action;
using px::BindOutcome;
using px::ControlDevice;
using px::Controls;
using px::Input;

namespace {

std::string Quoted(ControlDevice device, int input) {
  return px::InputName(device, input, Controls::CurrentPadType());
}

}  // namespace

void ControlsPanel::Bind(px::BindTable& t) {
  t.Op("Choose", &ControlsPanel::Choose);
  t.Op("RestoreDefaults", &ControlsPanel::RestoreDefaults);
}

void ControlsPanel::OnEnable() {
  keys_ = GetComponentInParent<FocusScope>();
  shownPadType_ = Controls::CurrentPadType();
  Show();
}

void ControlsPanel::OnDisable() {
  // The capture belongs to Controls, not to the panel, so one left running would outlive the
  // closed screen. It is cancelled only if this panel was waiting.
  if (waiting_ >= 0) Controls::CancelCapture();
  waiting_ = -1;
}

// Gives the index of the focused slot, slots.size() for the restore button, and -1 for anything
// else or without a FocusScope. With 20 slots the restore button is 20.
int ControlsPanel::Focus() const {
  const px::Selectable* at = keys_ ? keys_->Focused() : nullptr;
  if (!at) return -1;
  for (std::size_t i = 0; i < slots.size(); ++i)
    if (slots[i].button.Get() == at) return int(i);
  return at == restoreButton.Get() ? int(slots.size()) : -1;
}

void ControlsPanel::Choose(int index) {
  if (index < 0 || index >= int(slots.size())) return;
  // Must be read before StopWaiting, which sets waiting_ to -1.
  const bool again = waiting_ == index;
  StopWaiting();
  if (keys_) keys_->Focus(slots[std::size_t(index)].button.Get());
  if (!again) {  // choosing the waiting slot again gives up on it
    waiting_ = index;
    Controls::BeginCapture();
    const Slot& s = slots[std::size_t(index)];
    const char* what = s.device == ControlDevice::Keyboard ? "Press a key for " : "Press a pad button for ";
    if (status)
      status->SetText(std::string(what) + std::string(px::ActionName(s.action)) +
                      (s.device == ControlDevice::Keyboard ? ": Esc cancels, Backspace clears" : ": Start cancels, Backspace clears"));
  }
  Show();
}

void ControlsPanel::RestoreDefaults() {
  // Ends the wait first; otherwise the next press would still be bound over the restored defaults.
  StopWaiting();
  Controls::RestoreDefaults();
  if (status) status->SetText("Every key and button is back to its default.");
  Show();
}

void ControlsPanel::StopWaiting() {
  if (waiting_ >= 0) Controls::CancelCapture();
  waiting_ = -1;
}

void ControlsPanel::Update() {
  if (waiting_ >= 0) {
    if (auto press = Controls::TakeCaptured()) Take(*press);
    else if (!Controls::Capturing()) Controls::BeginCapture();  // something else ended the wait
    return;  // the press was the rebinding's: no moving about this frame
  }
  // Button names depend on the type of pad, so the captions are redrawn when it changes. During a
  // wait this is put off until the wait is over.
  if (Controls::CurrentPadType() != shownPadType_) {
    shownPadType_ = Controls::CurrentPadType();
    Show();
  }
  // FocusScope moves the focus without telling the panel, so the change is noticed here by
  // comparison.
  if (Focus() != shownFocus_) Show();
}

void ControlsPanel::Take(const px::CapturedInput& press) {
  const Slot& s = slots[std::size_t(waiting_)];
  // Cancel and clear are recognised before the device is compared, so Esc and Backspace also work
  // while a pad slot waits, and Start while a key slot does. It also means that these three cannot
  // be bound from this screen.
  const bool cancel = (press.device == ControlDevice::Keyboard && press.input == int(px::Key::Escape)) ||
                      (press.device == ControlDevice::Pad && press.input == int(px::PadInput::Start));
  const bool clear = press.device == ControlDevice::Keyboard && press.input == int(px::Key::Backspace);
  if (!cancel && !clear && press.device != s.device) {
    Controls::BeginCapture();  // a pad button for a key slot, or the other way: keep waiting
    return;
  }
  const std::string action(px::ActionName(s.action));
  // Reset before Show runs, so the slot shows its input again instead of "...". s still refers to
  // the slot itself and stays usable.
  waiting_ = -1;
  std::string message;
  if (cancel) {
    message = "Nothing changed.";
  } else if (clear) {
    // Works on a copy; the change takes effect only through Set.
    px::ControlBindings b = Controls::Current();
    b.Clear(s.action, s.device, s.slot);
    Controls::Set(b);
    // HasAny looks at the action's slots on this device after the clearing, so "slot cleared"
    // means another one still works it.
    message = action + (b.HasAny(s.action, s.device) ? ": slot cleared."
                        : s.device == ControlDevice::Keyboard ? " now has no key." : " now has no pad button.");
  } else {
    px::ControlBindings b = Controls::Current();
    // Bind edits the copy and reports what happened. Refused and Unchanged skip Set, which
    // discards the copy.
    const px::BindChange change = b.Bind(s.action, s.device, s.slot, press.input);
    const std::string name = Quoted(s.device, press.input);
    const std::string other(px::ActionName(change.other));
    switch (change.outcome) {
      case BindOutcome::Refused:
        message = name + " is the only one " + other + " has: give " + other + " another first.";
        break;
      case BindOutcome::Unchanged:
        message = name + " already works " + action + ".";
        break;
      // The input belonged to another action. A non-zero change.given is the input that action
      // receives in exchange, as in "E now works Jump instead of Door (Door takes F)."
      case BindOutcome::Moved:
        Controls::Set(b);
        message = name + " now works " + action + " instead of " + other +
                  (change.given != 0 ? " (" + other + " takes " + Quoted(s.device, change.given) + ")." : ".");
        break;
      case BindOutcome::Bound:
        Controls::Set(b);
        message = name + " now works " + action + ".";
        break;
    }
  }
  if (status) status->SetText(message);
  Show();
}

void ControlsPanel::Show() {
  const px::ControlBindings& b = Controls::Current();
  const int focus = Focus();
  // Remembered so that Update redraws only when the focus has moved since.
  shownFocus_ = focus;
  for (std::size_t i = 0; i < slots.size(); ++i) {
    const Slot& s = slots[i];
    if (s.caption) {
      s.caption->SetText(int(i) == waiting_ ? std::string("...")
                                            : px::InputName(s.device, b.Get(s.action, s.device, s.slot), shownPadType_));
    }
    if (s.button) {
      if (auto* face = s.button->GetComponent<px::Image>())
        face->color = int(i) == waiting_ ? waitingFace : int(i) == focus ? focusFace : normalFace;
    }
  }
  // The button counts as one past the last slot, matching what Focus returns for it.
  if (restoreButton) {
    if (auto* face = restoreButton->GetComponent<px::Image>())
      face->color = focus == int(slots.size()) ? focusFace : normalFace;
  }
}
