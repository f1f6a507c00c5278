// Input layer: sources feed values; Latch() turns them into this frame's held / down / up state
// and moves each smoothed axis towards its raw value.
#include "px/engine/input_state.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "px/engine/engine.h"

namespace px {
namespace engine {
namespace {
constexpr std::size_t Src(InputSource s) { return static_cast<std::size_t>(s); }
}  // namespace

// Finds or creates the axis and marks the tables as touched, so the next Latch cannot take its
// idle path. Writers come through here, while the getters use FindAxis, so polling an unknown name
// adds no entry and wakes nothing.
InputState::Axis& InputState::AxisNamed(std::string_view name) {
  touched_ = true;
  auto it = axes_.find(name);
  if (it == axes_.end()) it = axes_.emplace(std::string(name), Axis{}).first;
  return it->second;
}

InputState::Button& InputState::ButtonNamed(std::string_view name) {
  touched_ = true;
  auto it = buttons_.find(name);
  if (it == buttons_.end()) it = buttons_.emplace(std::string(name), Button{}).first;
  return it->second;
}

const InputState::Axis* InputState::FindAxis(std::string_view name) const {
  auto it = axes_.find(name);
  return it == axes_.end() ? nullptr : &it->second;
}

const InputState::Button* InputState::FindButton(std::string_view name) const {
  auto it = buttons_.find(name);
  return it == buttons_.end() ? nullptr : &it->second;
}

bool InputState::AnySource(const Button& b) {
  return std::any_of(b.source.begin(), b.source.end(), [](bool v) { return v; });
}

// The index is not checked here; Input::SetMouseButton admits only 0 to 2. The press is noted only
// when the feed goes from up to down, so repeated held reports do not count as new presses. The
// old feed must be read before it is overwritten.
void InputState::SetMouseFeed(int button, bool held) {
  if (held && !mouseFeed[std::size_t(button)]) pressedSinceLatch[Src(InputSource::Mouse)] = true;
  mouseFeed[std::size_t(button)] = held;
  NoteChange(mouse[std::size_t(button)], held);
}

// Releases what one source holds and leaves the others' input alone. Table entries change their
// held state only at the next Latch, but touches are not latched, so TouchCount drops to zero at
// once.
void InputState::ClearSource(InputSource s) {
  touched_ = true;
  const auto i = static_cast<std::size_t>(s);
  for (auto& [_, a] : axes_) a.source[i] = 0.f;
  for (auto& [_, b] : buttons_) b.source[i] = false;
  for (auto& k : keys_) k.source[i] = false;
  // Recomputed from the remaining sources after the clearing: a button held by both keyboard and
  // gamepad stays fed when only the keyboard is cleared.
  for (auto& [_, b] : buttons_) b.fed = AnySource(b);
  for (auto& k : keys_) k.fed = AnySource(k);
  if (s == InputSource::Mouse) {
    mouseFeed = {};
    for (auto& m : mouse) m.fed = false;
  }
  if (s == InputSource::Touch) touches.clear();
}

// Counts, per source, the non-zero axes and the held buttons and keys. Latch compares the totals
// with those of the previous frame, so an input that feeds both an axis and a key may count twice
// without harm. Mouse buttons and touches live outside these tables and are added by Latch.
InputState::SourceCounts InputState::TableSources() const {
  SourceCounts active{};
  for (const auto& [_, a] : axes_)
    for (std::size_t i = 0; i < std::size_t(kSources); ++i) active[i] += a.source[i] != 0.f;
  const auto held = [&active](const Button& b) {
    for (std::size_t i = 0; i < std::size_t(kSources); ++i) active[i] += b.source[i];
  };
  for (const auto& [_, b] : buttons_) held(b);
  for (const auto& k : keys_) held(k);
  return active;
}

// Runs the tap first, then picks the device in use, latches the buttons and finally moves the
// axes. Since idle is worked out after the tap has run, table writes made by the tap take effect
// in this same frame.
void InputState::Latch(float dt) {
  if (tap) tap->BeforeLatch(*this);
  // The device in use is the one the player pressed something new on last (a key pressed while
  // another is still held counts); the automated player stands in for whichever it is and
  // changes nothing.
  const bool idle = !touched_ && atRest_;
  // While idle no source value has changed since the last count, so the cached one still holds.
  if (!idle) tableSources_ = TableSources();
  SourceCounts sources = tableSources_;
  sources[Src(InputSource::Mouse)] += int(std::count(mouseFeed.begin(), mouseFeed.end(), true));
  sources[Src(InputSource::Touch)] += int(touches.size());
  for (InputSource s : {InputSource::Keyboard, InputSource::Mouse, InputSource::Gamepad, InputSource::Touch}) {
    const int active = sources[Src(s)];
    // A higher count catches a second key pressed while the first stays down (1 to 2). The flag
    // catches a press already released, where the count is still 0. If several devices qualify in
    // one frame, the last in the loop's list wins.
    if (active > sourceWasActive_[Src(s)] || pressedSinceLatch[Src(s)]) deviceInUse = s;
    pressedSinceLatch[Src(s)] = false;
    sourceWasActive_[Src(s)] = active;
  }
  // A press and release that both came between two frames still shows as held for this frame
  // (and released on the next), so a quick click or tap is never lost; a quick release and
  // press again shows as one released frame. Two presses in one frame (a double tap on a slow
  // frame) show one after the other: down, up, down.
  auto latchOne = [merge = mergePresses](Button& b, bool now) {
    b.previous = b.held;
    if (merge) {
      // With presses merged, a change that would otherwise be invisible shows as the opposite
      // state for one frame. A button that was up, was tapped and is up again reads held now; with
      // no new press, the next latch reads it as up.
      b.held = (b.presses > 0 && now == b.held) ? !now : now;
      b.presses = b.owed = 0;
      b.fedAtLatch = b.fed = now;
      return;
    }
    // Presses not shown yet carry over in owed, and the cap bounds how long the shown state can
    // lag behind the feed. A double tap from rest gives pending 2: held with 1 owed, then up with
    // 1 owed, then held with 0 owed, then whatever the feed says.
    const int pending = std::min(b.owed + b.presses, InputState::kMaxOwedPresses);
    b.presses = 0;
    b.fedAtLatch = now;
    b.fed = now;
    if (pending == 0) {
      b.held = now;
      b.owed = 0;
    } else if (b.previous) {
      b.held = false;  // a frame up first, so the press shows as one
      b.owed = pending;
    } else {
      b.held = true;
      b.owed = pending - 1;
    }
  };
  bool rest = true;
  auto latch = [&](Button& b, bool now) {
    latchOne(b, now);
    // Requiring held to equal previous keeps the latch running for one more frame after a change.
    // Without it the idle path would leave previous stale, and GetButtonDown or GetButtonUp would
    // stay true on later frames.
    rest = rest && b.held == b.previous && b.held == now && b.owed == 0;
  };
  for (std::size_t i = 0; i < mouse.size(); ++i) latch(mouse[i], mouseFeed[i]);
  rest = true;  // the mouse's buttons are latched every time, from their own feed
  if (!idle) {
    for (auto& [_, b] : buttons_) latch(b, AnySource(b));
    for (auto& k : keys_) latch(k, AnySource(k));
  }
  // The delta must be taken before the position is overwritten. Position and scroll are handled
  // ahead of the idle return because their setters do not mark the tables as touched.
  mouseDelta = mouseFeedPosition - mousePosition;
  mousePosition = mouseFeedPosition;
  scroll = scrollFeed;
  // AddMouseScroll adds up between latches, so emptying the feed makes each amount show for one
  // frame only.
  scrollFeed = Vector2(0.f);
  if (idle) return;
  for (auto& [_, a] : axes_) {
    float sum = 0.f;
    for (float v : a.source) sum += v;
    // Sources add up before the clamp: keyboard 1 with gamepad 0.5 gives 1, while keyboard 1 with
    // gamepad -1 cancels to 0.
    a.raw = std::clamp(sum, -1.f, 1.f);
    if (a.raw == 0.f) {
      a.smoothed = mathf::MoveTowards(a.smoothed, 0.f, a.gravity * dt);
    } else {
      // A negative product means the stick or key now points the other way. From 0.8 with raw -1,
      // a snapping axis starts from 0 instead of first travelling back through 0.8.
      if (a.snap && a.smoothed * a.raw < 0.f) a.smoothed = 0.f;
      a.smoothed = mathf::MoveTowards(a.smoothed, a.raw, a.sensitivity * dt);
    }
    // An axis still easing towards its raw value keeps the latch awake even when nobody writes to
    // it.
    rest = rest && a.smoothed == a.raw;
  }
  touched_ = false;
  atRest_ = rest;
}

}  // namespace engine

namespace {
engine::InputState& In() { return engine::Engine::Current().input(); }
using engine::Src;
}  // namespace

float Input::GetAxis(std::string_view name) {
  const auto* a = In().FindAxis(name);
  return a ? a->smoothed : 0.f;
}
float Input::GetAxisRaw(std::string_view name) {
  const auto* a = In().FindAxis(name);
  return a ? a->raw : 0.f;
}
bool Input::GetButton(std::string_view name) {
  const auto* b = In().FindButton(name);
  return b && b->held;
}
// True for the one latched frame in which the button went down, however often it is asked in that
// frame.
bool Input::GetButtonDown(std::string_view name) {
  const auto* b = In().FindButton(name);
  return b && b->held && !b->previous;
}
bool Input::GetButtonUp(std::string_view name) {
  const auto* b = In().FindButton(name);
  return b && !b->held && b->previous;
}
bool Input::GetKey(Key key) { return std::as_const(In()).KeyState(key).held; }
bool Input::GetKeyDown(Key key) {
  const auto& k = std::as_const(In()).KeyState(key);
  return k.held && !k.previous;
}
bool Input::GetKeyUp(Key key) {
  const auto& k = std::as_const(In()).KeyState(key);
  return !k.held && k.previous;
}
// Looks at the key table only, skipping value 0; mouse buttons and named buttons do not count.
bool Input::AnyKey() {
  for (int k = 1; k < static_cast<int>(Key::Count); ++k)
    if (std::as_const(In()).KeyState(static_cast<Key>(k)).held) return true;
  return false;
}
bool Input::GetMouseButton(int b) { return b >= 0 && b < 3 && In().mouse[std::size_t(b)].held; }
bool Input::GetMouseButtonDown(int b) {
  return b >= 0 && b < 3 && In().mouse[std::size_t(b)].held && !In().mouse[std::size_t(b)].previous;
}
bool Input::GetMouseButtonUp(int b) {
  return b >= 0 && b < 3 && !In().mouse[std::size_t(b)].held && In().mouse[std::size_t(b)].previous;
}
Vector2 Input::MousePosition() { return In().mousePosition; }
Vector2 Input::MouseDelta() { return In().mouseDelta; }
Vector2 Input::MouseScrollDelta() { return In().scroll; }
int Input::TouchCount() { return static_cast<int>(In().touches.size()); }
Touch Input::GetTouch(int index) {
  const auto& t = In().touches;
  if (index < 0 || index >= static_cast<int>(t.size())) return {};
  return t[std::size_t(index)];
}
Vector3 Input::Acceleration() { return In().acceleration; }

void Input::SetAxis(std::string_view name, InputSource source, float value) {
  In().AxisNamed(name).source[Src(source)] = value;
}
void Input::SetButton(std::string_view name, InputSource source, bool held) {
  auto& b = In().ButtonNamed(name);
  // Compared with the same source's old value, so it must come before the assignment below.
  if (held && !b.source[Src(source)]) In().pressedSinceLatch[Src(source)] = true;
  b.source[Src(source)] = held;
  engine::InputState::NoteChange(b, engine::InputState::AnySource(b));
}
void Input::SetKey(Key key, InputSource source, bool held) {
  if (key == Key::None || key == Key::Count) return;
  auto& k = In().KeyState(key);
  if (held && !k.source[Src(source)]) In().pressedSinceLatch[Src(source)] = true;
  k.source[Src(source)] = held;
  engine::InputState::NoteChange(k, engine::InputState::AnySource(k));
}
void Input::SetMouseButton(int button, bool held) {
  if (button >= 0 && button < 3) In().SetMouseFeed(button, held);
}
void Input::SetMousePosition(const Vector2& p) { In().mouseFeedPosition = p; }
void Input::AddMouseScroll(const Vector2& d) { In().scrollFeed += d; }
void Input::SetTouches(const Touch* touches, int count) {
  // A negative count becomes an empty range, which clears the touches.
  In().touches.assign(touches, touches + std::max(0, count));
}
void Input::SetAcceleration(const Vector3& a) { In().acceleration = a; }
void Input::ClearSource(InputSource source) { In().ClearSource(source); }
bool Input::PointerTakenByUI() { return In().pointerTakenByUI; }
InputSource Input::DeviceInUse() { return In().deviceInUse; }
void Input::SetPointerTakenByUI(bool taken) { In().pointerTakenByUI = taken; }
void Input::ConfigureAxis(std::string_view name, float sensitivity, float gravity, bool snap) {
  auto& a = In().AxisNamed(name);
  a.sensitivity = sensitivity;
  a.gravity = gravity;
  a.snap = snap;
}

}  // namespace px
