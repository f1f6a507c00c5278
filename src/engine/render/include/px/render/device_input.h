// The desktop's devices as the input layer's names, through the player's bindings (px/controls.h):
// keys and pad inputs work actions, and actions feed the names the game reads. Kept apart from the
// window so the mapping can be checked without one.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "px/controls.h"
#include "px/input.h"
#include "px/math.h"

namespace px::render {

// The game's name for an SDL scancode (Key::None for keys it has no name for).
Key KeyForScancode(int scancode);

// The keyboard this frame, as held flags indexed by SDL scancode (`count` of them).
void FeedKeyboard(const std::uint8_t* held, int count);
// The keyboard this frame, as held flags indexed by the game's keys (the browser's keys arrive so).
void FeedKeys(std::array<bool, std::size_t(Key::Count)> down);

// Pointer motion in window pixels this frame (+Y up); it turns the view only while dragging.
void FeedMouseLook(const Vector2& motion, bool dragging);

// Every connected controller together: how far each input is pushed (0..1; sticks past their
// dead zones, each direction its own input) and the right stick, which always looks (+Y up).
struct PadState {
  std::array<float, std::size_t(PadInput::Count)> value{};
  Vector2 rightStick{0.f};

  float& operator[](PadInput input) { return value[std::size_t(input)]; }
  float operator[](PadInput input) const { return value[std::size_t(input)]; }
};
void FeedGamepad(const PadState& pad);

// One pad's part of a frame's pads, for any back end: a press shows this pad's button names and
// may go to a rebinding (then it is unseen until let go); what it holds adds into `all`.
struct PadTrack {
  PadState last;  // the previous frame's, to tell presses
  std::array<bool, std::size_t(PadInput::Count)> taken{};  // pressed for a rebinding
};
void MergePad(PadTrack& pad, const PadState& now, PadType type, PadState& all);

// Fingers on the screen as the input layer's touches, for any back end's touch events. Each
// finger keeps one id from down to up; a tap that comes and goes between two frames is seen down
// for one frame first; a finger that lifted is gone the frame after.
class TouchTracker {
 public:
  // Before the frame's events: ended touches go, the rest hold still unless they move.
  void BeginFrame();
  // `finger` is the device's id for the finger; positions in window pixels, +Y up.
  void Down(std::int64_t finger, const Vector2& position);
  void Move(std::int64_t finger, const Vector2& position);
  void Up(std::int64_t finger, const Vector2& position, bool canceled = false);
  // After the frame's events: hands this frame's touches to the input layer.
  void Feed();
  bool Empty() const { return slots_.empty(); }

 private:
  struct Slot {
    std::int64_t finger;
    Touch touch;
    bool endsNextFrame = false;  // lifted in the frame it came down: a tap, shown down first
  };
  Slot* Find(std::int64_t finger);

  std::vector<Slot> slots_;
  std::vector<Touch> feed_;
  int nextId_ = 0;
};

// Where an input counts as pressed, for buttons worked by sticks and triggers.
inline constexpr float kPadPressed = 0.5f;

}  // namespace px::render
