// The first levels' road in the real gameplay scene: the training rings are taken by passing
// through them, a finished training goes on to the level's main goal (or wins it), a truck
// level's course shows its first gate when play starts, and its passenger rides inside.
#include <gtest/gtest.h>

#include "open_level.h"
#include "px/actors/obstacles.h"
#include "px/actors/vehicle_controller.h"
#include "px/content/scenes.h"
#include "px/game_object.h"
#include "px/level/checkpoint.h"
#include "px/level/gameplay.h"
#include "px/level/level_handler.h"
#include "px/physics.h"
#include "px/prefs.h"
#include "px/test/test_world.h"
#include "px/ui.h"

namespace px::test {
namespace {

using T = GamePlay::LevelType;

GamePlay& StartLevel(TestWorld& world, int level) {
  OpenLevel(world, "Free", level);
  return *GamePlay::ins;
}

void PressStart(TestWorld& world) {
  Button* start = GameObject::Find("StartButton")->GetComponent<Button>();
  ASSERT_TRUE(ui::Click(*start));
  world.Step();
}

// Walks the animal through each ring in turn, as a player rides through them.
void TakeTheRings(TestWorld& world, GamePlay& gp) {
  GameObject& animal = *gp.ChosenAnimal();
  for (const auto& ring : gp.table.CurrentLevel().pickUps) {
    ASSERT_TRUE(ring);
    const Vector3 at = ring->transform().Position();
    animal.transform().SetPosition({at.x, 0.f, at.z - 3.f});
    world.Step(2);
    auto* body = animal.GetComponent<CharacterController>();
    for (int i = 0; i < 12 && ring; ++i) {
      body->Move({0.f, 0.f, 0.5f});
      world.Step();
    }
    EXPECT_FALSE(ring) << "a ring was passed through and not taken";
  }
}

TEST(Training, RingsTakenGoOnToTheLevelsMainGoal) {
  for (int level : {1, 2}) {  // the horse's and the dog's training
    SCOPED_TRACE(level);
    TestWorld world;
    GamePlay& gp = StartLevel(world, level);
    ASSERT_TRUE(gp.table.CurrentLevel().isTraining);
    PressStart(world);
    // Level 1's tutorial shows the rings when it comes to them; skipping it shows them at once.
    if (GameObject* skip = GameObject::Find("SkipTutorial")) {
      ASSERT_TRUE(ui::Click(*skip->GetComponent<Button>()));
      world.StepSeconds(1.f);
    }
    // Lessons skipped or none: the hint line says what the training wants.
    ASSERT_TRUE(gp.panels.tutorialCanvas->ActiveInHierarchy());
    EXPECT_NE(gp.panels.tutorialCanvas->GetComponent<Text>()->GetText().find("through the golden rings"), std::string::npos)
        << gp.panels.tutorialCanvas->GetComponent<Text>()->GetText();
    TakeTheRings(world, gp);
    world.StepSeconds(1.1f);
    EXPECT_FALSE(gp.panels.mainCanvas->gameObject().ActiveSelf());  // panels down for the change
    world.StepSeconds(1.1f);
    // The main goal: the animal at the level's start, the truck out, the level's own hint.
    GamePlay::Levels& l = gp.table.CurrentLevel();
    const GamePlay::ObjectRef& start = l.levelType == T::Dog ? l.dogPos : l.horsePos;
    EXPECT_LT(glm::length(gp.ChosenAnimal()->transform().Position() - start->transform().Position()), 0.5f);
    EXPECT_FALSE(l.trainingOj->ActiveSelf());
    EXPECT_TRUE(gp.ChosenVehicle()->ActiveInHierarchy());
    EXPECT_TRUE(gp.panels.HintWindow->ActiveSelf());
    world.StepSeconds(3.f);
    EXPECT_EQ(gp.panels.instructionText->GetText(), l.levelMessage);
    EXPECT_FALSE(GamePlay::Outcome::isLevelUp);
    PressStart(world);
    EXPECT_TRUE(gp.controls.CanDrive);
    EXPECT_TRUE(gp.panels.mainCanvas->gameObject().ActiveSelf());
  }
}

TEST(Training, ThatWinsTheLevelEndsItInstead) {
  {
    TestWorld world;
    GamePlay& gp = StartLevel(world, 2);
    gp.table.CurrentLevel().levelUpAfterTraining = true;
    PressStart(world);
    TakeTheRings(world, gp);
    world.StepSeconds(1.1f);
    EXPECT_TRUE(GamePlay::Outcome::isLevelUp);
    EXPECT_FALSE(gp.panels.HintWindow->ActiveSelf());
  }
  // Left before its complete screen came up: the next level is not taken as won already.
  TestWorld next;
  StartLevel(next, 8);
  EXPECT_FALSE(GamePlay::Outcome::isLevelUp);
}

TEST(TruckLevel, TheCourseShowsItsFirstGateAtTheStartAndThePassengerRidesInside) {
  TestWorld world;
  GamePlay& gp = StartLevel(world, 4);
  ASSERT_EQ(gp.table.CurrentLevel().levelType, T::Vehicle);
  LevelHandler& course = *LevelHandler::ins;
  ASSERT_TRUE(course.gameObject().ActiveInHierarchy());
  EXPECT_FALSE(course.Gate(0).gameObject().ActiveSelf());  // hidden while the hint is up
  PressStart(world);
  EXPECT_TRUE(course.Gate(0).gameObject().ActiveInHierarchy());
  EXPECT_FALSE(course.Gate(1).gameObject().ActiveSelf());
  EXPECT_EQ(course.currentCheckPoint, 0);
  EXPECT_EQ(world.log().Count("This is count"), 1);  // the current level's course only

  // The horse travels in the cargo area, with nobody on it.
  GameObject& truck = *gp.ChosenVehicle();
  GameObject& horse = gp.Entry(gp.players.horses, PlayerPrefs::GetInt("HorseIndex") >= 1 ? PlayerPrefs::GetInt("HorseIndex") : 0, "horses");
  world.StepSeconds(1.f);
  const Vector3 local = truck.transform().InverseTransformPoint(horse.transform().Position());
  EXPECT_NEAR(local.x, 0.f, 0.3f);
  EXPECT_GT(local.z, -3.8f);
  EXPECT_LT(local.z, 1.6f);
  EXPECT_NEAR(local.y, 1.f, 0.2f);  // hooves on the floor: head under the roof
  Transform* rider = horse.transform().Find("HorseModel/Body/Saddle/Rider");
  ASSERT_NE(rider, nullptr);
  EXPECT_FALSE(rider->gameObject().ActiveInHierarchy());
}

// Boarding: the door control goes once the door is down, and an animal that walks straight in
// (before its forward-only control was due) keeps none of it over the truck's steering.
TEST(Boarding, TheDoorControlGoesOnceOpenAndNoWalkingControlOutlastsTheBoarding) {
  for (int level : {3, 7}) {  // a horse, a dog
    SCOPED_TRACE(level);
    TestWorld world;
    GamePlay& gp = StartLevel(world, level);
    gp.StartGame();
    world.Step();
    ASSERT_TRUE(gp.controls.btnDoor);
    EXPECT_TRUE(gp.controls.btnDoor->gameObject().ActiveInHierarchy());
    GameObject& animal = *gp.ChosenAnimal();
    animal.GetComponent<PlayerCollisionHandler>()->OnTriggerEnter(*LevelHandler::ins->CarTrigger->GetComponent<Collider>());
    world.Step();
    EXPECT_FALSE(gp.controls.btnDoor->gameObject().ActiveSelf());
    Transform* inside = gp.ChosenVehicle()->transform().Find("Inside");
    ASSERT_NE(inside, nullptr);
    animal.GetComponent<PlayerCameraController>()->OnTriggerStay(*inside->gameObject().GetComponent<Collider>());
    world.StepSeconds(3.f);
    EXPECT_FALSE(gp.cameras.SideCamera->ActiveSelf());
    EXPECT_FALSE(gp.controls.playerControlsOnlyForward->ActiveSelf());
  }
}

// Level 10's fences stand across its lane, and the put-back control sets every one up again.
TEST(JumpCourse, ThePutBackControlSetsTheFencesUpAgain) {
  TestWorld world;
  GamePlay& gp = StartLevel(world, 10);
  PressStart(world);
  std::vector<ObstaclesCollisionManager*> fences, rods;
  for (ObstaclesCollisionManager* part : FindObjectsOfType<ObstaclesCollisionManager>()) (part->isRod ? rods : fences).push_back(part);
  ASSERT_EQ(fences.size(), 5u);
  ASSERT_GE(rods.size(), 5u);
  for (ObstaclesCollisionManager* fence : fences) {
    EXPECT_TRUE(fence->gameObject().CompareTag("Obstacle"));
    fence->GetComponent<BoxCollider>()->SetEnabled(false);  // as if judged
  }
  for (ObstaclesCollisionManager* rod : rods) rod->Hit = true;
  ASSERT_TRUE(ui::Click(*gp.controls.ReInstentiateBtn));
  world.Step();
  for (ObstaclesCollisionManager* fence : fences) EXPECT_TRUE(fence->GetComponent<BoxCollider>()->Enabled());
  for (ObstaclesCollisionManager* rod : rods) EXPECT_FALSE(rod->Hit);
}

}  // namespace
}  // namespace px::test
