// The desktop's devices as the input layer's names, through the player's bindings (px/controls.h):
// keys and pad inputs work actions, and actions feed the names the game reads. Kept apart from the
// window so the mapping can be checked without one.
#pragma once

#include <array>
#include <cstdint>

#include "px/controls.h"
#include "px/input.h"
#include "px/math.h"

namespace px::render {

// The game's name for an SDL scancode (Key::None for keys it has no name for).
Key KeyForScancode(int scancode);

// The keyboard this frame, as held flags indexed by SDL scancode (`count` of them).
void FeedKeyboard(const std::uint8_t* held, int count);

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

// Where an input counts as pressed, for buttons worked by sticks and triggers.
inline constexpr float kPadPressed = 0.5f;

}  // namespace px::render
