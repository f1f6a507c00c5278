// SDL's scancodes as the game's keys, for the desktop back end.
#include <SDL_scancode.h>

#include "px/render/device_input.h"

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

// Letters, 1 to 9 and F1 to F12 are found by their distance from the first of their run, so Key
// must list them in the same unbroken order as SDL: SDL_SCANCODE_C is two past A and gives Key::A
// + 2. SDL puts 0 after 9, so it has a row in the table.
Key KeyForScancode(int scancode) {
  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) return Key(int(Key::A) + scancode - SDL_SCANCODE_A);
  if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) return Key(int(Key::Alpha1) + scancode - SDL_SCANCODE_1);
  if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12) return Key(int(Key::F1) + scancode - SDL_SCANCODE_F1);
  for (const KeyMap& k : kNamedKeys)
    if (k.scancode == scancode) return k.key;
  return Key::None;
}

void FeedKeyboard(const std::uint8_t* held, int count) {
  std::array<bool, std::size_t(Key::Count)> down{};
  // Scancodes without a key here all land in the Key::None slot. The array starts all false, so a
  // key let go since the last call reads as up.
  for (int s = 0; s < count; ++s)
    if (held[s] != 0) down[std::size_t(KeyForScancode(s))] = true;
  FeedKeys(down);
}

}  // namespace px::render
