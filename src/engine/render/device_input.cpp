// Keyboards and pads (the desktop's and the browser's) through the player's bindings onto the
// input layer's names.
#include "px/render/device_input.h"

#include <algorithm>
#include <iterator>

#include "px/input.h"

namespace px::render {
namespace {

// Turns raw keyboard, mouse, pad and touch state into the axes, buttons and keys the game reads
// through Input. Keyboard and pad both pass through the bindings into one push per action, and a
// shared step turns those pushes into names; menu moves skip the bindings. Several pads can first
// be merged into one PadState of the kind the pad feed reads. Touches live in slots across frames:
// BeginFrame ages them, finger events change them, and Feed hands them over, so each frame calls
// them in that order.
constexpr int kKeyCount = int(Key::Count);
constexpr int kActionCount = int(Action::Count);

// Keys whose names the game reads as actions (Key::P is the sprint key, whichever key works it);
// the physical keys of those letters reach the game only through the bindings.
constexpr Key kActionKeys[] = {Key::W, Key::A, Key::S, Key::D, Key::P, Key::E, Key::R,
                               Key::U, Key::I, Key::L, Key::Escape};

// How far each action is pushed (0..1), then the names the game reads, for one source.
void FeedActions(const std::array<float, kActionCount>& push, InputSource source) {
  auto at = [&](Action a) { return push[std::size_t(a)]; };
  // Keys and buttons are on or off, so an analogue push counts as held from kPadPressed up, the
  // threshold MergePad also uses.
  auto on = [&](Action a) { return at(a) >= kPadPressed; };
  // Opposite pushes cancel: right at 0.75 with left at 0.25 gives 0.5, and both at full give 0.
  Input::SetAxis("Horizontal", source, at(Action::MoveRight) - at(Action::MoveLeft));
  Input::SetAxis("Vertical", source, at(Action::MoveAhead) - at(Action::MoveBack));
  Input::SetKey(Key::W, source, on(Action::MoveAhead));
  Input::SetKey(Key::S, source, on(Action::MoveBack));
  Input::SetKey(Key::A, source, on(Action::MoveLeft));
  Input::SetKey(Key::D, source, on(Action::MoveRight));
  Input::SetButton("Jump", source, on(Action::Jump));
  // Jump goes out as a button and as an axis; the axis is 0 or 1 even for a half-pulled trigger.
  Input::SetAxis("Jump", source, on(Action::Jump) ? 1.f : 0.f);
  Input::SetKey(Key::P, source, on(Action::Sprint));
  Input::SetKey(Key::E, source, on(Action::Slow));
  Input::SetKey(Key::R, source, on(Action::WalkRun));
  Input::SetButton("Door", source, on(Action::Door));
  Input::SetKey(Key::U, source, on(Action::Climb));
  Input::SetKey(Key::I, source, on(Action::Descend));
  Input::SetKey(Key::L, source, on(Action::Boost));
  Input::SetAxis("Throttle", source, at(Action::Accelerate) - at(Action::Brake));
  Input::SetAxis("Steer", source, at(Action::SteerRight) - at(Action::SteerLeft));
  Input::SetButton("Handbrake", source, on(Action::Handbrake));
  Input::SetKey(Key::Escape, source, on(Action::Pause));
}

// Menus move the same way whatever the bindings: arrows, Enter and Esc; the pad's D-pad and left
// stick, South and East.
struct MenuMoves {
  // Both callers fill this by position, so reordering the fields would silently swap the moves.
  bool up, down, left, right, submit, cancel;
};
void FeedMenu(const MenuMoves& m, InputSource source) {
  Input::SetButton("UiUp", source, m.up);
  Input::SetButton("UiDown", source, m.down);
  Input::SetButton("UiLeft", source, m.left);
  Input::SetButton("UiRight", source, m.right);
  Input::SetButton("UiSubmit", source, m.submit);
  Input::SetButton("UiCancel", source, m.cancel);
}

}  // namespace

void FeedKeys(std::array<bool, std::size_t(Key::Count)> down) {
  // Without this, a set entry at index 0 would push every action that has an empty slot.
  down[0] = false;  // Key::None, which every empty slot holds
  constexpr InputSource kKeys = InputSource::Keyboard;
  // Names in kActionKeys are left to FeedActions, so each key is written once per call. A key
  // added there must be added to that list too.
  for (int k = 1; k < kKeyCount; ++k)
    if (std::find(std::begin(kActionKeys), std::end(kActionKeys), Key(k)) == std::end(kActionKeys))
      Input::SetKey(Key(k), kKeys, down[std::size_t(k)]);

  const ControlBindings& bindings = Controls::Current();
  std::array<float, kActionCount> push{};
  for (int a = 0; a < kActionCount; ++a)
    for (int s = 0; s < ControlBindings::kSlots; ++s)
      if (down[std::size_t(bindings.Get(Action(a), ControlDevice::Keyboard, s))]) push[std::size_t(a)] = 1.f;
  FeedActions(push, kKeys);
  auto key = [&](Key k) { return down[std::size_t(k)]; };
  // Read from the physical keys, so Esc still cancels a menu when Pause is bound elsewhere.
  FeedMenu({key(Key::UpArrow), key(Key::DownArrow), key(Key::LeftArrow), key(Key::RightArrow),
            key(Key::Return) || key(Key::Space), key(Key::Escape)},
           kKeys);
}

void FeedMouseLook(const Vector2& motion, bool dragging) {
  constexpr float kPerPixel = 0.1f;
  // A drag of 4 pixels gives 0.4, and 10 or more give the full 1. Zero is written when not
  // dragging, so the last motion does not linger.
  Input::SetAxis("Mouse X", InputSource::Mouse, dragging ? std::clamp(motion.x * kPerPixel, -1.f, 1.f) : 0.f);
  Input::SetAxis("Mouse Y", InputSource::Mouse, dragging ? std::clamp(motion.y * kPerPixel, -1.f, 1.f) : 0.f);
}

void FeedGamepad(const PadState& pad) {
  constexpr InputSource kPad = InputSource::Gamepad;
  // MergePad adds the sticks of all pads, so two at 0.8 arrive here as 1.6 and need the clamp.
  Input::SetAxis("Mouse X", kPad, std::clamp(pad.rightStick.x, -1.f, 1.f));
  Input::SetAxis("Mouse Y", kPad, std::clamp(pad.rightStick.y, -1.f, 1.f));
  const ControlBindings& bindings = Controls::Current();
  std::array<float, kActionCount> push{};
  for (int a = 0; a < kActionCount; ++a) {
    for (int s = 0; s < ControlBindings::kSlots; ++s) {
      const int input = bindings.Get(Action(a), ControlDevice::Pad, s);
      // Input 0 is an empty slot. The strongest slot wins rather than the sum: two slots at 0.6
      // push 0.6.
      if (input != 0) push[std::size_t(a)] = std::max(push[std::size_t(a)], std::clamp(pad.value[std::size_t(input)], 0.f, 1.f));
    }
  }
  FeedActions(push, kPad);
  auto on = [&](PadInput a, PadInput b) { return std::max(pad[a], pad[b]) >= kPadPressed; };
  FeedMenu({on(PadInput::DpadUp, PadInput::LeftStickUp), on(PadInput::DpadDown, PadInput::LeftStickDown),
            on(PadInput::DpadLeft, PadInput::LeftStickLeft), on(PadInput::DpadRight, PadInput::LeftStickRight),
            pad[PadInput::South] >= kPadPressed, pad[PadInput::East] >= kPadPressed},
           kPad);
}

// Called once per pad with the same all, which must start the frame zeroed because values are only
// raised or added to.
void MergePad(PadTrack& pad, const PadState& now, PadType type, PadState& all) {
  for (int i = 1; i < int(PadInput::Count); ++i) {
    const auto in = std::size_t(i);
    const bool held = now.value[in] >= kPadPressed;
    // A press: the pad in use is this one (its button names show), and a rebinding may take it.
    if (held && pad.last.value[in] < kPadPressed) {
      Controls::SetPadType(type);
      if (Controls::Capturing()) {
        Controls::OfferPress(ControlDevice::Pad, i);
        // The press given to a rebinding stays out of the merged state until it is let go, so it
        // does not also work its action.
        pad.taken[in] = true;
      }
    }
    if (!held) pad.taken[in] = false;
    if (!pad.taken[in]) all.value[in] = std::max(all.value[in], now.value[in]);
  }
  all.rightStick += now.rightStick;
  // Stored after the loop, which needs the previous values to tell a new press from a held one.
  pad.last = now;
}

void TouchTracker::BeginFrame() {
  // Ended and canceled touches have been fed once by now, so their slots can go.
  std::erase_if(slots_, [](const Slot& t) {
    return t.touch.phase == Touch::Phase::Ended || t.touch.phase == Touch::Phase::Canceled;
  });
  for (auto& t : slots_) {
    t.touch.phase = t.endsNextFrame ? Touch::Phase::Ended : Touch::Phase::Stationary;
    // Move and Up add to the delta, so it must start each frame at zero.
    t.touch.deltaPosition = Vector2(0.f);
  }
}

// The pointer is into slots_, so it must not be kept across a Down or BeginFrame.
TouchTracker::Slot* TouchTracker::Find(std::int64_t finger) {
  auto it = std::find_if(slots_.begin(), slots_.end(), [&](const Slot& t) { return t.finger == finger; });
  return it == slots_.end() ? nullptr : &*it;
}

void TouchTracker::Down(std::int64_t finger, const Vector2& position) {
  if (Find(finger)) return;
  Touch t;
  t.fingerId = nextId_++;
  t.position = position;
  t.phase = Touch::Phase::Began;
  slots_.push_back({finger, t});
}

void TouchTracker::Move(std::int64_t finger, const Vector2& position) {
  Slot* s = Find(finger);
  if (!s) return;
  // Several moves in one frame add up: from 10 to 13 and then 18 gives 8.
  s->touch.deltaPosition += position - s->touch.position;
  s->touch.position = position;
  // Began is kept for the whole first frame, so the game sees the touch start.
  if (s->touch.phase != Touch::Phase::Began) s->touch.phase = Touch::Phase::Moved;
}

void TouchTracker::Up(std::int64_t finger, const Vector2& position, bool canceled) {
  Slot* s = Find(finger);
  if (!s) return;
  s->touch.deltaPosition += position - s->touch.position;
  s->touch.position = position;
  // A tap shorter than a frame is fed as Began now, as Ended next frame, and is then removed.
  if (s->touch.phase == Touch::Phase::Began) s->endsNextFrame = true;
  else s->touch.phase = canceled ? Touch::Phase::Canceled : Touch::Phase::Ended;
}

void TouchTracker::Feed() {
  feed_.clear();
  for (const auto& t : slots_) feed_.push_back(t.touch);
  Input::SetTouches(feed_.data(), static_cast<int>(feed_.size()));
  // Ids restart at 0 only when no touch is left, so two live touches cannot share one.
  if (slots_.empty()) nextId_ = 0;
}

}  // namespace px::render
