// The player's controls: the binding rules, the names people read, the preference strings and
// the engine's running copy.
#include "px/controls.h"

#include <algorithm>
#include <vector>

#include "px/engine/controls_state.h"
#include "px/engine/engine.h"
#include "px/log.h"
#include "px/prefs.h"

namespace px {
namespace {

// One preference per device, so a string that cannot be read for one leaves the other in use.
constexpr const char* kKeysPref = "ControlsKeys";
constexpr const char* kPadPref = "ControlsPad";
constexpr std::string_view kVersion = "1";

// When an action is used: actions that share a moment cannot share an input.
enum : std::uint8_t { kRide = 1, kFly = 2, kDrive = 4, kAlways = kRide | kFly | kDrive };

// The id is what stored strings hold: renaming one makes Decode refuse strings saved before. The
// name can change freely. The when bits decide which actions may share an input.
struct ActionInfo {
  Action action;
  std::string_view id;    // in the preference string
  std::string_view name;  // on the panel
  std::uint8_t when;
  Key keys[2];
  PadInput pad[2];
};

constexpr Key kNoKey = Key::None;
constexpr PadInput kNoPad = PadInput::None;

// The desktop mapping the game has always had; the door key and pad button are new.
constexpr ActionInfo kActionTable[] = {
    {Action::MoveAhead, "MoveAhead", "Move ahead", kRide | kFly, {Key::W, Key::UpArrow}, {PadInput::LeftStickUp, PadInput::DpadUp}},
    {Action::MoveBack, "MoveBack", "Move back", kRide | kFly, {Key::S, Key::DownArrow}, {PadInput::LeftStickDown, PadInput::DpadDown}},
    {Action::MoveLeft, "MoveLeft", "Move left", kRide | kFly, {Key::A, Key::LeftArrow}, {PadInput::LeftStickLeft, PadInput::DpadLeft}},
    {Action::MoveRight, "MoveRight", "Move right", kRide | kFly, {Key::D, Key::RightArrow}, {PadInput::LeftStickRight, PadInput::DpadRight}},
    {Action::Jump, "Jump", "Jump", kRide, {Key::Space, kNoKey}, {PadInput::South, kNoPad}},
    {Action::Sprint, "Sprint", "Sprint", kRide, {Key::LeftShift, Key::RightShift}, {PadInput::RightShoulder, PadInput::LeftStickPress}},
    {Action::Slow, "Slow", "Slow down", kRide, {Key::E, kNoKey}, {PadInput::LeftShoulder, kNoPad}},
    {Action::WalkRun, "WalkRun", "Walk or run", kRide, {Key::R, kNoKey}, {PadInput::West, kNoPad}},
    {Action::Door, "Door", "Open door", kRide, {Key::F, kNoKey}, {PadInput::North, kNoPad}},
    {Action::Climb, "Climb", "Helicopter up", kFly, {Key::U, kNoKey}, {PadInput::RightTrigger, kNoPad}},
    {Action::Descend, "Descend", "Helicopter down", kFly, {Key::I, kNoKey}, {PadInput::LeftTrigger, kNoPad}},
    {Action::Boost, "Boost", "Helicopter boost", kFly, {Key::L, kNoKey}, {PadInput::North, kNoPad}},
    {Action::Accelerate, "Accelerate", "Truck gas", kDrive, {Key::W, Key::UpArrow}, {PadInput::LeftStickUp, PadInput::DpadUp}},
    {Action::Brake, "Brake", "Truck brake", kDrive, {Key::S, Key::DownArrow}, {PadInput::LeftStickDown, PadInput::DpadDown}},
    {Action::SteerLeft, "SteerLeft", "Steer left", kDrive, {Key::A, Key::LeftArrow}, {PadInput::LeftStickLeft, PadInput::DpadLeft}},
    {Action::SteerRight, "SteerRight", "Steer right", kDrive, {Key::D, Key::RightArrow}, {PadInput::LeftStickRight, PadInput::DpadRight}},
    {Action::Handbrake, "Handbrake", "Handbrake", kDrive, {Key::Space, kNoKey}, {PadInput::South, kNoPad}},
    {Action::Pause, "Pause", "Pause or back", kAlways, {Key::Escape, kNoKey}, {PadInput::East, PadInput::Back}},
};
// This checks only the number of rows. Info indexes by the action's value, so the rows must also
// stand in the order of the enum.
static_assert(std::size(kActionTable) == std::size_t(Action::Count));

// No range check here; callers that may hold Action::Count test for it first.
const ActionInfo& Info(Action a) { return kActionTable[std::size_t(a)]; }

constexpr int kKeyCount = int(Key::Count);
constexpr int kPadCount = int(PadInput::Count);

// The count includes None at 0, so real inputs run from 1 to one below it.
int InputCount(ControlDevice d) { return d == ControlDevice::Keyboard ? kKeyCount : kPadCount; }

// Names in the preference string: the enumerators' own names.
std::string KeyId(Key k) {
  // Letters, digits and function keys are worked out from their distance to the first of their
  // range, so each range must stay unbroken in the enum. The key two after F1 gives "F3".
  const int i = int(k);
  if (k >= Key::A && k <= Key::Z) return std::string(1, char('A' + (i - int(Key::A))));
  if (k >= Key::Alpha0 && k <= Key::Alpha9) return "Alpha" + std::to_string(i - int(Key::Alpha0));
  if (k >= Key::F1 && k <= Key::F12) return "F" + std::to_string(i - int(Key::F1) + 1);
  static constexpr std::string_view kNamed[] = {"Space",      "Return",       "Escape",      "Tab",
                                                "Backspace",  "LeftShift",    "RightShift",  "LeftControl",
                                                "RightControl", "LeftAlt",    "RightAlt",    "UpArrow",
                                                "DownArrow",  "LeftArrow",    "RightArrow"};
  // The names above must follow the enum's order from Space to RightArrow, as the distance from
  // Space is the index.
  if (k >= Key::Space && k <= Key::RightArrow) return std::string(kNamed[i - int(Key::Space)]);
  return {};
}

constexpr std::string_view kPadIds[] = {
    "",           "South",        "East",          "West",           "North",     "Back",      "Start",
    "LeftStickPress", "RightStickPress", "LeftShoulder", "RightShoulder", "LeftTrigger", "RightTrigger",
    "DpadUp",     "DpadDown",     "DpadLeft",      "DpadRight",      "LeftStickUp", "LeftStickDown",
    "LeftStickLeft", "LeftStickRight"};
// Guards the count only; the order must match PadInput too, since the input's value is the index.
static_assert(std::size(kPadIds) == std::size_t(PadInput::Count));

std::string InputId(ControlDevice d, int input) {
  if (d == ControlDevice::Keyboard) return KeyId(Key(input));
  return std::string(kPadIds[input]);
}

int InputFromId(ControlDevice d, std::string_view id) {
  // Searches with the function that Encode uses, so reading and writing cannot drift apart. It
  // starts at 1 because None is written as "-", which Decode handles itself.
  for (int i = 1; i < InputCount(d); ++i)
    if (InputId(d, i) == id) return i;
  return -1;
}

// Gives at least one piece, even for empty text, and keeps empty pieces: "W," gives "W" and "".
// The pieces are views into s, so its text must outlive them.
std::vector<std::string_view> Split(std::string_view s, char sep) {
  std::vector<std::string_view> out;
  for (std::size_t at = 0;;) {
    const std::size_t next = s.find(sep, at);
    out.push_back(s.substr(at, next == std::string_view::npos ? std::string_view::npos : next - at));
    if (next == std::string_view::npos) return out;
    at = next + 1;
  }
}

std::string_view DeviceName(ControlDevice d) { return d == ControlDevice::Keyboard ? "keyboard" : "gamepad"; }

}  // namespace

// ---------------------------------------------------------------------------------------------
// The rules

bool ActionsMeet(Action a, Action b) { return (Info(a).when & Info(b).when) != 0; }

ControlBindings ControlBindings::Defaults() {
  ControlBindings b;
  for (const ActionInfo& info : kActionTable) {
    for (int s = 0; s < kSlots; ++s) {
      // Table 0 is the keyboard and 1 the pad. The other methods index by the device's own value,
      // so that enum must agree. Inputs are stored in one byte each.
      b.slots_[0][std::size_t(info.action)][std::size_t(s)] = std::uint8_t(info.keys[s]);
      b.slots_[1][std::size_t(info.action)][std::size_t(s)] = std::uint8_t(info.pad[s]);
    }
  }
  return b;
}

int ControlBindings::Get(Action action, ControlDevice device, int slot) const {
  // Out of range reads as 0, the same as an empty slot.
  if (slot < 0 || slot >= kSlots || action >= Action::Count) return 0;
  return slots_[std::size_t(device)][std::size_t(action)][std::size_t(slot)];
}

bool ControlBindings::Holds(Action action, ControlDevice device, int input) const {
  // Without this, each empty slot would count as holding None.
  if (input == 0) return false;
  for (int s = 0; s < kSlots; ++s)
    if (Get(action, device, s) == input) return true;
  return false;
}

bool ControlBindings::HasAny(Action action, ControlDevice device) const {
  for (int s = 0; s < kSlots; ++s)
    if (Get(action, device, s) != 0) return true;
  return false;
}

void ControlBindings::Clear(Action action, ControlDevice device, int slot) {
  // Clearing can leave an action with no input at all; only Bind refuses to take another action's
  // last one.
  if (slot < 0 || slot >= kSlots || action >= Action::Count) return;
  slots_[std::size_t(device)][std::size_t(action)][std::size_t(slot)] = 0;
}

BindChange ControlBindings::Bind(Action action, ControlDevice device, int slot, int input) {
  // Everything that can be refused is found before the table is written, so a Refused result
  // leaves the bindings as they were.
  if (slot < 0 || slot >= kSlots || action >= Action::Count || input < 0 || input >= InputCount(device))
    return {BindOutcome::Refused};
  if (input == 0) {
    Clear(action, device, slot);
    return {BindOutcome::Bound};
  }
  auto& table = slots_[std::size_t(device)];
  auto& mine = table[std::size_t(action)];
  const int old = mine[std::size_t(slot)];
  if (old == input) return {BindOutcome::Unchanged};
  // Already in this action's other slot: the two slots change places.
  for (int s = 0; s < kSlots; ++s) {
    // With W and UpArrow bound, putting UpArrow in slot 0 gives UpArrow and W. No other action is
    // touched, since this one holds the same two inputs as before.
    if (s != slot && mine[std::size_t(s)] == input) {
      mine[std::size_t(s)] = std::uint8_t(old);
      mine[std::size_t(slot)] = std::uint8_t(input);
      return {BindOutcome::Bound};
    }
  }

  // Every action that meets this one and holds the input gives it up, taking the old input in
  // exchange where no action it meets holds that (this action is about to let it go).
  struct Loss {
    Action from;
    int slot;
    int given;
  };
  // Gathered first and applied after the loop, because a later action may still cause a refusal.
  std::vector<Loss> losses;
  for (int i = 0; i < kActions; ++i) {
    const Action other = Action(i);
    // Actions that never meet keep the input: Jump and Handbrake both use Space by default.
    if (other == action || !ActionsMeet(action, other)) continue;
    for (int s = 0; s < kSlots; ++s) {
      if (table[std::size_t(i)][std::size_t(s)] != input) continue;
      // By default, binding Jump's first slot to W takes W from MoveAhead and gives it Space.
      // Handbrake also holds Space but never meets MoveAhead, so the exchange stands.
      int given = old;
      if (given != 0 && Holds(other, device, given)) given = 0;
      for (int j = 0; j < kActions && given != 0; ++j) {
        const Action third = Action(j);
        // An action can meet two that do not meet each other. On the default pad, Door and Boost
        // share North. Moving Door to LeftStickUp takes that from MoveAhead, which cannot have
        // North because it meets Boost, so its slot is left empty and DpadUp remains.
        if (third != action && third != other && ActionsMeet(other, third) && Holds(third, device, given)) given = 0;
      }
      bool keepsOne = given != 0;
      for (int t = 0; t < kSlots; ++t)
        if (t != s && table[std::size_t(i)][std::size_t(t)] != 0) keepsOne = true;
      // No action loses its last input this way. Binding Escape to Jump's empty second slot has
      // nothing to give back, and Escape is Pause's only default key, so the answer is Refused and
      // names Pause.
      if (!keepsOne) return {BindOutcome::Refused, other, 0};
      losses.push_back({other, s, given});
    }
  }
  // Two losers can be given the same old input. If Pause takes Space by default, Jump and
  // Handbrake both get Escape, which is fine as they never meet.
  for (const Loss& l : losses) table[std::size_t(l.from)][std::size_t(l.slot)] = std::uint8_t(l.given);
  mine[std::size_t(slot)] = std::uint8_t(input);
  if (losses.empty()) return {BindOutcome::Bound};
  // Only the first loser in action order is reported, with what it got, or 0 if its slot was
  // emptied.
  return {BindOutcome::Moved, losses.front().from, losses.front().given};
}

// ---------------------------------------------------------------------------------------------
// The preference string: "1;MoveAhead=W,UpArrow;Jump=Space,-;..." (a version, then each action
// with its two slots, "-" for an empty one).

std::string ControlBindings::Encode(ControlDevice device) const {
  // Each action is written, defaults too, so a stored string does not depend on what Defaults
  // gives later. The ids must not contain ';', '=' or ','.
  std::string out(kVersion);
  for (const ActionInfo& info : kActionTable) {
    out += ';';
    out += info.id;
    out += '=';
    for (int s = 0; s < kSlots; ++s) {
      if (s > 0) out += ',';
      const int input = Get(info.action, device, s);
      out += input == 0 ? std::string("-") : InputId(device, input);
    }
  }
  return out;
}

bool ControlBindings::Decode(std::string_view text, ControlDevice device, ControlBindings& into, std::string* error) {
  auto fail = [&](std::string why) {
    if (error) *error = std::move(why);
    return false;
  };
  const std::vector<std::string_view> parts = Split(text, ';');
  // parts[0] exists even for empty text. The cuts to 16 and 32 characters here and below keep a
  // damaged string from filling the message.
  if (parts[0] != kVersion) return fail("unknown version \"" + std::string(parts[0].substr(0, 16)) + "\"");
  // Work goes on in a copy, so a failure at any point leaves the caller's bindings whole. Actions
  // the text does not name keep what was there, and so does the other device.
  ControlBindings result = into;
  std::array<bool, kActions> seen{};
  for (std::size_t p = 1; p < parts.size(); ++p) {
    const std::size_t eq = parts[p].find('=');
    if (eq == std::string_view::npos) return fail("entry " + std::to_string(p) + " has no '='");
    const std::string_view id = parts[p].substr(0, eq);
    const auto info = std::find_if(std::begin(kActionTable), std::end(kActionTable), [&](const ActionInfo& a) { return a.id == id; });
    if (info == std::end(kActionTable)) return fail("unknown action \"" + std::string(id.substr(0, 32)) + "\"");
    // Refused, as otherwise the later entry would silently win.
    if (seen[std::size_t(info->action)]) return fail("action " + std::string(id) + " is given twice");
    seen[std::size_t(info->action)] = true;
    const std::vector<std::string_view> inputs = Split(parts[p].substr(eq + 1), ',');
    // An empty slot must be written as "-": "Jump=Space" has one piece and fails.
    if (inputs.size() != std::size_t(kSlots)) return fail("action " + std::string(id) + " needs " + std::to_string(kSlots) + " slots");
    for (int s = 0; s < kSlots; ++s) {
      int input = 0;
      if (inputs[std::size_t(s)] != "-") {
        input = InputFromId(device, inputs[std::size_t(s)]);
        if (input < 0) return fail("unknown input \"" + std::string(inputs[std::size_t(s)].substr(0, 32)) + "\" for " + std::string(id));
      }
      result.slots_[std::size_t(device)][std::size_t(info->action)][std::size_t(s)] = std::uint8_t(input);
    }
  }
  // No input may work two actions used at the same moment.
  for (int a = 0; a < kActions; ++a) {
    for (int s = 0; s < kSlots; ++s) {
      // Runs on the finished result, so it also finds clashes with actions the text left out.
      // "1;Jump=W,-" read over the defaults fails, because MoveAhead still holds W.
      const int input = result.Get(Action(a), device, s);
      if (input == 0) continue;
      for (int b = a; b < kActions; ++b) {
        if (!ActionsMeet(Action(a), Action(b))) continue;
        for (int t = 0; t < kSlots; ++t) {
          // Starting b at a looks at each pair of actions once. Within one action only later slots
          // are compared, which catches "W,W" without matching a slot against itself.
          if ((b == a && t <= s) || result.Get(Action(b), device, t) != input) continue;
          return fail(InputId(device, input) + " works both " + std::string(Info(Action(a)).id) + " and " +
                      std::string(Info(Action(b)).id));
        }
      }
    }
  }
  into = result;
  return true;
}

// ---------------------------------------------------------------------------------------------
// Names

std::string_view ActionName(Action action) {
  // Keeps Action::Count and beyond from reading past the table.
  if (action >= Action::Count) return "?";
  return Info(action).name;
}

std::string KeyName(Key key) {
  if (key >= Key::A && key <= Key::Z) return KeyId(key);
  if (key >= Key::Alpha0 && key <= Key::Alpha9) return std::to_string(int(key) - int(Key::Alpha0));
  if (key >= Key::F1 && key <= Key::F12) return KeyId(key);
  // Only names that differ from the stored ones are listed. Space, Tab and Backspace fall through
  // to KeyId.
  switch (key) {
    case Key::Return: return "Enter";
    case Key::Escape: return "Esc";
    case Key::LeftShift: return "Left Shift";
    case Key::RightShift: return "Right Shift";
    case Key::LeftControl: return "Left Ctrl";
    case Key::RightControl: return "Right Ctrl";
    case Key::LeftAlt: return "Left Alt";
    case Key::RightAlt: return "Right Alt";
    case Key::UpArrow: return "Up";
    case Key::DownArrow: return "Down";
    case Key::LeftArrow: return "Left";
    case Key::RightArrow: return "Right";
    default: return KeyId(key);
  }
}

std::string PadInputName(PadInput input, PadType type) {
  // Face, menu, shoulder and stick buttons as each family prints them: Generic, Xbox, PlayStation,
  // Nintendo (whose letters sit the other way round).
  struct Names {
    PadInput input;
    std::string_view name[4];
  };
  static constexpr Names kPrinted[] = {
      {PadInput::South, {"A", "A", "Cross", "B"}},
      {PadInput::East, {"B", "B", "Circle", "A"}},
      {PadInput::West, {"X", "X", "Square", "Y"}},
      {PadInput::North, {"Y", "Y", "Triangle", "X"}},
      {PadInput::Back, {"Back", "View", "Share", "Minus"}},
      {PadInput::Start, {"Start", "Menu", "Options", "Plus"}},
      {PadInput::LeftStickPress, {"LS", "LS", "L3", "L stick"}},
      {PadInput::RightStickPress, {"RS", "RS", "R3", "R stick"}},
      {PadInput::LeftShoulder, {"LB", "LB", "L1", "L"}},
      {PadInput::RightShoulder, {"RB", "RB", "R1", "R"}},
      {PadInput::LeftTrigger, {"LT", "LT", "L2", "ZL"}},
      {PadInput::RightTrigger, {"RT", "RT", "R2", "ZR"}},
  };
  // The pad type is the index into the four names, so PadType must keep the order given above.
  for (const Names& n : kPrinted)
    if (n.input == input) return std::string(n.name[std::size_t(type)]);
  switch (input) {
    case PadInput::DpadUp: return "D-pad up";
    case PadInput::DpadDown: return "D-pad down";
    case PadInput::DpadLeft: return "D-pad left";
    case PadInput::DpadRight: return "D-pad right";
    case PadInput::LeftStickUp: return "Stick up";
    case PadInput::LeftStickDown: return "Stick down";
    case PadInput::LeftStickLeft: return "Stick left";
    case PadInput::LeftStickRight: return "Stick right";
    default: return "-";
  }
}

std::string InputName(ControlDevice device, int input, PadType type) {
  // Checked before the casts, so None and numbers outside the device's range all show as "-".
  if (input <= 0 || input >= InputCount(device)) return "-";
  return device == ControlDevice::Keyboard ? KeyName(Key(input)) : PadInputName(PadInput(input), type);
}

// ---------------------------------------------------------------------------------------------
// The running game's copy

namespace {

engine::ControlsState& State() {
  // With no engine (a tool, a test of names alone) the defaults apply and nothing is stored.
  engine::Engine* running = engine::Engine::TryCurrent();
  if (!running) {
    static engine::ControlsState standalone;
    // Set again on each call, so without an engine changed bindings do not last. The pad type and
    // the capture do, as they stay in the static.
    standalone.bindings = ControlBindings::Defaults();
    standalone.loaded = true;
    return standalone;
  }
  engine::ControlsState& s = running->controls();
  if (!s.loaded) {
    // Loading happens once for each engine state, so a string that cannot be used is warned about
    // once and not on every call.
    s.loaded = true;
    s.bindings = ControlBindings::Defaults();
    // Both devices are decoded into the same bindings. Decode changes them only on success, so a
    // bad keyboard string leaves the keyboard at its defaults and the pad's string is still read.
    for (const auto& [device, key] : {std::pair{ControlDevice::Keyboard, kKeysPref}, std::pair{ControlDevice::Pad, kPadPref}}) {
      if (!PlayerPrefs::HasKey(key)) continue;
      const std::string stored = PlayerPrefs::GetString(key);
      std::string why;
      if (!ControlBindings::Decode(stored, device, s.bindings, &why))
        Log::Warn("the stored {} controls ({}) cannot be used: {}; the default {} controls apply", DeviceName(device), key,
                  why, DeviceName(device));
    }
  }
  return s;
}

}  // namespace

const ControlBindings& Controls::Current() { return State().bindings; }

void Controls::Set(const ControlBindings& bindings) {
  // Nothing is checked here. The bindings must be free of clashes, as Bind keeps them, or Decode
  // will refuse the stored string at the next load.
  State().bindings = bindings;
  PlayerPrefs::SetString(kKeysPref, bindings.Encode(ControlDevice::Keyboard));
  PlayerPrefs::SetString(kPadPref, bindings.Encode(ControlDevice::Pad));
}

void Controls::RestoreDefaults() {
  State().bindings = ControlBindings::Defaults();
  // The keys are deleted and not filled with the defaults, so later runs take whatever Defaults
  // gives then.
  PlayerPrefs::DeleteKey(kKeysPref);
  PlayerPrefs::DeleteKey(kPadPref);
}

PadType Controls::CurrentPadType() { return State().padType; }
void Controls::SetPadType(PadType type) { State().padType = type; }

void Controls::BeginCapture() {
  State().capturing = true;
  // Drops a press left over from an earlier capture, so TakeCaptured cannot hand out an old one.
  State().captured.reset();
}

void Controls::CancelCapture() {
  State().capturing = false;
  State().captured.reset();
}

bool Controls::Capturing() { return State().capturing; }

void Controls::OfferPress(ControlDevice device, int input) {
  engine::ControlsState& s = State();
  // Presses count only during a capture. None is turned away, so a captured input is one that Bind
  // can take.
  if (!s.capturing || input <= 0 || input >= InputCount(device)) return;
  // The first valid press ends the capture; later ones are ignored until BeginCapture is called
  // again.
  s.capturing = false;
  s.captured = CapturedInput{device, input};
}

std::optional<CapturedInput> Controls::TakeCaptured() {
  engine::ControlsState& s = State();
  std::optional<CapturedInput> out = s.captured;
  // A press is handed over once; the next call returns nothing until another capture succeeds.
  s.captured.reset();
  return out;
}

}  // namespace px
