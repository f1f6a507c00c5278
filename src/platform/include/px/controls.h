// The player's controls: which keys and gamepad buttons work each action of the game. The desktop
// back end reads the bindings when it feeds the input layer, so the game still reads input names
// only (and a replay, which records the input layer, is untouched by them); the settings' controls
// panel changes them. Everything here is headless and testable.
//
// Rules of a binding change:
//  1. Each action has two key slots and two pad slots; a slot may be empty.
//  2. Two actions "meet" when they are used at the same time (both when riding, flying or
//     driving; pause meets every action). A key belongs to at most one of any actions that meet.
//  3. Binding a key another action holds moves it: that action gets the key the slot held before
//     in exchange, or, with nothing to exchange, simply loses it. A change that would leave that
//     action with no key at all on the device is refused.
//  4. Only clearing a slot on purpose leaves an action without a key.
//
// Usage (a panel):
//   ControlBindings b = Controls::Current();
//   auto change = b.Bind(Action::Jump, ControlDevice::Keyboard, 0, int(Key::J));
//   if (change.outcome != BindOutcome::Refused) Controls::Set(b);   // stored with the preferences
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "px/input.h"

namespace px {

// Gamepad inputs by where they sit, whatever the pad prints on them: South is the bottom face
// button (A on most pads, Cross on PlayStation pads).
enum class PadInput : std::uint8_t {
  None,
  South, East, West, North,
  Back, Start,
  LeftStickPress, RightStickPress,
  LeftShoulder, RightShoulder, LeftTrigger, RightTrigger,
  DpadUp, DpadDown, DpadLeft, DpadRight,
  LeftStickUp, LeftStickDown, LeftStickLeft, LeftStickRight,
  Count
};

// The family of the pad in use, for the names of its buttons.
enum class PadType : std::uint8_t { Generic, Xbox, PlayStation, Nintendo };

enum class Action : std::uint8_t {
  MoveAhead, MoveBack, MoveLeft, MoveRight, Jump, Sprint, Slow, WalkRun, Door,
  Climb, Descend, Boost,
  Accelerate, Brake, SteerLeft, SteerRight, Handbrake,
  Pause,
  Count
};

enum class ControlDevice : std::uint8_t { Keyboard, Pad };

enum class BindOutcome : std::uint8_t {
  Bound,      // the slot holds the input now
  Unchanged,  // it already did
  Moved,      // and `other` lost it (receiving `given`, when that is not empty)
  Refused,    // `other` would have been left with nothing: nothing changed
};

struct BindChange {
  BindOutcome outcome = BindOutcome::Bound;
  Action other = Action::Count;  // the action the input came from, for Moved and Refused
  int given = 0;                 // what `other` received in exchange (0: nothing)
};

class ControlBindings {
 public:
  static constexpr int kSlots = 2;
  static constexpr int kActions = static_cast<int>(Action::Count);

  // The desktop's mapping as the game shipped it.
  static ControlBindings Defaults();

  // Slot contents: a Key (keyboard) or a PadInput (pad) as its number; 0 is empty.
  int Get(Action action, ControlDevice device, int slot) const;
  bool Holds(Action action, ControlDevice device, int input) const;
  bool HasAny(Action action, ControlDevice device) const;

  BindChange Bind(Action action, ControlDevice device, int slot, int input);
  void Clear(Action action, ControlDevice device, int slot);

  // One device's bindings as a preference string, and back. Decode refuses a damaged value
  // (unknown version, action or input, an input shared by actions that meet) with a reason and
  // leaves `into` as it was; an action the value does not name keeps its default.
  std::string Encode(ControlDevice device) const;
  static bool Decode(std::string_view text, ControlDevice device, ControlBindings& into, std::string* error);

  bool operator==(const ControlBindings&) const = default;

 private:
  using Slots = std::array<std::uint8_t, kSlots>;
  std::array<std::array<Slots, kActions>, 2> slots_{};
};

// Whether two actions are used at the same time (and so cannot share an input).
bool ActionsMeet(Action a, Action b);

// Names for people: "Move ahead", "Left Shift", "Cross", "LB".
std::string_view ActionName(Action action);
std::string KeyName(Key key);
std::string PadInputName(PadInput input, PadType type);
// What a slot shows: the key or button name, or "-" when it is empty.
std::string InputName(ControlDevice device, int input, PadType type);

// What the settings panel waits for after the player picks a slot.
struct CapturedInput {
  ControlDevice device = ControlDevice::Keyboard;
  int input = 0;  // Key or PadInput; Key::Escape on the keyboard cancels
};

// The running game's bindings, kept in the preferences under "ControlsKeys" and "ControlsPad".
class Controls {
 public:
  static const ControlBindings& Current();
  static void Set(const ControlBindings& bindings);  // and stores them
  static void RestoreDefaults();

  // The pad the player used last, as the back end reports it.
  static PadType CurrentPadType();
  static void SetPadType(PadType type);

  // Waiting for the next key or pad press: the back end (or a test standing in for it) offers
  // every press; while waiting, the first one is kept for the panel to take.
  static void BeginCapture();
  static void CancelCapture();
  static bool Capturing();
  static void OfferPress(ControlDevice device, int input);
  static std::optional<CapturedInput> TakeCaptured();
};

}  // namespace px
