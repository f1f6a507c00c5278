#include "px/menus/controls_panel.h"

#include <algorithm>
#include <string>

#include "px/game_object.h"
#include "px/input.h"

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
  shownPadType_ = Controls::CurrentPadType();
  Show();
}

void ControlsPanel::OnDisable() {
  if (waiting_ >= 0) Controls::CancelCapture();
  waiting_ = -1;
  focus_ = -1;
}

void ControlsPanel::Choose(int index) {
  if (index < 0 || index >= int(slots.size())) return;
  const bool again = waiting_ == index;
  StopWaiting();
  focus_ = index;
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
  if (Controls::CurrentPadType() != shownPadType_) {
    shownPadType_ = Controls::CurrentPadType();
    Show();
  }
  Navigate();
}

void ControlsPanel::Take(const px::CapturedInput& press) {
  const Slot& s = slots[std::size_t(waiting_)];
  const bool cancel = (press.device == ControlDevice::Keyboard && press.input == int(px::Key::Escape)) ||
                      (press.device == ControlDevice::Pad && press.input == int(px::PadInput::Start));
  const bool clear = press.device == ControlDevice::Keyboard && press.input == int(px::Key::Backspace);
  if (!cancel && !clear && press.device != s.device) {
    Controls::BeginCapture();  // a pad button for a key slot, or the other way: keep waiting
    return;
  }
  const std::string action(px::ActionName(s.action));
  waiting_ = -1;
  std::string message;
  if (cancel) {
    message = "Nothing changed.";
  } else if (clear) {
    px::ControlBindings b = Controls::Current();
    b.Clear(s.action, s.device, s.slot);
    Controls::Set(b);
    message = action + (b.HasAny(s.action, s.device) ? ": slot cleared."
                        : s.device == ControlDevice::Keyboard ? " now has no key." : " now has no pad button.");
  } else {
    px::ControlBindings b = Controls::Current();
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

void ControlsPanel::Navigate() {
  const int count = int(slots.size());
  if (count == 0) return;
  const int restore = count;
  int next = focus_;
  if (Input::GetButtonDown("UiDown")) {
    next = focus_ < 0 || focus_ == restore ? 0 : std::min(focus_ + kColumns, count - 1);
  } else if (Input::GetButtonDown("UiUp")) {
    next = focus_ < 0 ? 0 : focus_ == restore ? restore : focus_ < kColumns ? restore : focus_ - kColumns;
  } else if (Input::GetButtonDown("UiRight")) {
    next = focus_ < 0 ? 0 : focus_ == restore ? restore : (focus_ % kColumns == kColumns - 1 ? focus_ : focus_ + 1);
  } else if (Input::GetButtonDown("UiLeft")) {
    next = focus_ < 0 ? 0 : focus_ == restore ? restore : (focus_ % kColumns == 0 ? focus_ : focus_ - 1);
  } else if (Input::GetButtonDown("UiSubmit") && focus_ >= 0) {
    if (focus_ == restore) RestoreDefaults();
    else Choose(focus_);
    return;
  }
  if (next != focus_) {
    focus_ = next;
    Show();
    KeepFocusInSight();
  }
}

void ControlsPanel::Show() {
  const px::ControlBindings& b = Controls::Current();
  for (std::size_t i = 0; i < slots.size(); ++i) {
    const Slot& s = slots[i];
    if (s.caption) {
      s.caption->SetText(int(i) == waiting_ ? std::string("...")
                                            : px::InputName(s.device, b.Get(s.action, s.device, s.slot), shownPadType_));
    }
    if (s.button) {
      if (auto* face = s.button->GetComponent<px::Image>())
        face->color = int(i) == waiting_ ? waitingFace : int(i) == focus_ ? focusFace : normalFace;
    }
  }
  if (restoreButton) {
    if (auto* face = restoreButton->GetComponent<px::Image>())
      face->color = focus_ == int(slots.size()) ? focusFace : normalFace;
  }
  if (focusFrame) {
    px::Button* target = focus_ < 0 ? nullptr : focus_ == int(slots.size()) ? restoreButton.Get() : slots[std::size_t(focus_)].button.Get();
    auto* rect = target ? target->GetComponent<px::RectTransform>() : nullptr;
    focusFrame->gameObject().SetActive(rect != nullptr);
    if (rect) {
      constexpr float kRing = 5.f;  // reference pixels round the control
      focusFrame->anchorMin = rect->anchorMin;
      focusFrame->anchorMax = rect->anchorMax;
      focusFrame->pivot = rect->pivot;
      focusFrame->anchoredPosition = rect->anchoredPosition + (rect->pivot - px::Vector2(0.5f)) * (2.f * kRing);
      focusFrame->sizeDelta = rect->sizeDelta + px::Vector2(2.f * kRing);
    }
  }
}

// Scrolls just enough that the focused row shows inside the scroll view.
void ControlsPanel::KeepFocusInSight() {
  if (!scroll || !scroll->content) return;
  px::Button* target = focus_ == int(slots.size()) ? restoreButton.Get() : slots[std::size_t(focus_)].button.Get();
  if (!target) return;
  auto* rect = target->GetComponent<px::RectTransform>();
  auto* view = scroll->viewport ? scroll->viewport.Get() : scroll->GetComponent<px::RectTransform>();
  if (!rect || !view) return;
  const float contentHeight = scroll->content->ScreenMax().y - scroll->content->ScreenMin().y;
  const float viewHeight = view->ScreenMax().y - view->ScreenMin().y;
  const float travel = contentHeight - viewHeight;
  if (travel <= 0.f) return;
  const float margin = 0.25f * (rect->ScreenMax().y - rect->ScreenMin().y);
  float shift = 0.f;  // window pixels the content must move up (+) or down (-)
  if (rect->ScreenMin().y - margin < view->ScreenMin().y) shift = view->ScreenMin().y - (rect->ScreenMin().y - margin);
  else if (rect->ScreenMax().y + margin > view->ScreenMax().y) shift = view->ScreenMax().y - (rect->ScreenMax().y + margin);
  if (shift == 0.f) return;
  // Position 1 shows the top of the content; moving the content up shows what lies lower.
  scroll->SetVerticalNormalizedPosition(std::clamp(scroll->VerticalNormalizedPosition() - shift / travel, 0.f, 1.f));
}
