// The level's on-screen controls never cover one another, in a wide, a common and a squarer
// window, on foot (with the truck's door button) and at the wheel.
#include <gtest/gtest.h>

#include <string>

#include "open_level.h"
#include "px/content/scenes.h"
#include "px/engine/ui_draw.h"
#include "px/game_object.h"
#include "px/input.h"
#include "px/kits/map.h"
#include "px/kits/waypoint.h"
#include "px/level/gameplay.h"
#include "px/prefs.h"
#include "px/test/screen_layout.h"
#include "px/test/test_world.h"
#include "px/ui.h"

namespace px::test {
namespace {

TEST(ControlsLayout, NoTwoShownControlsOverlap) {
  for (const WindowShape& shape : kWindowShapes) {
    TestWorld world;
    PlayerPrefs::SetString("Modeselection", "Free");
    PlayerPrefs::SetInt("CurrentLevel", 3);
    world.AddScene("MainScene", content::BuildMainScene);
    world.engine().GetSystem<engine::UiDrawSource>()->SetScreenSize(shape.width, shape.height);
    world.Step(2);
    GamePlay& gp = *GamePlay::ins;
    GameObject* start = GameObject::Find("StartButton");
    ASSERT_NE(start, nullptr);
    ASSERT_TRUE(ui::Click(*start->GetComponent<Button>()));
    world.Step(2);
    struct State {
      const char* name;
      bool driving;
    };
    for (const State& state : {State{"on foot", false}, State{"at the wheel", true}}) {
      gp.controls.playerControls->SetActive(!state.driving);
      gp.controls.vehicleControls->GetComponent<Canvas>()->SetEnabled(state.driving);
      gp.controls.btnDoor->gameObject().SetActive(true);
      world.Step();
      EXPECT_GE(ShownControls().size(), 5u) << shape.name << ", " << state.name;
      for (const std::string& fault : LayoutFaults()) ADD_FAILURE() << fault << " at " << shape.name << ", " << state.name;
    }
  }
}

// Each level shows the controls its player can use: the gaits are the ridden horse's, the door
// button is where an animal boards the truck; a dog, a race and a flight have neither.
TEST(ControlsLayout, ALevelShowsOnlyTheControlsItUses) {
  struct Case {
    const char* what;
    const char* mode;
    int level;
    const char* shown;  // of door, sprint, walk, slow
  };
  const Case cases[] = {
      {"horse", "Free", 3, "door sprint walk slow"},
      {"horse checkpoints", "Free", 6, "sprint walk slow"},
      {"dog", "Free", 7, "door"},
      {"truck", "Free", 4, ""},
      {"race", "Free", 8, ""},
      {"helicopter", "helicopter", 1, ""},
  };
  for (const Case& c : cases) {
    TestWorld world;
    OpenLevel(world, c.mode, c.level, 2);
    GameObject* start = GameObject::Find("StartButton");
    ASSERT_NE(start, nullptr) << c.what;
    ASSERT_TRUE(ui::Click(*start->GetComponent<Button>())) << c.what;
    world.Step(2);
    std::string shown;
    for (const ShownControl& control : ShownControls())
      for (const auto& [name, word] : {std::pair{"DoorButton", "door"}, {"SprintButton", "sprint"},
                                       {"WalkRunButton", "walk"}, {"SlowButton", "slow"}})
        if (control.name == name) shown += (shown.empty() ? "" : " ") + std::string(word);
    EXPECT_EQ(shown, c.shown) << c.what;
  }
}

// The minimap turns with the player, or keeps north up when the player chose so in the settings.
TEST(ControlsLayout, TheMinimapKeepsNorthUpWhenChosen) {
  for (const int northUp : {0, 1}) {
    TestWorld world;
    PlayerPrefs::SetInt("MinimapNorthUp", northUp);
    OpenLevel(world, "Free", 3, 1);
    const auto maps = FindObjectsOfType<Minimap>(true);
    ASSERT_EQ(maps.size(), 1u);
    EXPECT_EQ(maps[0]->rotateWithFollowed, northUp == 0);
  }
}

// The way-to-go arrow is an arrowhead, not a plain block, and no text of the level lies under
// it: the clock, the lessons, the parking bar's caption, the hint line.
TEST(ControlsLayout, TheWaypointArrowIsClearOfTheTexts) {
  for (const WindowShape& shape : kWindowShapes) {
    for (const int level : {1, 3}) {
      SCOPED_TRACE(testing::Message() << shape.name << ", level " << level);
      TestWorld world;
      PlayerPrefs::SetString("Modeselection", "Free");
      PlayerPrefs::SetInt("CurrentLevel", level);
      world.AddScene("MainScene", content::BuildMainScene);
      world.engine().GetSystem<engine::UiDrawSource>()->SetScreenSize(shape.width, shape.height);
      world.Step(2);
      ASSERT_TRUE(ui::Click(*GameObject::Find("StartButton")->GetComponent<Button>()));
      world.StepSeconds(2.f);
      GamePlay& gp = *GamePlay::ins;
      gp.panels.NavigationIndicatorCanvas->SetEnabled(true);
      // Something straight ahead to point at, whatever the lessons mark yet: with nothing the
      // arrow hides.
      const Transform& view = GameObject::FindWithTag("MainCamera")->transform();
      GameObject* somewhere = GameObject::Create("Somewhere");
      somewhere->transform().SetPosition(view.Position() + view.Forward() * 40.f);
      gp.panels.NavigationIndicatorCanvas->gameObject().GetComponent<WaypointPointer>()->SetTarget(somewhere);
      for (const char* shownToo : {"Parking", "Instruction"})
        for (GameObject* o : FindObjectsOfType<GameObject>(true))
          if (o->Name() == shownToo) o->SetActive(true);
      world.Step(2);
      GameObject* arrow = GameObject::Find("Arrow");
      ASSERT_NE(arrow, nullptr);
      EXPECT_TRUE(arrow->GetComponent<Image>()->sprite) << "a plain block";
      const RectTransform& a = *arrow->GetComponent<RectTransform>();
      int texts = 0;
      for (Text* t : FindObjectsOfType<Text>()) {
        if (!t->gameObject().ActiveInHierarchy() || t->GetText().empty()) continue;
        if (Canvas* c = t->GetComponentInParent<Canvas>(); c && !c->Enabled()) continue;
        ++texts;
        const RectTransform& r = *t->GetComponent<RectTransform>();
        const bool overlap = a.ScreenMin().x < r.ScreenMax().x && r.ScreenMin().x < a.ScreenMax().x &&
                             a.ScreenMin().y < r.ScreenMax().y && r.ScreenMin().y < a.ScreenMax().y;
        EXPECT_FALSE(overlap) << "the arrow covers " << t->gameObject().Name() << " \"" << t->GetText() << "\"";
      }
      EXPECT_GE(texts, 3);
    }
  }
}

// The stick and the on-screen buttons are for fingers: a player on the keys or a pad sees the
// scene instead, on foot and at the wheel, while the pause and reset buttons stay for the mouse.
// A phone starts on touch and shows them from the start; a touch brings them back.
TEST(ControlsLayout, TheOnScreenControlsShowWhileTouchIsInUse) {
  TestWorld world;
  OpenLevel(world, "Free", 3, 2);
  ASSERT_TRUE(ui::Click(*GameObject::Find("StartButton")->GetComponent<Button>()));
  world.Step(2);
  GamePlay& gp = *GamePlay::ins;
  auto shown = [] {
    std::string names;
    for (const ShownControl& c : ShownControls())
      for (const char* name : {"Joystick", "JumpButton", "Gas", "PauseButton"})
        if (c.name == name) names += (names.empty() ? "" : " ") + c.name;
    return names;
  };
  auto drive = [&](bool driving) {
    gp.controls.playerControls->SetActive(!driving);
    gp.controls.vehicleControls->GetComponent<Canvas>()->SetEnabled(driving);
    world.Step();
  };
  EXPECT_EQ(shown(), "PauseButton Joystick JumpButton") << "on touch, from the start";
  for (const InputSource device : {InputSource::Keyboard, InputSource::Gamepad}) {
    SCOPED_TRACE(device == InputSource::Keyboard ? "keys" : "pad");
    Input::SetKey(Key::W, device, true);
    world.Step();
    Input::SetKey(Key::W, device, false);
    drive(false);
    EXPECT_EQ(shown(), "PauseButton");
    drive(true);
    EXPECT_EQ(shown(), "PauseButton");
    // A finger on the screen: the controls it reaches for are back at once.
    const Touch finger{1, {640.f, 360.f}, {0.f, 0.f}, Touch::Phase::Began};
    Input::SetTouches(&finger, 1);
    world.Step();
    Input::SetTouches(nullptr, 0);
    EXPECT_EQ(shown(), "PauseButton Gas");
    drive(false);
    EXPECT_EQ(shown(), "PauseButton Joystick JumpButton");
  }
}

}  // namespace
}  // namespace px::test
