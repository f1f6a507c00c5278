// The default desktop mapping onto the input layer's names.
#include "px/render/device_input.h"

#include <SDL_scancode.h>

#include <algorithm>
#include <iterator>

#include "px/input.h"

namespace px::render {
namespace {

struct KeyMap {
  SDL_Scancode scancode;
  Key key;
};

constexpr KeyMap kNamedKeys[] = {
    {SDL_SCANCODE_SPACE, Key::Space},         {SDL_SCANCODE_RETURN, Key::Return},
    {SDL_SCANCODE_ESCAPE, Key::Escape},       {SDL_SCANCODE_TAB, Key::Tab},
    {SDL_SCANCODE_BACKSPACE, Key::Backspace}, {SDL_SCANCODE_LSHIFT, Key::LeftShift},
    {SDL_SCANCODE_RSHIFT, Key::RightShift},   {SDL_SCANCODE_LCTRL, Key::LeftControl},
    {SDL_SCANCODE_RCTRL, Key::RightControl},  {SDL_SCANCODE_LALT, Key::LeftAlt},
    {SDL_SCANCODE_RALT, Key::RightAlt},       {SDL_SCANCODE_UP, Key::UpArrow},
    {SDL_SCANCODE_DOWN, Key::DownArrow},      {SDL_SCANCODE_LEFT, Key::LeftArrow},
    {SDL_SCANCODE_RIGHT, Key::RightArrow},    {SDL_SCANCODE_0, Key::Alpha0},
};

}  // namespace

void FeedKeyboard(const std::uint8_t* held, int count) {
  auto down = [&](SDL_Scancode s) { return int(s) < count && held[s] != 0; };
  constexpr InputSource kKeys = InputSource::Keyboard;
  for (int i = 0; i < 26; ++i) Input::SetKey(Key(int(Key::A) + i), kKeys, down(SDL_Scancode(SDL_SCANCODE_A + i)));
  for (int i = 0; i < 9; ++i) Input::SetKey(Key(int(Key::Alpha1) + i), kKeys, down(SDL_Scancode(SDL_SCANCODE_1 + i)));
  for (int i = 0; i < 12; ++i) Input::SetKey(Key(int(Key::F1) + i), kKeys, down(SDL_Scancode(SDL_SCANCODE_F1 + i)));
  for (const KeyMap& k : kNamedKeys) Input::SetKey(k.key, kKeys, down(k.scancode));

  // Shift is the sprint key, which the game reads as P.
  const bool shift = down(SDL_SCANCODE_LSHIFT) || down(SDL_SCANCODE_RSHIFT);
  Input::SetKey(Key::P, kKeys, down(SDL_SCANCODE_P) || shift);
  const float right = (down(SDL_SCANCODE_D) || down(SDL_SCANCODE_RIGHT)) ? 1.f : 0.f;
  const float left = (down(SDL_SCANCODE_A) || down(SDL_SCANCODE_LEFT)) ? 1.f : 0.f;
  const float ahead = (down(SDL_SCANCODE_W) || down(SDL_SCANCODE_UP)) ? 1.f : 0.f;
  const float back = (down(SDL_SCANCODE_S) || down(SDL_SCANCODE_DOWN)) ? 1.f : 0.f;
  Input::SetAxis("Horizontal", kKeys, right - left);
  Input::SetAxis("Vertical", kKeys, ahead - back);
  const bool jump = down(SDL_SCANCODE_SPACE);
  Input::SetButton("Jump", kKeys, jump);
  Input::SetAxis("Jump", kKeys, jump ? 1.f : 0.f);
}

void FeedMouseLook(const Vector2& motion, bool dragging) {
  constexpr float kPerPixel = 0.1f;
  Input::SetAxis("Mouse X", InputSource::Mouse, dragging ? std::clamp(motion.x * kPerPixel, -1.f, 1.f) : 0.f);
  Input::SetAxis("Mouse Y", InputSource::Mouse, dragging ? std::clamp(motion.y * kPerPixel, -1.f, 1.f) : 0.f);
}

void FeedGamepad(const PadState& pad) {
  constexpr InputSource kPad = InputSource::Gamepad;
  Input::SetAxis("Horizontal", kPad, std::clamp(pad.leftStick.x, -1.f, 1.f));
  Input::SetAxis("Vertical", kPad, std::clamp(pad.leftStick.y, -1.f, 1.f));
  Input::SetAxis("Mouse X", kPad, std::clamp(pad.rightStick.x, -1.f, 1.f));
  Input::SetAxis("Mouse Y", kPad, std::clamp(pad.rightStick.y, -1.f, 1.f));
  Input::SetButton("Jump", kPad, pad.jump);
  Input::SetAxis("Jump", kPad, pad.jump ? 1.f : 0.f);
  Input::SetKey(Key::Space, kPad, pad.jump);
  Input::SetKey(Key::P, kPad, pad.sprint);
  Input::SetKey(Key::E, kPad, pad.slow);
  Input::SetKey(Key::R, kPad, pad.walk);
  Input::SetKey(Key::L, kPad, pad.boost);
  Input::SetKey(Key::U, kPad, pad.climb);
  Input::SetKey(Key::I, kPad, pad.descend);
  Input::SetKey(Key::Escape, kPad, pad.back);
}

}  // namespace px::render
