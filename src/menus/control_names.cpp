#include "px/menus/control_names.h"

#include <array>

namespace px::menus {
namespace {

enum class Device { Keys, Pad, Screen };

Device Kind(InputSource s) {
  switch (s) {
    case InputSource::Keyboard: return Device::Keys;
    case InputSource::Gamepad: return Device::Pad;
    default: return Device::Screen;  // mouse, touch and the automated player press the on-screen controls
  }
}

struct Names {
  std::string_view control, keys, pad, screen;
};

// Keys and pad buttons as the desktop maps them; the screen names are the controls' captions.
constexpr std::array<Names, 13> kNames{{
    {"look", "drag the view with the mouse", "push the right stick", "drag the screen"},
    {"move", "hold W, A, S, D or the arrow keys", "push the left stick", "push the stick at the bottom left"},
    {"sprint", "Shift", "the right shoulder button", "Sprint"},
    {"slow", "E", "the left shoulder button", "Slow"},
    {"jump", "Space", "A", "Jump"},
    {"walk", "R", "X", "Walk"},
    {"door", "click Open door", "press Open door", "press Open door"},
    {"forward", "hold W", "push the left stick up", "hold Go"},
    {"gas", "W", "the left stick up", "Gas"},
    {"brake", "S", "the left stick down", "Brake"},
    {"steer", "A and D", "the left stick", "the arrows"},
    {"handbrake", "Space", "A", "Hand"},
    {"reset", "the Reset button", "the Reset button", "Reset"},
}};

}  // namespace

std::string ControlName(std::string_view control, InputSource device) {
  for (const Names& n : kNames) {
    if (n.control != control) continue;
    switch (Kind(device)) {
      case Device::Keys: return std::string(n.keys);
      case Device::Pad: return std::string(n.pad);
      case Device::Screen: return std::string(n.screen);
    }
  }
  return std::string(control);
}

std::string NameControls(std::string_view text, InputSource device) {
  std::string out;
  out.reserve(text.size() + 32);
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t open = text.find('{', at);
    const std::size_t close = open == std::string_view::npos ? open : text.find('}', open);
    if (close == std::string_view::npos) {
      out.append(text.substr(at));
      break;
    }
    out.append(text.substr(at, open - at));
    out.append(ControlName(text.substr(open + 1, close - open - 1), device));
    at = close + 1;
  }
  return out;
}

}  // namespace px::menus
