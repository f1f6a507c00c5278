#include "px/menus/control_names.h"

#include <array>

#include "px/controls.h"

namespace px::menus {
namespace {

enum class Device { Keys, Pad, Screen };

Device Kind(InputSource s) {
  switch (s) {
    // A mouse goes with the keyboard on a desktop: it drags the view and clicks the menus, and
    // the on-screen stick and buttons show only for touch.
    case InputSource::Keyboard:
    case InputSource::Mouse: return Device::Keys;
    case InputSource::Gamepad: return Device::Pad;
    default: return Device::Screen;  // touch and the automated player press the on-screen controls
  }
}

constexpr auto kKeys = ControlDevice::Keyboard;
constexpr auto kPad = ControlDevice::Pad;

// Returns the input in the lowest filled slot. 0 marks an empty slot, so an action with nothing in
// slot 0 still gets its name from a later one.
int First(Action a, ControlDevice d) {
  const ControlBindings& b = Controls::Current();
  for (int s = 0; s < ControlBindings::kSlots; ++s)
    if (const int input = b.Get(a, d, s)) return input;
  return 0;
}

// The name of the first key or button that works `a`; both shift keys together are "Shift".
// Empty when the player left the action without one on this device.
std::string Named(Action a, ControlDevice d) {
  const ControlBindings& b = Controls::Current();
  // The pair is tested before First, which would otherwise name just one of the two shift keys.
  // Holding only one of them gives that key's own name.
  if (d == kKeys && b.Holds(a, kKeys, int(Key::LeftShift)) && b.Holds(a, kKeys, int(Key::RightShift))) return "Shift";
  const int input = First(a, d);
  return input == 0 ? std::string() : InputName(d, input, Controls::CurrentPadType());
}

// Pairs the arrays by position: actions[i] must be worked by inputs[i], in whichever slot. One
// mismatch fails the whole set.
bool HoldsAll(const Action (&actions)[4], ControlDevice d, const PadInput (&inputs)[4]) {
  for (int i = 0; i < 4; ++i)
    if (!Controls::Current().Holds(actions[i], d, int(inputs[i]))) return false;
  return true;
}

// The four moves' keys of one slot, or (slot -1) the first each has.
std::string Joined(const Action (&actions)[4], ControlDevice d, int slot) {
  std::string out;
  for (const Action a : actions) {
    const int input = slot < 0 ? First(a, d) : Controls::Current().Get(a, d, slot);
    // One missing move drops the whole list, so a hint never shows three directions out of four.
    if (input == 0) return {};
    if (!out.empty()) out += ", ";
    out += InputName(d, input, Controls::CurrentPadType());
  }
  return out;
}

// The order ahead, left, back, right is relied on twice: kStick lists its directions in the same
// order, and MoveKeys compares a joined list with the arrow keys' names in this order.
constexpr Action kMoves[4] = {Action::MoveAhead, Action::MoveLeft, Action::MoveBack, Action::MoveRight};
constexpr PadInput kStick[4] = {PadInput::LeftStickUp, PadInput::LeftStickLeft, PadInput::LeftStickDown,
                                PadInput::LeftStickRight};

// Slot 0 and slot 1 are read as two complete sets of keys. With W, A, S, D in the first and the
// arrows in the second the result is "hold W, A, S, D or the arrow keys". A set with a gap is left
// out, and with gaps in both the result is empty.
std::string MoveKeys() {
  const std::string first = Joined(kMoves, kKeys, 0), second = Joined(kMoves, kKeys, 1);
  if (first.empty()) return second.empty() ? std::string() : "hold " + second;
  if (second.empty()) return "hold " + first;
  // The comparison needs the exact spelling that InputName gives the arrow keys. If those names
  // change, the four are simply listed one by one.
  return "hold " + first + " or " + (second == "Up, Left, Down, Right" ? std::string("the arrow keys") : second);
}

std::string MovePad() {
  if (HoldsAll(kMoves, kPad, kStick)) return "push the left stick";
  // Slot -1 takes each move's first button, so the four may come from different slots, unlike the
  // keyboard sets above.
  const std::string first = Joined(kMoves, kPad, -1);
  return first.empty() ? std::string() : "press " + first;
}

// A pedal on the pad: the stick's own words when the stick works it.
std::string PadPedal(Action a, PadInput stick, const char* words) {
  // The stick wins even when a button sits in an earlier slot, because Holds is asked before Named
  // looks for the first input.
  if (Controls::Current().Holds(a, kPad, int(stick))) return words;
  return Named(a, kPad);
}

// An empty name stays empty instead of becoming a bare "press ", which ControlName would take for
// a real name and show.
std::string Prefixed(const char* prefix, std::string name) { return name.empty() ? name : prefix + name; }

// One row for each control name a text may use. The members are plain function pointers, so the
// lambdas in the table cannot capture anything and must fetch the bindings themselves.
struct Names {
  std::string_view control;
  std::string (*keys)();  // empty: the screen's name stands in
  std::string (*pad)();
  std::string_view screen;
};

// Keys and pad buttons as the player bound them; the screen names are the controls' captions.
const std::array<Names, 16> kNames{{
    {"look", [] { return std::string("drag the view with the mouse"); }, [] { return std::string("push the right stick"); },
     "drag the screen"},
    {"move", MoveKeys, MovePad, "push the stick at the bottom left"},
    {"sprint", [] { return Named(Action::Sprint, kKeys); }, [] { return Named(Action::Sprint, kPad); }, "Sprint"},
    {"slow", [] { return Named(Action::Slow, kKeys); }, [] { return Named(Action::Slow, kPad); }, "Slow"},
    {"jump", [] { return Named(Action::Jump, kKeys); }, [] { return Named(Action::Jump, kPad); }, "Jump"},
    {"walk", [] { return Named(Action::WalkRun, kKeys); }, [] { return Named(Action::WalkRun, kPad); }, "Walk"},
    {"door", [] { return Prefixed("press ", Named(Action::Door, kKeys)) + (First(Action::Door, kKeys) ? " or click Open door" : ""); },
     [] { return Prefixed("press ", Named(Action::Door, kPad)); }, "press Open door"},
    {"forward", [] { return Prefixed("hold ", Named(Action::MoveAhead, kKeys)); },
     [] { return Prefixed("push ", PadPedal(Action::MoveAhead, PadInput::LeftStickUp, "the left stick up")); }, "hold Go"},
    {"gas", [] { return Named(Action::Accelerate, kKeys); },
     [] { return PadPedal(Action::Accelerate, PadInput::LeftStickUp, "the left stick up"); }, "Gas"},
    {"brake", [] { return Named(Action::Brake, kKeys); },
     [] { return PadPedal(Action::Brake, PadInput::LeftStickDown, "the left stick down"); }, "Brake"},
    {"steer",
     [] {
       const std::string l = Named(Action::SteerLeft, kKeys), r = Named(Action::SteerRight, kKeys);
       return l.empty() || r.empty() ? std::string() : l + " and " + r;
     },
     [] {
       const ControlBindings& b = Controls::Current();
       if (b.Holds(Action::SteerLeft, kPad, int(PadInput::LeftStickLeft)) &&
           b.Holds(Action::SteerRight, kPad, int(PadInput::LeftStickRight)))
         return std::string("the left stick");
       const std::string l = Named(Action::SteerLeft, kPad), r = Named(Action::SteerRight, kPad);
       return l.empty() || r.empty() ? std::string() : l + " and " + r;
     },
     "the arrows"},
    {"handbrake", [] { return Named(Action::Handbrake, kKeys); }, [] { return Named(Action::Handbrake, kPad); }, "Hand"},
    {"reset", [] { return std::string("the Reset button"); }, [] { return std::string("the Reset button"); }, "Reset"},
    {"climb", [] { return Named(Action::Climb, kKeys); }, [] { return Named(Action::Climb, kPad); }, "Up"},
    {"descend", [] { return Named(Action::Descend, kKeys); }, [] { return Named(Action::Descend, kPad); }, "Down"},
    {"boost", [] { return Named(Action::Boost, kKeys); }, [] { return Named(Action::Boost, kPad); }, "Boost"},
}};

}  // namespace

// Looks the name up by exact match. One without a row comes back unchanged, so a misspelt name
// shows up in the hint as its own text, without the braces.
std::string ControlName(std::string_view control, InputSource device) {
  for (const Names& n : kNames) {
    if (n.control != control) continue;
    std::string name;
    switch (Kind(device)) {
      case Device::Keys: name = n.keys(); break;
      case Device::Pad: name = n.pad(); break;
      case Device::Screen: break;
    }
    // An action the player left without a key or button is still on the screen.
    return name.empty() ? std::string(n.screen) : name;
  }
  return std::string(control);
}

// For "Tap {jump}!" open is 4 and close is 9: "Tap " is copied, "jump" is looked up, and the scan
// goes on at 10 with "!". Replacements go straight to the output and are not scanned again.
std::string NameControls(std::string_view text, InputSource device) {
  std::string out;
  out.reserve(text.size() + 32);
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t open = text.find('{', at);
    // With no opening brace, close becomes npos too, so the single test below covers both a
    // missing brace and an unclosed one. Either way the rest of the text is copied as it stands.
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
