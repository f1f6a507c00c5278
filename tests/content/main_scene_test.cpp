// The gameplay scene starts every level of both modes without a scene error, and its hint
// window's start control hands the level over to the player.
#include <gtest/gtest.h>

#include <set>

#include "open_level.h"
#include "px/actors/vehicle_controller.h"
#include "px/content/level_records.h"
#include "px/content/scenes.h"
#include "px/game_object.h"
#include "px/input.h"
#include "px/level/gameplay.h"
#include "px/prefs.h"
#include "px/test/test_world.h"
#include "px/ui.h"

namespace px::test {
namespace {

using T = GamePlay::LevelType;

Button* StartButton() {
  GameObject* start = GameObject::Find("StartButton");
  return start ? start->GetComponent<Button>() : nullptr;
}

TEST(MainScene, EveryLevelOfBothModesStartsAndHandsOverAtTheStartControl) {
  struct Mode {
    const char* name;
    int levels;
    int firstSlot;
  };
  const content::LevelTable& table = content::GameLevels();
  std::set<T> typesSeen;
  for (const Mode& mode : {Mode{"Free", table.Count("Free"), table.SlotOf("Free", 1)},
                           Mode{"helicopter", table.Count("helicopter"), table.SlotOf("helicopter", 1)}}) {
    for (int level = 1; level <= mode.levels; ++level) {
      SCOPED_TRACE(testing::Message() << mode.name << " level " << level);
      TestWorld world;
      OpenLevel(world, mode.name, level);
      GamePlay* gp = GamePlay::ins.Get();
      ASSERT_NE(gp, nullptr);
      ASSERT_EQ(gp->table.indexLevel, mode.firstSlot + level - 1);
      typesSeen.insert(gp->table.CurrentLevel().levelType);
      EXPECT_TRUE(gp->panels.HintWindow->ActiveSelf());
      EXPECT_FALSE(gp->panels.mainCanvas->gameObject().ActiveSelf());
      EXPECT_FALSE(gp->panels.instructionText->GetText().empty());

      Button* start = StartButton();
      ASSERT_NE(start, nullptr);
      EXPECT_TRUE(ui::Click(*start));
      world.Step();
      EXPECT_TRUE(gp->controls.CanDrive);
      EXPECT_FALSE(gp->clock.time_Check);
      EXPECT_FALSE(gp->panels.HintWindow->ActiveSelf());
      EXPECT_TRUE(gp->panels.mainCanvas->gameObject().ActiveSelf());
      EXPECT_EQ(PlayerPrefs::GetInt("isgamestart"), 1);
      world.Step(10);
    }
  }
  EXPECT_EQ(typesSeen.size(), 7u);  // every level type is played somewhere
}

}  // namespace
}  // namespace px::test

namespace px::test {
namespace {

// The player stands on its level's ground: nothing falls through the world while play begins.
// The door key (F, or the pad's Y) presses "Open door" while the button shows, and only then.
TEST(MainScene, TheDoorKeyPressesTheOpenDoorButtonWhileItShows) {
  TestWorld world;
  OpenLevel(world, "Free", 3, 2);
  ASSERT_NE(StartButton(), nullptr);
  ASSERT_TRUE(ui::Click(*StartButton()));
  world.Step(2);
  GamePlay& gp = *GamePlay::ins;
  auto pressDoor = [&] {
    Input::SetButton("Door", InputSource::Keyboard, true);
    world.Step();
    Input::SetButton("Door", InputSource::Keyboard, false);
    world.Step();
  };
  gp.controls.btn->SetActive(true);  // the walk button, which the door's opening hides
  gp.controls.btnDoor->gameObject().SetActive(false);
  pressDoor();
  EXPECT_TRUE(gp.controls.btn->ActiveSelf()) << "the door button is not shown: the key does nothing";
  gp.controls.btnDoor->gameObject().SetActive(true);
  pressDoor();
  EXPECT_FALSE(gp.controls.btn->ActiveSelf());
}

TEST(MainScene, PlayersStayOnTheGround) {
  for (int level : {1, 2, 5}) {  // horse training, dog training, the truck from the start
    SCOPED_TRACE(level);
    TestWorld world;
    OpenLevel(world, "Free", level, 1);
    GamePlay& gp = *GamePlay::ins;
    gp.StartGame();
    world.StepSeconds(2.f);
    GameObject* player = gp.table.CurrentLevel().levelType == T::Vehicle ? gp.ChosenVehicle() : gp.ChosenAnimal();
    ASSERT_NE(player, nullptr);
    EXPECT_GT(player->transform().Position().y, -0.5f);
    EXPECT_LT(player->transform().Position().y, 3.f);
  }
}

}  // namespace
}  // namespace px::test

namespace px::test {
namespace {

// The loading sequence reaches the truck the level plays with, not the other one standing by:
// a horse at the loading gate is set down inside its own truck.
TEST(MainScene, TheTruckOfTheLoadingSequenceIsTheLevelsOwn) {
  int checked = 0;
  for (int level = 1; level <= content::GameLevels().Count("Free"); ++level) {
    SCOPED_TRACE(level);
    TestWorld world;
    OpenLevel(world, "Free", level, 1);
    GamePlay& gp = *GamePlay::ins;
    const T type = gp.table.CurrentLevel().levelType;
    if ((type != T::Horse && type != T::Dog && type != T::Vehicle) || gp.table.CurrentLevel().isTraining) continue;
    ASSERT_TRUE(VehicleController::ins);
    EXPECT_EQ(&VehicleController::ins->gameObject(), gp.ChosenVehicle()) << VehicleController::ins->gameObject().Name();
    EXPECT_TRUE(VehicleController::ins->gameObject().ActiveInHierarchy());
    ++checked;
  }
  EXPECT_GT(checked, 0);
}

}  // namespace
}  // namespace px::test
