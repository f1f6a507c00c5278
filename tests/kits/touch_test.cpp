// On-screen joystick and buttons: what the input layer reads while they are held.
#include <gtest/gtest.h>

#include <vector>

#include "px/game_object.h"
#include "px/input.h"
#include "px/kits/touch.h"
#include "px/test/test_world.h"
#include "px/ui.h"
#include "kit_fixture.h"

namespace px::test {
namespace {

// Presses on-screen controls and reads the outcome through Input's axes, buttons and keys, as game
// code would. A TouchJoystick or TouchButton shares its object with a PointerArea and turns that
// area's held state into input during a step. What is fed in one frame is readable in the next, so
// a change is followed by at least two steps before it is checked. The keyboard test drives the
// stick without an area, and the last test starts from the mouse so that the UI's hit testing
// takes part too.
TEST(TouchJoystick, OffsetGivesAxesClampedToTheCircle) {
  TestWorld world;
  PointerArea* area = nullptr;
  TouchJoystick* stick = nullptr;
  world.Build([&] {
    GameObject* go = GameObject::Create("Stick");
    area = go->AddComponent<PointerArea>();
    stick = go->AddComponent<TouchJoystick>();
    // With this radius and no dead zone an axis is simply the offset divided by 100, so 50 units
    // up reads 0.5.
    stick->radius = 100.f;
    stick->deadZone = 0.f;
  });
  // The offset is limited by its length, not per axis: (300, 400) is 500 long and becomes (0.6,
  // 0.8), where limiting each axis alone would give (1, 1).
  struct Case {
    Vector2 offset;
    Vector2 axes;
  } cases[] = {
      {{0.f, 50.f}, {0.f, 0.5f}},
      {{-100.f, 0.f}, {-1.f, 0.f}},
      {{300.f, 400.f}, {0.6f, 0.8f}},  // beyond the rim: full deflection that way
      {{0.f, 0.f}, {0.f, 0.f}},
  };
  const Vector2 base(200.f, 200.f);
  for (const Case& c : cases) {
    Hold(*area, base, base + c.offset);
    world.Step(2);
    EXPECT_NEAR(Input::GetAxisRaw("Horizontal"), c.axes.x, 1e-4f) << c.offset.x << "," << c.offset.y;
    EXPECT_NEAR(Input::GetAxisRaw("Vertical"), c.axes.y, 1e-4f) << c.offset.x << "," << c.offset.y;
  }
  Release(*area);
  world.Step(2);
  EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0.f);
  EXPECT_EQ(Input::GetAxisRaw("Vertical"), 0.f);
}

TEST(TouchJoystick, DeadZoneAndSwitchingOffReleaseTheAxes) {
  // The dead zone is a fraction of the radius: 0.1 of 100 is 10 units, so an offset of 5 gives
  // nothing.
  EXPECT_EQ(TouchJoystick::StickValue({5.f, 0.f}, 100.f, 0.1f), Vector2(0.f));
  // Travel beyond the dead zone is stretched over the full range, so the value grows from 0 at its
  // edge: (0.55 - 0.1) / (1 - 0.1) = 0.5.
  EXPECT_NEAR(TouchJoystick::StickValue({55.f, 0.f}, 100.f, 0.1f).x, 0.5f, 1e-5f);

  TestWorld world;
  PointerArea* area = nullptr;
  world.Build([&] {
    GameObject* go = GameObject::Create("Stick");
    area = go->AddComponent<PointerArea>();
    go->AddComponent<TouchJoystick>()->deadZone = 0.f;
  });
  Hold(*area, {0.f, 0.f}, {0.f, 90.f});
  world.Step(2);
  // No radius is set here, so an exact 1 at 90 units relies on the default radius being no larger
  // than that.
  EXPECT_EQ(Input::GetAxisRaw("Vertical"), 1.f);
  // No Release comes before this. Switching the object off must clear the axis by itself, or the
  // last deflection would go on steering the game.
  area->gameObject().SetActive(false);  // the panel hidden with a finger still on it
  world.Step(2);
  EXPECT_EQ(Input::GetAxisRaw("Vertical"), 0.f);
}

// The keys feed the move axes themselves (as the desktop does); the stick adds nothing to them,
// neither a sideways hint nor a second push, and only its knob shows where they point.
TEST(TouchJoystick, KeysMoveOnlyTheKnobAndAddNoTouchInput) {
  TestWorld world;
  TouchJoystick* stick = nullptr;
  RectTransform* knob = nullptr;
  world.Build([&] {
    GameObject* go = GameObject::Create("Stick");
    stick = go->AddComponent<TouchJoystick>();
    knob = GameObject::Create("Knob", &go->transform())->AddComponent<RectTransform>();
    stick->knob = knob;
  });
  for (const Vector2 keys : {Vector2(0.f, 1.f), Vector2(1.f, 0.f), Vector2(-1.f, 1.f)}) {
    Input::SetAxis("Horizontal", InputSource::Keyboard, keys.x);
    Input::SetAxis("Vertical", InputSource::Keyboard, keys.y);
    Input::SetKey(Key::W, InputSource::Keyboard, keys.y > 0.f);
    world.Step(2);
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), keys.x);  // straight ahead stays straight
    EXPECT_EQ(Input::GetAxisRaw("Vertical"), keys.y);
    EXPECT_EQ(stick->Value(), Vector2(0.f));
    EXPECT_NEAR(knob->anchoredPosition.x, keys.x / glm::length(keys) * stick->radius, 1e-3f);
    EXPECT_NEAR(knob->anchoredPosition.y, keys.y / glm::length(keys) * stick->radius, 1e-3f);
  }
  EXPECT_EQ(Input::DeviceInUse(), InputSource::Keyboard);  // the keys are in use, not the screen
  Input::ClearSource(InputSource::Keyboard);
  world.Step(2);
  EXPECT_EQ(knob->anchoredPosition, Vector2(0.f));
}

TEST(TouchButton, FeedsAxisButtonAndKeyWithEdges) {
  TestWorld world;
  PointerArea* jump = nullptr;
  PointerArea* sprint = nullptr;
  world.Build([&] {
    GameObject* a = GameObject::Create("Jump");
    jump = a->AddComponent<PointerArea>();
    TouchButton* j = a->AddComponent<TouchButton>();
    j->axisName = "Jump";
    j->buttonName = "Jump";
    GameObject* b = GameObject::Create("Sprint");
    sprint = b->AddComponent<PointerArea>();
    b->AddComponent<TouchButton>()->key = Key::P;
  });
  Hold(*jump, {}, {});
  Hold(*sprint, {}, {});
  world.Step(2);  // fed in the frame step, read from the next frame
  EXPECT_EQ(Input::GetAxisRaw("Jump"), 1.f);
  EXPECT_TRUE(Input::GetButton("Jump"));
  EXPECT_TRUE(Input::GetKey(Key::P));
  // The first step feeds the key and the second is the frame in which it first reads as pressed,
  // so the down edge is visible right here. One more step keeps the key held but ends the edge.
  EXPECT_TRUE(Input::GetKeyDown(Key::P));
  world.Step();
  EXPECT_TRUE(Input::GetKey(Key::P));
  EXPECT_FALSE(Input::GetKeyDown(Key::P));
  Release(*sprint);
  world.Step(2);
  EXPECT_FALSE(Input::GetKey(Key::P));
  EXPECT_TRUE(Input::GetKeyUp(Key::P));
  EXPECT_EQ(Input::GetAxisRaw("Jump"), 1.f);  // the other finger is still down
  Release(*jump);
  world.Step(2);
  EXPECT_EQ(Input::GetAxisRaw("Jump"), 0.f);
}

TEST(TouchButton, TapShorterThanAFrameStillCounts) {
  TestWorld world;
  PointerArea* area = nullptr;
  world.Build([&] {
    GameObject* go = GameObject::Create("Boost");
    area = go->AddComponent<PointerArea>();
    go->AddComponent<TouchButton>()->key = Key::L;
  });
  Hold(*area, {}, {});
  Release(*area);  // down and up before the frame step saw it
  world.Step(2);
  // The area is already released when the step runs, so the button has to remember the press
  // itself. The key then reads as down for a frame and lets go without further input.
  EXPECT_TRUE(Input::GetKeyDown(Key::L));
  world.Step(2);
  EXPECT_FALSE(Input::GetKey(Key::L));
}

}  // namespace
}  // namespace px::test

namespace px::test {
namespace {

// Through the UI's own hit testing: the mouse pressed over an on-screen button holds its key.
TEST(TouchButton, MousePressOverTheButtonHoldsItsKey) {
  TestWorld world;
  world.Build([&] {
    GameObject* canvas = GameObject::Create("playerControls");
    canvas->AddComponent<Canvas>();
    GameObject* b = GameObject::Create("Sprint", &canvas->transform());
    // The button covers 100 units to each side of the screen's centre, and the mouse point has to
    // fall inside it. (640, 360) is the exact centre of a 1280 by 720 screen.
    b->AddComponent<RectTransform>()->Place({0.5f, 0.5f}, {0.f, 0.f}, {200.f, 200.f});
    b->AddComponent<Image>();
    b->AddComponent<PointerArea>();
    b->AddComponent<TouchButton>()->key = Key::P;
  });
  world.Step(1);
  Input::SetMousePosition({640.f, 360.f});
  Input::SetMouseButton(0, true);
  // A mouse press has to go through hit testing before the area counts as held, so this allows one
  // step more than the tests that call Hold directly.
  world.Step(3);
  EXPECT_TRUE(Input::GetKey(Key::P));
  // Lets game code tell that this press belonged to the UI and not to the world behind it.
  EXPECT_TRUE(Input::PointerTakenByUI());
  Input::SetMouseButton(0, false);
  world.Step(3);
  EXPECT_FALSE(Input::GetKey(Key::P));
}

}  // namespace
}  // namespace px::test

namespace px::test {
namespace {

// A held control lights up while its finger is on it; a button's finger sliding off lets the
// look go with the press, a stick's keeps it.
TEST(TouchShade, HeldLookFollowsTheFinger) {
  const Color idle{0.f, 0.f, 0.f, 0.4f}, lit{1.f, 1.f, 1.f, 0.5f};
  TestWorld world;
  std::vector<std::pair<PointerArea*, Image*>> controls;
  world.Build([&] {
    GameObject* canvas = GameObject::Create("playerControls");
    canvas->AddComponent<Canvas>();
    for (bool whileOver : {true, false}) {
      GameObject* b = GameObject::Create(whileOver ? "Sprint" : "Stick", &canvas->transform());
      b->AddComponent<RectTransform>()->Place({0.5f, 0.5f}, {0.f, 0.f}, {200.f, 200.f});
      Image* face = b->AddComponent<Image>();
      auto* shade = b->AddComponent<TouchShade>();
      shade->color = idle;
      shade->heldColor = lit;
      shade->whileOver = whileOver;
      controls.emplace_back(b->AddComponent<PointerArea>(), face);
    }
  });
  world.Step(1);  // laid out: the controls sit in the middle of the 1280x720 screen
  const Vector2 on(640.f, 360.f), off(640.f, 700.f);
  struct Case {
    const char* what;
    bool down;
    Vector2 at;
    bool buttonLit, stickLit;
  } cases[] = {
      {"nothing held", false, on, false, false},
      {"a finger on each", true, on, true, true},
      {"the fingers slid off", true, off, false, true},
      {"and back on", true, on, true, true},
      {"lifted", false, on, false, false},
  };
  for (const Case& c : cases) {
    for (auto& [area, face] : controls) {
      if (c.down) Hold(*area, on, c.at);
      else Release(*area);
    }
    world.Step(1);
    EXPECT_EQ(controls[0].second->color.a, c.buttonLit ? lit.a : idle.a) << c.what;
    EXPECT_EQ(controls[1].second->color.a, c.stickLit ? lit.a : idle.a) << c.what;
  }
}

}  // namespace
}  // namespace px::test
