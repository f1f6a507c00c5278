// The gameplay scene's end, pause and rate screens pressed as a player would, the steering-style
// chooser, and the checkpoint course of the level being played.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "open_level.h"
#include "px/ads.h"
#include "mainscene/door_ramp.h"
#include "px/content/scenes.h"
#include "px/engine/engine.h"
#include "px/game_object.h"
#include "px/kits/local_ads.h"
#include "px/kits/vehicle.h"
#include "px/level/checkpoint.h"
#include "px/level/gameplay.h"
#include "px/level/level_handler.h"
#include "px/input.h"
#include "px/prefs.h"
#include "px/scene.h"
#include "px/test/test_world.h"
#include "px/time.h"
#include "px/ui.h"

namespace px::test {
namespace {

// "MainScene" at simple-mode level `level`, its start control pressed.
struct Played {
  // Without its cards: a rewarded video's card would cover the screens under test until closed.
  ScopedAds ads{[] {
    // With ads always to be had, the rewarded video behind DoubleCoinsButton can be counted on
    // whenever a test presses it.
    auto local = std::make_shared<kits::LocalAds>(kits::AdAvailability::Always);
    local->SetDrawCards(false);
    return local;
  }()};
  // Members are built in the order they are declared and destroyed in reverse, so the ads above
  // are in place before the world exists and stay until it is gone. Keep this order.
  TestWorld world;
  // Points at the level first loaded. A press that reloads the scene destroys that object, so
  // after Next or Retry the tests go through GamePlay::ins instead.
  GamePlay* gp = nullptr;

  explicit Played(int level) {
    PlayerPrefs::SetInt("Complete", level);
    PlayerPrefs::SetInt("TotalScore", 5000);
    OpenLevel(world, "Free", level);
    world.AddScene("MainMenu", [] {});
    gp = GamePlay::ins.Get();
    EXPECT_TRUE(Press("StartButton"));
    world.Step();
  }
  // Presses the active button of that name; false if there is none or it is covered.
  static bool Press(const char* name) {
    GameObject* object = GameObject::Find(name);
    Button* button = object ? object->GetComponent<Button>() : nullptr;
    return button && ui::Click(*button);
  }
  static std::string TextOf(const char* name) {
    GameObject* object = GameObject::Find(name);
    return object && object->GetComponent<Text>() ? object->GetComponent<Text>()->GetText() : "<none>";
  }
};

TEST(LevelEndScreens, CompleteScreenShowsScoreAndCoinsAndMovesOn) {
  Played p(3);
  p.gp->panels.NavigationIndicatorCanvas->SetEnabled(true);  // driving, the way to go shown
  p.gp->LevelUpFunc();
  p.world.StepSeconds(1.2f);
  ASSERT_TRUE(p.gp->panels.levelUpCanvas->gameObject().ActiveSelf());
  EXPECT_FALSE(p.gp->panels.NavigationIndicatorCanvas->Enabled()) << "the arrow over the complete screen";
  const int score = p.gp->outcome.levelScore;
  EXPECT_EQ(p.gp->outcome.lavelUpScore->GetText(), std::to_string(score));
  EXPECT_EQ(Played::TextOf("Coins"), "Your coins: " + std::to_string(5000 + score + 130));

  ASSERT_TRUE(Played::Press("DoubleCoinsButton"));
  p.world.Step();
  EXPECT_EQ(PlayerPrefs::GetInt("TotalScore"), 5000 + 2 * score);
  EXPECT_EQ(Played::TextOf("Coins"), "Your coins: " + std::to_string(5000 + 2 * score));
  EXPECT_EQ(GameObject::Find("DoubleCoinsButton"), nullptr);  // offered once

  ASSERT_TRUE(Played::Press("RateButton"));
  p.world.Step();
  ASSERT_TRUE(Played::Press("RateNowButton"));
  EXPECT_EQ(p.world.engine().OpenedLinks().size(), 1u);
  EXPECT_FALSE(p.gp->panels.RatePanel->gameObject().ActiveSelf());
  EXPECT_TRUE(p.gp->panels.levelUpCanvas->gameObject().ActiveSelf());

  ASSERT_TRUE(Played::Press("NextButton"));
  p.world.Step();
  EXPECT_EQ(PlayerPrefs::GetInt("CurrentLevel"), 4);
  ASSERT_TRUE(GamePlay::ins);
  EXPECT_EQ(GamePlay::ins->table.indexLevel, 3);
}

TEST(LevelEndScreens, FailedScreenRetriesAndLeaves) {
  Played p(4);
  p.gp->LevelFail(true);
  p.world.StepSeconds(1.2f);
  ASSERT_TRUE(p.gp->panels.levelFailCanvas->gameObject().ActiveSelf());
  EXPECT_EQ(p.gp->outcome.levelFailScore->GetText(), "0");
  const Ref<GamePlay> failed = p.gp;
  ASSERT_TRUE(Played::Press("RetryButton"));
  p.world.Step();
  ASSERT_TRUE(GamePlay::ins);
  EXPECT_FALSE(failed);  // a fresh level
  EXPECT_EQ(GamePlay::ins->table.indexLevel, 3);  // the same level again

  GamePlay::ins->LevelFail(true);
  p.world.StepSeconds(1.2f);
  ASSERT_TRUE(Played::Press("MenuButton"));
  p.world.Step();
  EXPECT_EQ(SceneManager::ActiveSceneName(), "MainMenu");
}

TEST(LevelEndScreens, PauseScreenChoosesTheSteeringStyleAndResumes) {
  Played p(5);
  ASSERT_TRUE(Played::Press("PauseButton"));
  EXPECT_TRUE(p.gp->panels.pauseCanvas->gameObject().ActiveSelf());
  EXPECT_EQ(Time::TimeScale(), 0.f);

  struct Choice {
    const char* tile;
    int saved;
    MobileControllerType kit;
    Image* lit;
  };
  const Choice choices[] = {
      {"WheelChoice", 1, MobileControllerType::SteeringWheel, p.gp->controls.StaringWheel.Get()},
      {"TiltChoice", 2, MobileControllerType::Gyroscope, p.gp->controls.GYro.Get()},
      {"ButtonsChoice", 0, MobileControllerType::TouchScreen, p.gp->controls.LeftRight.Get()},
  };
  for (const Choice& c : choices) {
    SCOPED_TRACE(c.tile);
    ASSERT_TRUE(Played::Press(c.tile));
    p.world.Step();
    EXPECT_EQ(PlayerPrefs::GetInt("Controls"), c.saved);
    EXPECT_EQ(VehicleKitSettings::Get()->mobileController, c.kit);
    for (Image* image : {p.gp->controls.StaringWheel.Get(), p.gp->controls.GYro.Get(), p.gp->controls.LeftRight.Get()})
      EXPECT_EQ(image->color, image == c.lit ? Color::Yellow() : Color::White());
  }

  ASSERT_TRUE(Played::Press("ResumeButton"));
  EXPECT_FALSE(p.gp->panels.pauseCanvas->gameObject().ActiveSelf());
  EXPECT_EQ(Time::TimeScale(), 1.f);
}

TEST(LevelEndScreens, BackKeyPausesTheLevelAndAQuickSecondPressResumesIt) {
  Played p(3);
  Input::SetKey(Key::Escape, InputSource::Keyboard, true);
  p.world.Step(2);
  Input::SetKey(Key::Escape, InputSource::Keyboard, false);
  EXPECT_TRUE(p.gp->panels.pauseCanvas->gameObject().ActiveSelf());
  EXPECT_EQ(Time::TimeScale(), 0.f);
  auto tap = [] {
    Input::SetKey(Key::Escape, InputSource::Keyboard, true);
    Input::SetKey(Key::Escape, InputSource::Keyboard, false);
  };
  // Paused and at once resumed: the second press comes and goes within the frame after the one
  // that paused, or both within one slow frame. Each press counts.
  tap();
  p.world.Step(3);
  EXPECT_FALSE(p.gp->panels.pauseCanvas->gameObject().ActiveSelf());
  Input::SetKey(Key::Escape, InputSource::Keyboard, true);
  p.world.Step();
  EXPECT_TRUE(p.gp->panels.pauseCanvas->gameObject().ActiveSelf());
  Input::SetKey(Key::Escape, InputSource::Keyboard, false);
  tap();
  p.world.Step(3);
  EXPECT_FALSE(p.gp->panels.pauseCanvas->gameObject().ActiveSelf()) << "stuck on the pause screen";
  EXPECT_EQ(Time::TimeScale(), 1.f);
  tap();
  tap();
  p.world.Step(4);
  EXPECT_FALSE(p.gp->panels.pauseCanvas->gameObject().ActiveSelf()) << "only one of two presses in a frame counted";
  EXPECT_EQ(Time::TimeScale(), 1.f);
}

TEST(LevelEndScreens, TruckLevelsHaveTheirOwnCourseOthersNone) {
  struct Case {
    int level;
    bool course;
  };
  // Levels 3 (horse), 4 and 5 (the truck from the start) drive the truck, and 8 is a race round its
  // gates; 6 is a horse course of pickups.
  for (const Case& c : {Case{3, true}, Case{4, true}, Case{5, true}, Case{6, false}, Case{8, true}}) {
    SCOPED_TRACE(c.level);
    Played p(c.level);
    LevelHandler* course = LevelHandler::ins.Get();
    ASSERT_EQ(course != nullptr, c.course);
    if (!course) continue;
    EXPECT_TRUE(course->transform().IsChildOf(p.gp->table.CurrentLevel().levelObj->transform()));
    ASSERT_FALSE(course->checkpoints.empty());
    // An animal level shows no gate before the animal boards; a truck level's course and a race's
    // start with play, at the first gate.
    const GamePlay::LevelType type = p.gp->table.CurrentLevel().levelType;
    const bool truckLevel = type == GamePlay::LevelType::Vehicle || type == GamePlay::LevelType::Race;
    for (std::size_t i = 0; i < course->checkpoints.size(); ++i) {
      const GameObject& gate = course->checkpoints[i]->gameObject();
      EXPECT_EQ(gate.ActiveSelf(), truckLevel && i == 0) << i;
      EXPECT_TRUE(gate.CompareTag("checkpoint"));
    }
    EXPECT_TRUE(course->CarTrigger->CompareTag("CarTrigger"));
    EXPECT_TRUE(course->SideCamTransform);
  }
}

TEST(LevelEndScreens, TruckDoorLowersIntoARampAndRisesAgain) {
  Played p(3);
  auto* door = p.gp->players.PlayerVehicle[0]->GetComponent<content::mainscene::DoorRamp>();
  ASSERT_NE(door, nullptr);
  door->Open();
  p.world.StepSeconds(1.f);
  EXPECT_EQ(door->Angle(), door->openDeg);
  EXPECT_LT(quat::Angle(door->hinge->transform().LocalRotation(), quat::Euler(door->openDeg, 0.f, 0.f)), 0.5f);
  door->Close();
  p.world.StepSeconds(1.f);
  EXPECT_EQ(door->Angle(), door->closedDeg);
}

}  // namespace
}  // namespace px::test
