// The first level's tutorial: how steps show, advance, skip and stand still outside level 1; the
// zone trigger; the input relays; instructions naming the device's controls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "px/controls.h"
#include "px/engine/physics.h"
#include "px/input.h"
#include "px/level/gameplay.h"
#include "px/menus/control_names.h"
#include "px/menus/tutorial.h"
#include "px/physics.h"
#include "px/test/test_world.h"
#include "px/time.h"

namespace px::test {
namespace {

constexpr float kFrame = 1.f / 45.f;  // a little over the 0.02 s of one typed letter

// Counts the calls of its bound operation.
struct Counter final : Component {
  int calls = 0;
  void Count() { ++calls; }
  static void Bind(BindTable& t) { t.Op("Count", &Counter::Count); }
};

// A level controller that never starts: only its slot is read.
void LevelSlot(int slot) {
  GameObject* holder = GameObject::Create("GamePlay");
  holder->SetActive(false);
  GamePlay* gp = holder->AddComponent<GamePlay>();
  gp->table.indexLevel = slot;
  GamePlay::ins = gp;
}

struct TutorialScene {
  Ref<TutorialManager> manager;
  Ref<GameObject> panel;
  Ref<Text> text;
  std::vector<Ref<GameObject>> shown;  // item k is switched on by step k and off by step k + 1

  // Steps with the given delays and instructions (empty: no instruction).
  void Build(int slot, const std::vector<std::pair<float, std::string>>& steps) {
    LevelSlot(slot);
    GameObject* go = GameObject::Create("Tutorial");
    manager = go->AddComponent<TutorialManager>();
    panel = GameObject::Create("Panel");
    panel->SetActive(false);
    text = GameObject::Create("Text", &panel->transform())->AddComponent<Text>();
    manager->pnlIns = panel;
    manager->txtIns = text;
    for (std::size_t k = 0; k < steps.size(); ++k) {
      GameObject* item = GameObject::Create("Item" + std::to_string(k));
      item->SetActive(false);
      shown.push_back(item);
      TutorialManager::Tutorial step;
      step.delay = steps[k].first;
      step.hasIns = !steps[k].second.empty();
      step.ins = steps[k].second;
      step.itemsOn.push_back(item);
      if (k > 0) step.itemsOff.push_back(shown[k - 1]);
      manager->tutorial.push_back(step);
    }
  }
  bool Shows(std::size_t k) const { return shown[k]->ActiveSelf(); }
};

TEST(Tutorial, StepsShowAfterTheirRealTimeDelayAndTypeOneLetterPerFrame) {
  TestWorld world;
  TutorialScene t;
  world.Build([&] { t.Build(0, {{0.f, "Go!"}, {1.f, ""}, {0.f, "Next"}}); });
  world.Step(1, kFrame);  // the scene starts
  EXPECT_FALSE(t.Shows(0));
  world.Step(1, kFrame);  // a zero delay shows on the next frame
  EXPECT_TRUE(t.Shows(0));
  EXPECT_TRUE(t.panel->ActiveSelf());
  EXPECT_EQ(t.text->GetText(), "G");
  world.Step(2, kFrame);
  EXPECT_EQ(t.text->GetText(), "Go!");

  // The delay runs in real time, whatever the game's speed, but not while it is paused.
  t.manager->NextTut();
  EXPECT_FALSE(t.panel->ActiveSelf());
  world.StepSeconds(0.5f, kFrame);
  Time::SetTimeScale(0.f);
  world.StepSeconds(2.f, kFrame);
  EXPECT_FALSE(t.Shows(1)) << "a paused game shows no step";
  Time::SetTimeScale(0.25f);
  world.StepSeconds(0.45f, kFrame);
  EXPECT_FALSE(t.Shows(1));
  world.StepSeconds(0.1f, kFrame);
  EXPECT_TRUE(t.Shows(1));
  EXPECT_FALSE(t.Shows(0));
  EXPECT_FALSE(t.panel->ActiveSelf());  // a step without an instruction leaves the panel hidden
  Time::SetTimeScale(0.f);
  t.manager->NextTut();
  world.Step(3, kFrame);
  EXPECT_FALSE(t.Shows(2));  // not even a zero delay
  Time::SetTimeScale(1.f);
  world.Step(1, kFrame);
  EXPECT_TRUE(t.panel->ActiveSelf());
  EXPECT_EQ(t.text->GetText(), "N");
  Time::SetTimeScale(0.f);
  world.Step(3, kFrame);
  EXPECT_EQ(t.text->GetText(), "N");  // the typing waits too
  Time::SetTimeScale(1.f);
  world.Step(3, kFrame);
  EXPECT_EQ(t.text->GetText(), "Next");
}

TEST(Tutorial, NextTutCancelsAWaitingStepAndStopsTyping) {
  TestWorld world;
  TutorialScene t;
  world.Build([&] { t.Build(0, {{0.f, "A long instruction"}, {2.f, "never"}, {0.f, "Third"}}); });
  world.Step(3, kFrame);
  t.manager->NextTut();  // while typing
  EXPECT_FALSE(t.panel->ActiveSelf());
  const std::string typed = t.text->GetText();
  world.Step(5, kFrame);
  EXPECT_EQ(t.text->GetText(), typed);
  world.StepSeconds(1.f, kFrame);
  t.manager->NextTut();  // during step 1's delay: step 1 never switches anything
  world.StepSeconds(3.f, kFrame);
  EXPECT_FALSE(t.Shows(1));
  EXPECT_TRUE(t.Shows(2));
  EXPECT_EQ(t.manager->tutCounter, 2);
  EXPECT_EQ(t.text->GetText(), "Third");
  t.manager->NextTut();  // the last step is final
  world.Step(3, kFrame);
  EXPECT_EQ(t.manager->tutCounter, 2);
  EXPECT_TRUE(t.Shows(2));
}

TEST(Tutorial, SkipGoesToTheLastStep) {
  struct Case {
    int steps;
    int counterAfter;
  };
  for (const Case c : {Case{4, 3}, Case{1, 0}, Case{0, 0}}) {
    SCOPED_TRACE(c.steps);
    TestWorld world;
    TutorialScene t;
    world.Build([&] { t.Build(0, std::vector<std::pair<float, std::string>>(std::size_t(c.steps), {0.f, "Hi"})); });
    world.Step(3, kFrame);
    if (c.steps == 1) t.shown[0]->SetActive(false);
    t.manager->Skip();
    world.Step(3, kFrame);
    EXPECT_EQ(t.manager->tutCounter, c.counterAfter);
    if (c.steps > 0) {
      EXPECT_TRUE(t.Shows(std::size_t(c.counterAfter)));  // one step only: it plays again
      EXPECT_TRUE(t.panel->ActiveSelf());
    }
  }
}

TEST(Tutorial, OutsideTheFirstLevelNothingAdvancesAndTheRelaysAreSilent) {
  TestWorld world;
  TutorialScene t;
  Ref<Counter> counter;
  world.Build([&] {
    t.Build(4, {{0.f, "One"}, {0.f, "Two"}, {0.f, "Three"}});
    GameObject* relays = GameObject::Create("Relays");
    counter = relays->AddComponent<Counter>();
    auto* axis = relays->AddComponent<AxisEvent>();
    axis->positiveEvent.AddPersistent(counter.Get(), "Count");
    auto* button = relays->AddComponent<ButtonPressEvent>();
    button->buttonName = "Jump";
    button->buttonEvent.AddPersistent(counter.Get(), "Count");
    auto* key = relays->AddComponent<KeyPressEvent>();
    key->keyCode = Key::P;
    key->keyEvent.AddPersistent(counter.Get(), "Count");
  });
  world.Step(3, kFrame);
  t.manager->NextTut();
  t.manager->Skip();
  world.Step(3, kFrame);
  EXPECT_FALSE(t.panel->ActiveSelf());  // not even step 0: the manager is off
  EXPECT_FALSE(t.Shows(1));
  EXPECT_FALSE(t.Shows(2));
  Input::SetAxis("Horizontal", InputSource::Keyboard, 1.f);
  Input::SetButton("Jump", InputSource::Keyboard, true);
  Input::SetKey(Key::P, InputSource::Keyboard, true);
  world.Step(3, kFrame);
  EXPECT_EQ(counter->calls, 0);
}

TEST(TutorialEvents, AZoneRaisesOnlyForItsTagAndOnlyAsATrigger) {
  struct Case {
    TutorialEventsHandler::Events kind;
    const char* tag;
    int raised;
  };
  using E = TutorialEventsHandler::Events;
  for (const Case c : {Case{E::Trigger, "Player", 1}, Case{E::Trigger, "Untagged", 0}, Case{E::Complete, "Player", 0}}) {
    SCOPED_TRACE(c.tag);
    TestWorld world;
    engine::InstallPhysics(world.engine());
    Ref<Counter> counter;
    Ref<GameObject> walker;
    Ref<TutorialEventsHandler> zone;
    world.Build([&] {
      LevelSlot(0);
      GameObject* z = GameObject::Create("Zone");
      auto* box = z->AddComponent<BoxCollider>();
      box->isTrigger = true;
      box->size = {4.f, 4.f, 4.f};
      counter = z->AddComponent<Counter>();
      zone = z->AddComponent<TutorialEventsHandler>();
      zone->tutorialEvents = c.kind;
      zone->triggerTag = "Player";
      zone->OnTrigger.AddPersistent(counter.Get(), "Count");
      GameObject* w = GameObject::Create("Walker");
      w->SetTag(c.tag);
      w->transform().SetPosition({0.f, 0.f, 10.f});
      w->AddComponent<CharacterController>();
      walker = w;
    });
    world.Step(2, kFrame);
    walker->GetComponent<CharacterController>()->Move({0.f, 0.f, -10.f});
    world.Step(3, kFrame);
    EXPECT_EQ(counter->calls, c.raised);
    zone->OnActionComplete.AddPersistent(counter.Get(), "Count");
    zone->ActionComplete();  // whatever the kind
    EXPECT_EQ(counter->calls, c.raised + 1);
  }
}

TEST(TutorialRelays, RaiseOnPressReleaseOrWhileHeld) {
  using Type = tutorial_relay::EventType;
  struct Case {
    Type type;
    std::vector<float> axis;  // the raw axis, frame by frame
    int positive, negative;
  };
  const Case cases[] = {
      {Type::OnPress, {0.f, 0.8f, 0.9f, 0.f, -0.7f, 0.3f}, 1, 1},
      {Type::OnPress, {0.9f, -0.9f}, 1, 1},  // straight across: a press each way
      {Type::OnRelease, {0.f, 0.8f, 0.9f, 0.f, -0.7f, 0.3f}, 1, 1},
      {Type::WhenPressed, {0.8f, 0.9f, 0.4f, -0.6f}, 2, 1},
  };
  for (const Case& c : cases) {
    TestWorld world;
    Ref<Counter> plus, minus, pressed;
    Ref<GameObject> relays;
    world.Build([&] {
      LevelSlot(0);
      relays = GameObject::Create("Relays");
      plus = GameObject::Create("Plus")->AddComponent<Counter>();
      minus = GameObject::Create("Minus")->AddComponent<Counter>();
      pressed = GameObject::Create("Pressed")->AddComponent<Counter>();
      auto* axis = relays->AddComponent<AxisEvent>();
      axis->eventType = c.type;
      axis->positiveEvent.AddPersistent(plus.Get(), "Count");
      axis->negativeEvent.AddPersistent(minus.Get(), "Count");
      auto* key = relays->AddComponent<KeyPressEvent>();
      key->keyCode = Key::E;
      key->eventType = c.type;
      key->keyEvent.AddPersistent(pressed.Get(), "Count");
    });
    world.Step(1, kFrame);
    int held = 0;
    for (float v : c.axis) {
      Input::SetAxis("Horizontal", InputSource::Gamepad, v);
      Input::SetKey(Key::E, InputSource::Gamepad, v > 0.5f);
      held += v > 0.5f;
      world.Step(1, kFrame);
    }
    // Released at the end, so that OnRelease sees the last press come back.
    Input::SetAxis("Horizontal", InputSource::Gamepad, 0.f);
    Input::SetKey(Key::E, InputSource::Gamepad, false);
    world.Step(1, kFrame);
    EXPECT_EQ(plus->calls, c.positive) << int(c.type);
    EXPECT_EQ(minus->calls, c.negative) << int(c.type);
    // The key's presses: each run of frames above 0.5 is one press and one release.
    const int runs = [&] {
      int n = 0;
      bool on = false;
      for (float v : c.axis) {
        if (v > 0.5f && !on) ++n;
        on = v > 0.5f;
      }
      return n;
    }();
    EXPECT_EQ(pressed->calls, c.type == Type::WhenPressed ? held : runs) << int(c.type);

    // Switched back on, a relay starts from the centre: a held axis counts as a new press.
    if (c.type == Type::OnPress) {
      Input::SetAxis("Horizontal", InputSource::Gamepad, 1.f);
      world.Step(2, kFrame);
      relays->SetActive(false);
      relays->SetActive(true);
      world.Step(1, kFrame);
      EXPECT_EQ(plus->calls, c.positive + 2);
    }

    // While the game is paused the presses are the pause screen's: no relay raises.
    const int before[] = {plus->calls, minus->calls, pressed->calls};
    Time::SetTimeScale(0.f);
    for (float v : c.axis) {
      Input::SetAxis("Horizontal", InputSource::Gamepad, -v);
      Input::SetKey(Key::E, InputSource::Gamepad, v > 0.5f);
      world.Step(1, kFrame);
    }
    Time::SetTimeScale(1.f);
    EXPECT_EQ(plus->calls, before[0]) << int(c.type);
    EXPECT_EQ(minus->calls, before[1]) << int(c.type);
    EXPECT_EQ(pressed->calls, before[2]) << int(c.type);
  }
}

TEST(TutorialText, NamesTheKeysAndPadButtonsThePlayerBound) {
  TestWorld world;
  ControlBindings b = ControlBindings::Defaults();
  b.Bind(Action::Sprint, ControlDevice::Keyboard, 0, int(Key::Tab));
  b.Clear(Action::Sprint, ControlDevice::Keyboard, 1);
  b.Bind(Action::Jump, ControlDevice::Pad, 0, int(PadInput::North));
  b.Clear(Action::Slow, ControlDevice::Keyboard, 0);  // left without a key: the screen's name
  b.Bind(Action::MoveAhead, ControlDevice::Pad, 0, int(PadInput::DpadUp));  // the slots swap
  b.Clear(Action::MoveAhead, ControlDevice::Pad, 1);
  Controls::Set(b);
  Controls::SetPadType(PadType::PlayStation);
  const char* text = "Hold {sprint} to gallop, {jump} to jump, {slow} to slow down; {move}.";
  EXPECT_EQ(menus::NameControls(text, InputSource::Keyboard),
            "Hold Tab to gallop, Space to jump, Slow to slow down; hold W, A, S, D or the arrow keys.");
  EXPECT_EQ(menus::NameControls(text, InputSource::Gamepad),
            "Hold R1 to gallop, Triangle to jump, L1 to slow down; press D-pad up, Stick left, Stick down, Stick right.");
}

TEST(TutorialText, NamesTheControlsOfTheDeviceInUse) {
  struct Case {
    InputSource device;
    const char* typed;
  };
  const Case cases[] = {
      {InputSource::Keyboard, "Hold Shift to gallop, Space to jump."},
      {InputSource::Gamepad, "Hold RB to gallop, A to jump."},
      {InputSource::Touch, "Hold Sprint to gallop, Jump to jump."},
      {InputSource::Mouse, "Hold Shift to gallop, Space to jump."},  // the keys' companion
  };
  for (const Case& c : cases)
    EXPECT_EQ(menus::NameControls("Hold {sprint} to gallop, {jump} to jump.", c.device), c.typed);
  EXPECT_EQ(menus::NameControls("{nothing} and {open", InputSource::Keyboard), "nothing and {open");
  EXPECT_EQ(menus::NameControls("{move}; {steer}", InputSource::Keyboard), "hold W, A, S, D or the arrow keys; A and D");
  EXPECT_EQ(menus::NameControls("{move}; {gas}", InputSource::Gamepad), "push the left stick; the left stick up");

  // The step types the names of the device held when it shows.
  TestWorld world;
  TutorialScene t;
  world.Build([&] { t.Build(0, {{0.f, "Jump: {jump}"}, {0.f, "Jump: {jump}"}}); });
  world.StepSeconds(0.5f, kFrame);
  EXPECT_EQ(t.text->GetText(), "Jump: Jump");
  Input::SetKey(Key::W, InputSource::Keyboard, true);
  world.Step(1, kFrame);
  t.manager->NextTut();
  world.StepSeconds(0.5f, kFrame);
  EXPECT_EQ(t.text->GetText(), "Jump: Space");
  // Another device picked up while the step shows: its names at once.
  Input::SetKey(Key::W, InputSource::Keyboard, false);
  Input::SetButton("Jump", InputSource::Gamepad, true);
  world.Step(2, kFrame);
  EXPECT_EQ(t.text->GetText(), "Jump: A");
  Input::ClearSource(InputSource::Gamepad);
}

}  // namespace
}  // namespace px::test
