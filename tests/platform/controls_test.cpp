// The player's controls: the rebinding rules, restoring the defaults, and the stored value.
#include <gtest/gtest.h>

#include "px/controls.h"
#include "px/prefs.h"
#include "px/test/test_world.h"

namespace px::test {
namespace {

// Exercises the key and pad bindings at two levels. ControlBindings is a plain value that tests
// copy, change with Bind and Clear, and compare whole. Controls holds the set in use and keeps it
// in PlayerPrefs, one stored string for each device. Restart tests close one TestWorld and open
// another on the same directory, so the second must read what the first stored. The last tests
// cover capturing a press for rebinding and the names shown for inputs.
constexpr auto kKeys = ControlDevice::Keyboard;
constexpr auto kPad = ControlDevice::Pad;

// Bindings hold inputs as plain ints for both devices, with 0 for an empty slot, so the
// enumerators are converted here.
int K(Key k) { return int(k); }
int P(PadInput p) { return int(p); }

TEST(ControlBindings, RebindingMovesAnInputAndNeverStrandsAnAction) {
  // One rebinding, applied to a fresh set of defaults, so rows do not depend on each other or on
  // their order.
  struct Case {
    const char* what;
    Action action;
    ControlDevice device;
    int slot;
    int input;
    BindOutcome outcome;
    Action other;  // the action that held the input (Count: none)
    // Afterwards: `other` (or `action`) holds these in its two slots.
    int otherSlots[2];
  };
  // An exchange, traced: Slow holds E and takes R from WalkRun, so WalkRun gets E in return and
  // ends with {E, empty}. When Jump fills its empty second slot there is nothing to give back:
  // taking W leaves MoveAhead with the up arrow and is allowed, but taking E would leave Slow with
  // no key and is refused.
  const Case cases[] = {
      {"a free key", Action::Jump, kKeys, 1, K(Key::J), BindOutcome::Bound, Action::Count, {K(Key::Space), K(Key::J)}},
      {"the key it has", Action::Jump, kKeys, 0, K(Key::Space), BindOutcome::Unchanged, Action::Count, {K(Key::Space), 0}},
      {"its other slot's key: the slots swap", Action::Sprint, kKeys, 0, K(Key::RightShift), BindOutcome::Bound,
       Action::Count, {K(Key::RightShift), K(Key::LeftShift)}},
      {"another's key: exchanged for the old one", Action::Slow, kKeys, 0, K(Key::R), BindOutcome::Moved, Action::WalkRun,
       {K(Key::E), 0}},
      {"nothing to exchange, the other keeps its second key", Action::Jump, kKeys, 1, K(Key::W), BindOutcome::Moved,
       Action::MoveAhead, {0, K(Key::UpArrow)}},
      {"nothing to exchange and it was the only key: refused", Action::Jump, kKeys, 1, K(Key::E), BindOutcome::Refused,
       Action::Slow, {K(Key::E), 0}},
      {"pause meets every action", Action::Pause, kKeys, 0, K(Key::U), BindOutcome::Moved, Action::Climb,
       {K(Key::Escape), 0}},
      {"the helicopter takes Space, which only rides and drives", Action::Climb, kKeys, 1, K(Key::Space),
       BindOutcome::Bound, Action::Count, {K(Key::U), K(Key::Space)}},
      {"the pad by the same rules", Action::Jump, kPad, 0, P(PadInput::West), BindOutcome::Moved, Action::WalkRun,
       {P(PadInput::South), 0}},
      {"a pad button that works only the other mode", Action::Jump, kPad, 1, P(PadInput::RightTrigger), BindOutcome::Bound,
       Action::Count, {P(PadInput::South), P(PadInput::RightTrigger)}},
  };
  for (const Case& c : cases) {
    ControlBindings b = ControlBindings::Defaults();
    const BindChange change = b.Bind(c.action, c.device, c.slot, c.input);
    EXPECT_EQ(change.outcome, c.outcome) << c.what;
    // Where another action lost its input, that action's slots are the ones compared; otherwise it
    // is the slots of the action being bound.
    const Action checked = c.other == Action::Count ? c.action : c.other;
    if (c.other != Action::Count) {
      EXPECT_EQ(change.other, c.other) << c.what;
    }
    EXPECT_EQ(b.Get(checked, c.device, 0), c.otherSlots[0]) << c.what;
    EXPECT_EQ(b.Get(checked, c.device, 1), c.otherSlots[1]) << c.what;
    // A refusal must change nothing at all, so the whole set is compared and not just the two
    // actions involved.
    if (c.outcome == BindOutcome::Refused) {
      EXPECT_EQ(b, ControlBindings::Defaults()) << c.what;
    } else {
      EXPECT_EQ(b.Get(c.action, c.device, c.slot), c.input) << c.what;
    }
    // Whatever happened, the key still works the truck (which never meets riding).
    EXPECT_TRUE(b.Holds(Action::Accelerate, kKeys, K(Key::W))) << c.what;
    // No input works two actions used at the same moment, and only chosen clears leave an
    // action without one.
    for (int a = 0; a < ControlBindings::kActions; ++a) {
      for (const ControlDevice d : {kKeys, kPad}) {
        EXPECT_TRUE(b.HasAny(Action(a), d)) << c.what << ": " << ActionName(Action(a));
        for (int s = 0; s < ControlBindings::kSlots; ++s) {
          for (int o = 0; o < ControlBindings::kActions; ++o) {
            // Actions that do not meet may share an input, as Jump and Climb share Space in one of
            // the cases.
            if (o == a || !ActionsMeet(Action(a), Action(o))) continue;
            // Get gives 0 for an empty slot, so this also requires Holds to answer false for 0,
            // even when the other action has an empty slot itself.
            EXPECT_FALSE(b.Holds(Action(o), d, b.Get(Action(a), d, s))) << c.what << ": " << ActionName(Action(a));
          }
        }
      }
    }
  }
}

TEST(ControlBindings, AnExchangeThatWouldCollideIsNotMade) {
  // Boost's L cannot go to Move ahead while the door (riding, like moving) holds L.
  ControlBindings b = ControlBindings::Defaults();
  // Boost holds L already, yet this is Bound and not Moved: the door and the boost are not used at
  // the same moment, so both may keep the key.
  ASSERT_EQ(b.Bind(Action::Door, kKeys, 1, K(Key::L)).outcome, BindOutcome::Bound);
  const BindChange change = b.Bind(Action::Boost, kKeys, 0, K(Key::W));
  EXPECT_EQ(change.outcome, BindOutcome::Moved);
  // Nothing was handed over in return for W. MoveAhead's first slot stays empty, and its default
  // up arrow keeps it usable.
  EXPECT_EQ(change.given, 0);
  EXPECT_EQ(b.Get(Action::MoveAhead, kKeys, 0), 0);
  EXPECT_TRUE(b.Holds(Action::Door, kKeys, K(Key::L)));
}

TEST(Controls, ClearingIsThePlayersChoiceAndDefaultsRestoreEverything) {
  TestWorld world;
  // This is a copy: the changes below reach the game only through Controls::Set.
  ControlBindings b = Controls::Current();
  EXPECT_EQ(b, ControlBindings::Defaults());
  // Unlike Bind, Clear may leave an action with no input on a device, as the check on Door after
  // Set shows.
  b.Clear(Action::Door, kKeys, 0);
  b.Clear(Action::Door, kPad, 0);
  ASSERT_EQ(b.Bind(Action::Jump, kKeys, 0, K(Key::J)).outcome, BindOutcome::Bound);
  ASSERT_EQ(b.Bind(Action::Jump, kPad, 0, P(PadInput::East)).outcome, BindOutcome::Moved);
  Controls::Set(b);
  EXPECT_FALSE(Controls::Current().HasAny(Action::Door, kKeys));
  EXPECT_TRUE(Controls::Current().Holds(Action::Jump, kKeys, K(Key::J)));
  EXPECT_TRUE(PlayerPrefs::HasKey("ControlsKeys"));

  Controls::RestoreDefaults();
  EXPECT_EQ(Controls::Current(), ControlBindings::Defaults());
  // Restoring removes the stored values instead of writing the defaults out.
  EXPECT_FALSE(PlayerPrefs::HasKey("ControlsKeys"));
  EXPECT_FALSE(PlayerPrefs::HasKey("ControlsPad"));
}

TEST(Controls, StoredBindingsSurviveARestart) {
  TempDir dir;
  ControlBindings b = ControlBindings::Defaults();
  b.Bind(Action::Sprint, kKeys, 1, K(Key::Tab));
  b.Clear(Action::Door, kKeys, 0);
  b.Bind(Action::Climb, kPad, 0, P(PadInput::RightShoulder));
  {
    // The inner scope ends this world before the next one opens the same directory, which plays
    // the part of a restart.
    TestWorld world(dir.Path());
    PlayerPrefs::SetInt("TotalScore", 7);
    Controls::Set(b);
  }
  TestWorld again(dir.Path());
  EXPECT_EQ(Controls::Current(), b);
  // The stored text must also be read back without complaint, since a rejected value would be
  // logged with these words.
  EXPECT_EQ(again.log().Count("cannot be used"), 0);
}

TEST(Controls, ADamagedStoredValueFallsBackToTheDefaultsOfThatDeviceOnly) {
  ControlBindings custom = ControlBindings::Defaults();
  // A pad binding that differs from the defaults, so the test can tell a pad value that was kept
  // from one that was reset.
  custom.Bind(Action::Jump, kPad, 1, P(PadInput::RightStickPress));
  const std::string goodPad = custom.Encode(kPad);
  const std::string goodKeys = ControlBindings::Defaults().Encode(kKeys);
  // A stored value is a version number, then entries split by semicolons: the action, an equals
  // sign and its two slots split by a comma, with "-" for an empty one. Each row breaks one of
  // these rules or the rule against shared inputs. An empty reason means the log is not checked.
  struct Case {
    const char* what;
    std::string stored;
    const char* reason;
  } cases[] = {
      {"another version", "9;Jump=Space,-", "unknown version"},
      {"an action the game does not have", "1;Fly=Space,-", "unknown action"},
      {"an input no keyboard has", "1;Jump=Banana,-", "unknown input"},
      {"a slot missing", "1;Jump=Space", "needs 2 slots"},
      {"one key for two riding actions", "1;Jump=Space,-;Slow=Space,-", "works both"},
      {"the same action twice", "1;Jump=J,-;Jump=K,-", "given twice"},
      {"cut short", goodKeys.substr(0, goodKeys.size() / 2), ""},
      {"empty", "", "unknown version"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    {
      TestWorld world(dir.Path());
      PlayerPrefs::SetString("ControlsKeys", c.stored);
      PlayerPrefs::SetString("ControlsPad", goodPad);
      PlayerPrefs::SetInt("TotalScore", 42);
    }
    TestWorld again(dir.Path());
    const ControlBindings& now = Controls::Current();
    // Every keyboard slot is compared, so a value that is good up to its fault must not be applied
    // in part.
    for (int a = 0; a < ControlBindings::kActions; ++a)
      for (int s = 0; s < ControlBindings::kSlots; ++s)
        EXPECT_EQ(now.Get(Action(a), kKeys, s), ControlBindings::Defaults().Get(Action(a), kKeys, s)) << c.what;
    EXPECT_TRUE(now.Holds(Action::Jump, kPad, P(PadInput::RightStickPress))) << c.what;
    // One bad controls value must not cost the player the other stored preferences.
    EXPECT_EQ(PlayerPrefs::GetInt("TotalScore"), 42) << c.what;
    // A half value may still read as whole entries; it must then be the defaults' own.
    if (*c.reason) {
      EXPECT_TRUE(again.log().Contains("stored keyboard controls (ControlsKeys) cannot be used")) << c.what;
      EXPECT_TRUE(again.log().Contains(c.reason)) << c.what;
    }
  }
}

TEST(Controls, ACaptureKeepsTheFirstPressOnly) {
  TestWorld world;
  Controls::OfferPress(kKeys, K(Key::J));  // not waiting: ignored
  EXPECT_FALSE(Controls::TakeCaptured());
  Controls::BeginCapture();
  EXPECT_TRUE(Controls::Capturing());
  // The first press ends the capture whichever device it comes from, so the J that follows is
  // dropped.
  Controls::OfferPress(kPad, P(PadInput::North));
  Controls::OfferPress(kKeys, K(Key::J));
  EXPECT_FALSE(Controls::Capturing());
  const auto got = Controls::TakeCaptured();
  ASSERT_TRUE(got);
  EXPECT_EQ(got->device, kPad);
  EXPECT_EQ(got->input, P(PadInput::North));
  // Taking the captured press also removes it, so a second call finds nothing.
  EXPECT_FALSE(Controls::TakeCaptured());
}

TEST(Controls, PadButtonsGoByTheNamesOnThePad) {
  // Inputs are stored by position and named by the pad's own labels: South is A on an Xbox pad but
  // B on a Nintendo one, where East is A.
  struct Case {
    PadInput input;
    PadType type;
    const char* name;
  } cases[] = {
      {PadInput::South, PadType::Xbox, "A"},           {PadInput::South, PadType::PlayStation, "Cross"},
      {PadInput::South, PadType::Nintendo, "B"},       {PadInput::East, PadType::Nintendo, "A"},
      {PadInput::North, PadType::PlayStation, "Triangle"}, {PadInput::LeftShoulder, PadType::PlayStation, "L1"},
      {PadInput::RightTrigger, PadType::Nintendo, "ZR"}, {PadInput::Back, PadType::Xbox, "View"},
      {PadInput::DpadUp, PadType::Generic, "D-pad up"},
  };
  for (const Case& c : cases) EXPECT_EQ(PadInputName(c.input, c.type), c.name);
  EXPECT_EQ(InputName(kKeys, K(Key::LeftShift), PadType::Generic), "Left Shift");
  // An empty slot is shown with the same mark that stands for it in the stored text.
  EXPECT_EQ(InputName(kKeys, 0, PadType::Generic), "-");
}

}  // namespace
}  // namespace px::test
