// The desktop's devices as the input layer's names: the default keyboard mapping, mouse look
// and game controllers. Kept apart from the window so the mapping can be checked without one.
#pragma once

#include <cstdint>

#include "px/math.h"

namespace px::render {

// The keyboard this frame, as held flags indexed by SDL scancode (`count` of them).
void FeedKeyboard(const std::uint8_t* held, int count);

// Pointer motion in window pixels this frame (+Y up); it turns the view only while dragging.
void FeedMouseLook(const Vector2& motion, bool dragging);

// Every connected controller together, sticks already past their dead zones (+Y up).
struct PadState {
  Vector2 leftStick{0.f};
  Vector2 rightStick{0.f};
  bool jump = false;     // A
  bool back = false;     // B, Back
  bool walk = false;     // X: walk / run
  bool boost = false;    // Y
  bool slow = false;     // left shoulder
  bool sprint = false;   // right shoulder, left stick press
  bool climb = false;    // right trigger
  bool descend = false;  // left trigger
};
void FeedGamepad(const PadState& pad);

}  // namespace px::render
