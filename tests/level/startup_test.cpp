// Level start-up: the slot and vehicle choice, what each level type switches on and where it
// places the player, the training path, the camera switch, the map target, the hint typing,
// the score roll, the start and the panels.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "level_scene.h"
#include "px/audio.h"
#include "px/kits/map.h"
#include "px/kits/vehicle.h"
#include "px/prefs.h"
#include "px/render.h"
#include "px/test/test_world.h"
#include "px/time.h"

namespace px::test {
namespace {

using T = GamePlay::LevelType;

// Slots 0..23 are Race levels except where a case changes them; enough for every mode's index.
std::vector<T> RaceSlots(int n = 24) { return std::vector<T>(static_cast<std::size_t>(n), T::Race); }

// Compares position within 1e-4 units and rotation by the dot product of the two quaternions. The
// absolute value is needed because q and -q are the same rotation. The dot product is the cosine
// of half the angle between them, so 0.99999 allows a difference of about half a degree.
bool SamePlace(const GameObject& a, const GameObject& b) {
  return glm::length(a.transform().Position() - b.transform().Position()) < 1e-4f &&
         std::abs(glm::dot(a.transform().Rotation(), b.transform().Rotation())) > 0.99999f;
}

// Slots count from zero while the saved level counts from one: Free level 14 gives 13, and
// helicopter level 3 gives 19 + 3 = 22. A test slot of 2 gives 3, but only when no mode is
// selected.
TEST(LevelSlot, ChosenFromModeLevelAndTestSlot) {
  struct Case {
    const char* mode;
    int currentLevel;
    bool isTestLevel;
    int testLevel;
    int slot;
    bool putBackShown;
  };
  const Case cases[] = {
      {"Free", 1, false, 0, 0, true},
      {"Free", 14, false, 0, 13, true},
      {"helicopter", 1, false, 0, 20, false},
      {"helicopter", 3, false, 0, 22, false},
      {"", 5, true, 2, 3, true},        // only the test slot
      {"Free", 5, true, 2, 4, true},    // the mode overrides the test slot
      {"free", 5, false, 0, 0, true},   // exact text only: the initial slot stays
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mode << " level " << c.currentLevel);
    TestWorld world;
    // The choices must be saved before Build, because the level picks its slot while it is being
    // built; the checks below run without a single frame.
    PlayerPrefs::SetString("Modeselection", c.mode);
    PlayerPrefs::SetInt("CurrentLevel", c.currentLevel);
    LevelScene s;
    world.Build([&] {
      BuildLevelScene(s, RaceSlots(), [&](GamePlay& gp, LevelScene&) {
        gp.table.isTestLevel = c.isTestLevel;
        gp.table.testLevel = c.testLevel;
      });
    });
    EXPECT_EQ(s.gp->table.indexLevel, c.slot);
    EXPECT_EQ(s.reInstentiate->ActiveSelf(), c.putBackShown);
    EXPECT_EQ(GamePlay::ins.Get(), s.gp.Get());
    // Goes through all 24 slots, so a second level object left on fails as surely as a wrong one.
    for (int i = 0; i < 24; ++i) EXPECT_EQ(s.Slot(i).levelObj->ActiveSelf(), i == c.slot) << i;
  }
}

TEST(LevelSlot, OutsideTheTableIsASceneErrorNamingIt) {
  TestWorld world;
  PlayerPrefs::SetString("Modeselection", "Free");
  // Free level 9 becomes index 8, while the seven slots that AllTypes supplies end at index 6.
  PlayerPrefs::SetInt("CurrentLevel", 9);
  LevelScene s;
  world.ExpectSceneErrors(2);  // creation and first frame both need the slot
  world.Build([&] { BuildLevelScene(s, AllTypes()); });
  world.Step();
  EXPECT_TRUE(world.log().Contains("levels[8] is out of range: the level table has 7 slots"));
}

// Horse, Dog and helicopter levels force 0, 1 and 2. A Vehicle level goes by its drop type, and
// the remaining types keep the saved 1. The Dog row has a Horse drop and still gives 1, so the
// drop type does not count there.
TEST(VehicleIndex, FollowsTheLevelType) {
  struct Case {
    T type;
    GamePlay::VehicleDropType drop;
    int expected;  // the saved index is 1 before the level
  };
  using D = GamePlay::VehicleDropType;
  const Case cases[] = {
      {T::Horse, D::Horse, 0},           {T::Dog, D::Horse, 1},
      {T::Vehicle, D::Dog, 1},           {T::Vehicle, D::Horse, 0},
      {T::helicopter, D::Horse, 2},      {T::Race, D::Dog, 1},
      {T::HorseCheckpoints, D::Dog, 1},  {T::DogCheckpoints, D::Horse, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    TestWorld world;
    PlayerPrefs::SetInt("PlayerIndex", 1);
    LevelScene s;
    world.Build([&] {
      BuildLevelScene(s, {c.type}, [&](GamePlay& gp, LevelScene&) {
        gp.table.levels[0].vehicleDropType = c.drop;
        gp.table.levels[0].isTraining = c.type == T::Vehicle;  // a truck level never trains
      });
    });
    EXPECT_EQ(s.gp->players.vehicleIndex, c.expected);
    // The forced index is also written back, replacing the saved 1 on the Horse, helicopter and
    // Horse-drop rows.
    EXPECT_EQ(PlayerPrefs::GetInt("PlayerIndex"), c.expected);
    // On the Vehicle rows the flag went in as true, so the level itself must have cleared it; on
    // the others it was false from the start.
    EXPECT_FALSE(s.Slot(0).isTraining);
    if (c.type == T::Vehicle) {
      EXPECT_TRUE(s.Slot(0).vehiclePos->ActiveSelf());  // the level proper, not the training
      EXPECT_FALSE(s.Slot(0).trainingOj->ActiveSelf());
    }
  }
}

TEST(VehicleIndex, OutsideThePlayerVehiclesIsASceneErrorNamingIt) {
  TestWorld world;
  LevelScene s;
  world.ExpectSceneErrors(1);
  world.Build([&] {
    // A Dog level forces index 1, but with one entry left only index 0 is valid. An index that the
    // level type dictates has no fallback, unlike the saved choice in the next test.
    BuildLevelScene(s, {T::Dog}, [](GamePlay& gp, LevelScene&) { gp.players.PlayerVehicle.resize(1); });
  });
  EXPECT_TRUE(world.log().Contains("PlayerVehicle[1] is out of range: PlayerVehicle has 1 entries"));
}

// These three types take the vehicle from the saved choice, which may come from a longer list than
// this scene holds. Index 4 is beyond the scene's vehicles, so the level uses 0 for itself without
// logging a scene error or overwriting the preference.
TEST(VehicleIndex, AShowroomChoiceTheSceneHasNoVehicleForTakesTheFirst) {
  for (const T type : {T::Race, T::HorseCheckpoints, T::DogCheckpoints}) {
    SCOPED_TRACE(static_cast<int>(type));
    TestWorld world;
    PlayerPrefs::SetInt("PlayerIndex", 4);  // the showroom's fifth truck
    LevelScene s;
    world.Build([&] { BuildLevelScene(s, {type}); });
    world.Step();
    EXPECT_EQ(s.gp->players.vehicleIndex, 0);
    EXPECT_EQ(PlayerPrefs::GetInt("PlayerIndex"), 4) << "the choice itself stays";
  }
}

// One row for each level type, checked straight after Build, so everything here must be settled
// before the first frame. The object switched on and the place where the animal stands are
// separate columns because they differ for HorseCheckpoints: Checkpoints is on, but the horse
// stands at HorseCheckpointPos.
TEST(LevelSetUp, EachTypeSwitchesItsObjectPlacesThePlayerAndPicksTheCamera) {
  struct Case {
    T type;
    const char* typeObject;  // the one start object left on; null: none
    const char* animal;      // "dog", "horse" or null
    const char* placedAt;    // where the animal stands
    bool vehicleView;
    bool vehiclePlaced;
    bool held;               // the clock waits for the start
  };
  const Case cases[] = {
      {T::Race, nullptr, nullptr, nullptr, true, true, false},  // placed and driven: nothing else would put the player in
      {T::Horse, "HorsePos", "horse", "HorsePos", false, true, true},
      {T::Dog, "DogPos", "dog", "DogPos", false, true, true},
      {T::Vehicle, "VehiclePos", nullptr, nullptr, true, true, true},
      {T::helicopter, "VehicleStart", nullptr, nullptr, true, true, true},
      {T::HorseCheckpoints, "Checkpoints", "horse", "HorseCheckpointPos", false, false, true},
      {T::DogCheckpoints, "DogCheckpointPos", "dog", "DogCheckpointPos", false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    TestWorld world;
    // Race and the two checkpoint types use the saved index as it is, so it is fixed here to one
    // the scene has.
    PlayerPrefs::SetInt("PlayerIndex", 0);
    LevelScene s;
    world.Build([&] { BuildLevelScene(s, {c.type}); });
    GamePlay& gp = *s.gp;
    GamePlay::Levels& L = s.Slot(0);
    for (Ref<GameObject> p : {L.horsePos, L.dogPos, L.vehiclePos, L.checkpointsObject,
                              L.horseCheckpointPos, L.dogCheckpointPos}) {
      // The null test comes first, since a null name must not reach the comparison. On the Race
      // row it makes the expectation false for all six objects.
      const bool expected = c.typeObject && p->Name() == c.typeObject;
      EXPECT_EQ(p->ActiveSelf(), expected) << p->Name();
    }
    EXPECT_FALSE(L.trainingOj->ActiveSelf());
    // The animal: only the chosen one is on, at its start point.
    for (int i = 0; i < 2; ++i) {
      // Which dog or horse appears is the level's own pick, so the expected index is read back
      // from it. The null test must stay in front: building a std::string from a null pointer is
      // undefined.
      const bool dogOn = c.animal && std::string(c.animal) == "dog" && i == gp.players.dogIndex;
      const bool horseOn = c.animal && std::string(c.animal) == "horse" && i == gp.players.horseIndex;
      EXPECT_EQ(s.dogs[i]->ActiveSelf(), dogOn);
      EXPECT_EQ(s.horses[i]->ActiveSelf(), horseOn);
    }
    if (c.animal) {
      auto& animal = std::string(c.animal) == "dog" ? s.dogs[gp.players.dogIndex] : s.horses[gp.players.horseIndex];
      EXPECT_TRUE(SamePlace(*animal, L.levelObj->transform().Find(c.placedAt)->gameObject()));
    }
    // The vehicle and its door button.
    GameObject& vehicle = *s.vehicles[gp.players.vehicleIndex];
    // Only the two checkpoint types leave the vehicle off. The door button follows the vehicle, so
    // both are checked against the same column.
    EXPECT_EQ(vehicle.ActiveSelf(), c.vehiclePlaced);
    if (c.vehiclePlaced) {
      EXPECT_TRUE(SamePlace(vehicle, *L.vehicleStartPos));
    }
    EXPECT_EQ(s.btnDoor->ActiveSelf(), c.vehiclePlaced);
    // The camera.
    EXPECT_EQ(s.playerCam->ActiveSelf(), !c.vehicleView);
    // With the player camera check above, this leaves exactly one of the three cameras on in every
    // row: a helicopter level also counts as a vehicle view, but takes its own camera in place of
    // the chase camera.
    EXPECT_EQ(s.vehicleCam->ActiveSelf(), c.vehicleView && c.type != T::helicopter);
    EXPECT_EQ(s.helicamera->ActiveSelf(), c.type == T::helicopter);
    EXPECT_EQ(gp.clock.time_Check, c.held);
  }
}

// With isTraining set, the animal goes to the training point and the start objects for the
// ordinary Horse and Dog levels stay off. The vehicle, which those levels would place at its
// start, stays off too, and the clock is not held.
TEST(LevelSetUp, TrainingPlacesTheAnimalAtTheTrainingPointAndLeavesTheVehicleOff) {
  for (T type : {T::Horse, T::Dog}) {
    TestWorld world;
    LevelScene s;
    world.Build([&] {
      BuildLevelScene(s, {type}, [](GamePlay& gp, LevelScene&) { gp.table.levels[0].isTraining = true; });
    });
    world.Step();
    GamePlay& gp = *s.gp;
    GamePlay::Levels& L = s.Slot(0);
    GameObject& animal = type == T::Dog ? *s.dogs[gp.players.dogIndex] : *s.horses[gp.players.horseIndex];
    EXPECT_TRUE(animal.ActiveSelf());
    EXPECT_TRUE(SamePlace(animal, *L.trainingPos));
    EXPECT_TRUE(L.trainingOj->ActiveSelf());
    EXPECT_FALSE(L.horsePos->ActiveSelf());
    EXPECT_FALSE(L.dogPos->ActiveSelf());
    EXPECT_FALSE(s.vehicles[gp.players.vehicleIndex]->ActiveSelf());
    EXPECT_FALSE(gp.clock.time_Check);  // a shown clock counts from the first frame
    EXPECT_TRUE(s.playerCam->ActiveSelf());
    EXPECT_EQ(gp.panels.Message, "Learn");
  }
}

TEST(LevelSetUp, RandomAnimalsAreSavedForTheTruck) {
  TestWorld world;
  LevelScene s;
  world.Build([&] { BuildLevelScene(s, {T::Horse}); });
  // The default of -1 tells a key that was never written from a saved index of 0. The same default
  // below proves that isgamestart was really written as 0.
  EXPECT_EQ(PlayerPrefs::GetInt("HorseIndex", -1), s.gp->players.horseIndex);
  EXPECT_EQ(PlayerPrefs::GetInt("DogIndex", -1), s.gp->players.dogIndex);
  EXPECT_EQ(PlayerPrefs::GetInt("isgamestart", -1), 0);
  EXPECT_FALSE(s.gp->controls.CanDrive);
}

TEST(LevelSetUp, UntimedLevelShowsZeroAndHidesTheClockFrame) {
  TestWorld world;
  LevelScene s;
  world.Build([&] {
    // Only isTime differs from the ordinary Horse level. No frame is stepped, so the text and the
    // hidden frame must come from the set-up itself.
    BuildLevelScene(s, {T::Horse}, [](GamePlay& gp, LevelScene&) { gp.table.levels[0].isTime = false; });
  });
  EXPECT_FALSE(s.timeImage->ActiveSelf());
  EXPECT_EQ(s.timeText->GetText(), "00:00");
  EXPECT_FALSE(s.gp->clock.showTimeForLevel);
}

// The handover goes one way. Entering the vehicle view swaps both the cameras and the control
// panels, while leaving it swaps only the cameras.
TEST(CameraSwitch, VehicleViewHandsThePanelsToTheVehicle) {
  TestWorld world;
  LevelScene s;
  world.Build([&] { BuildLevelScene(s, {T::Horse}); });
  world.Step();
  s.gp->StartGame();
  // Ends the test early if the start never showed the player's controls, because finding them off
  // after the switch would then prove nothing.
  ASSERT_TRUE(s.playerControls->ActiveSelf());
  s.gp->CameraHandler(true);  // the horse has boarded
  EXPECT_TRUE(s.vehicleCam->ActiveSelf());
  EXPECT_FALSE(s.playerCam->ActiveSelf());
  EXPECT_FALSE(s.playerControls->ActiveSelf());
  EXPECT_TRUE(s.VehicleControlsShown());
  s.gp->CameraHandler(false);  // back to the animal: the panels stay as they are
  EXPECT_FALSE(s.vehicleCam->ActiveSelf());
  EXPECT_TRUE(s.playerCam->ActiveSelf());
  EXPECT_FALSE(s.playerControls->ActiveSelf());
  EXPECT_TRUE(s.VehicleControlsShown());
}

TEST(CameraSwitch, ChaseCameraTakesTheVehicleWhoseEngineFollowsTheView) {
  TestWorld world;
  LevelScene s;
  world.Build([&] { BuildLevelScene(s, {T::Dog}); });  // the dog truck
  // Index 1 is the vehicle that a Dog level forces, so its engine is the one that has to answer to
  // the camera.
  auto* car = s.vehicles[1]->GetComponent<CarController>();
  auto* chase = s.vehicleCam->GetComponent<VehicleCamera>();
  EXPECT_FALSE(car->EngineRunning());  // the dog walks first
  EXPECT_FALSE(car->canControl);
  // The argument drives both engine and control: they are off while the dog walks, on after true,
  // and off again after false.
  s.gp->CameraHandler(true);
  // The chase camera must follow the chosen vehicle, and GamePlay must hold that same camera
  // component, not another one.
  EXPECT_EQ(chase->target.Get(), s.vehicles[1].Get());
  EXPECT_EQ(s.gp->cameras.vexCam.Get(), chase);
  EXPECT_TRUE(car->EngineRunning());
  EXPECT_TRUE(car->canControl);
  s.gp->CameraHandler(false);
  EXPECT_FALSE(car->EngineRunning());
  EXPECT_FALSE(car->canControl);
}

TEST(CameraSwitch, HelicopterLevelUsesItsOwnCamera) {
  TestWorld world;
  LevelScene s;
  world.Build([&] { BuildLevelScene(s, {T::helicopter}); });
  EXPECT_TRUE(s.helicamera->ActiveSelf());
  EXPECT_FALSE(s.vehicleCam->ActiveSelf());
  // Index 2 is the vehicle that a helicopter level forces; it is already on before any frame or
  // start.
  EXPECT_TRUE(s.vehicles[2]->ActiveSelf());
  EXPECT_FALSE(s.VehicleControlsShown());  // the enable step hides it again until the start
  EXPECT_FALSE(s.playerControls->ActiveSelf());
}

// Reads the level's choices through the interface the kits use. Both animal types of each kind,
// plain and checkpoint, must report that animal; Vehicle and Race levels have none and report
// null.
TEST(LevelChoices, TheKitsFollowTheChosenAnimalAndVehicle) {
  struct Case {
    T type;
    const char* animal;
  };
  for (const Case& c : {Case{T::Horse, "horse"}, Case{T::HorseCheckpoints, "horse"}, Case{T::Dog, "dog"},
                        Case{T::DogCheckpoints, "dog"}, Case{T::Vehicle, nullptr}, Case{T::Race, nullptr}}) {
    TestWorld world;
    PlayerPrefs::SetInt("PlayerIndex", 1);
    LevelScene s;
    world.Build([&] { BuildLevelScene(s, {c.type}); });
    GamePlay& gp = *s.gp;
    // An assertion rather than an expectation, since the checks below say nothing about the kits
    // if another object is registered.
    ASSERT_EQ(px::LevelChoices::Current(), &gp);
    GameObject* expected = nullptr;
    if (c.animal) expected = (std::string(c.animal) == "dog" ? s.dogs[gp.players.dogIndex] : s.horses[gp.players.horseIndex]).Get();
    EXPECT_EQ(gp.ChosenAnimal(), expected) << static_cast<int>(c.type);
    // Holds for the checkpoint types as well, although they leave that vehicle switched off: being
    // chosen does not mean being active.
    EXPECT_EQ(gp.ChosenVehicle(), s.vehicles[gp.players.vehicleIndex].Get());
  }
}

// The gate stays shut after the first frame and opens only through StartGame, so merely having a
// level running is not enough to drive.
TEST(DriveGate, OpenOnlyWhilePlaying) {
  TestWorld world;
  LevelScene s;
  world.Build([&] { BuildLevelScene(s, {T::Vehicle}); });
  world.Step();
  ASSERT_EQ(px::DriveGate::Current(), s.gp.Get());
  EXPECT_FALSE(px::DriveGate::Current()->DriveAllowed());
  s.gp->StartGame();
  EXPECT_TRUE(px::DriveGate::Current()->DriveAllowed());
}

TEST(MapTarget, FirstTargetShownWhenTheLevelHasPickupsAndTargets) {
  struct Case {
    int pickUps;
    int targets;
    bool markers;
    bool shown;
  };
  // The first target appears only if there is at least one pickup and one target. Having 2 targets
  // and no pickup shows nothing, while a target without a marker is still switched on.
  for (const Case& c : {Case{1, 2, true, true}, Case{1, 2, false, true}, Case{0, 2, true, false},
                        Case{2, 0, true, false}}) {
    SCOPED_TRACE(testing::Message() << c.pickUps << " pickups, " << c.targets << " targets");
    TestWorld world;
    LevelScene s;
    std::vector<Ref<GameObject>> targets;
    world.Build([&] {
      BuildLevelScene(s, {T::Horse}, [&](GamePlay& gp, LevelScene&) {
        for (int i = 0; i < c.pickUps; ++i) gp.table.levels[0].pickUps.push_back(GameObject::Create("PickUp"));
        for (int i = 0; i < c.targets; ++i) {
          targets.push_back(GameObject::Create("Target"));
          if (c.markers) targets.back()->AddComponent<MinimapMarker>()->startActive = false;
          // Both the object and its marker begin off, so finding them on later can only be the
          // level's doing.
          targets.back()->SetActive(false);
        }
        gp.table.levels[0].lookAtObjects = targets;
      });
    });
    // With no targets there is no targets[0] to look at; this row only shows that the level builds
    // without one.
    if (c.targets == 0) continue;
    EXPECT_EQ(targets[0]->ActiveSelf(), c.shown);
    EXPECT_FALSE(targets[1]->ActiveSelf());
    if (c.markers && c.shown) {
      EXPECT_TRUE(targets[0]->GetComponent<MinimapMarker>()->IsActive());
    }
    s.gp->ActiveMapIcon(5);  // beyond both lists: nothing happens
  }
}

// Building the level already shows target 0, so asking for index 1 is a handover and not a first
// showing.
TEST(MapTarget, NextTargetTakesTheMarkerFromTheOneBefore) {
  TestWorld world;
  LevelScene s;
  std::vector<Ref<GameObject>> targets;
  world.Build([&] {
    BuildLevelScene(s, {T::Horse}, [&](GamePlay& gp, LevelScene&) {
      // Two pickups are needed here: index 1 has to lie inside both the pickup list and the target
      // list.
      gp.table.levels[0].pickUps = {GameObject::Create("PickUp"), GameObject::Create("PickUp")};
      for (int i = 0; i < 2; ++i) {
        targets.push_back(GameObject::Create("Target"));
        targets.back()->AddComponent<MinimapMarker>()->startActive = false;
        targets.back()->SetActive(false);
      }
      gp.table.levels[0].lookAtObjects = targets;
    });
  });
  // Called by its text name with an argument, so the name must stay registered for such calls.
  s.gp->Call("ActiveMapIcon", 1);
  EXPECT_TRUE(targets[1]->ActiveSelf());
  EXPECT_TRUE(targets[1]->GetComponent<MinimapMarker>()->IsActive());
  EXPECT_TRUE(targets[0]->ActiveSelf());  // the object stays; only its marker goes
  EXPECT_FALSE(targets[0]->GetComponent<MinimapMarker>()->IsActive());
}

// Covers an ordinary message, an empty one and one with an accented letter, which takes two bytes
// in UTF-8.
TEST(Instructions, TypedOneCharacterPerFrame) {
  for (const std::string message : {"Bring the horse home", "", "Café"}) {
    TestWorld world;
    LevelScene s;
    world.Build([&] {
      BuildLevelScene(s, {T::Horse}, [&](GamePlay& gp, LevelScene&) { gp.table.levels[0].levelMessage = message; });
    });
    world.Step();  // the first-frame step shows the window and types the first letter
    EXPECT_TRUE(s.hintWindow->ActiveSelf());
    EXPECT_FALSE(s.gp->controls.CanDrive);
    // Starts from the text after the first frame and adds an entry only when it changes, so frames
    // that type nothing leave no duplicates.
    std::vector<std::string> seen{s.instructionText->GetText()};
    // The longest message has 20 characters. The first is typed by the step above, which leaves
    // 19, so 30 frames are enough with some to spare.
    for (int i = 0; i < 30; ++i) {
      world.Step();
      if (seen.back() != s.instructionText->GetText()) seen.push_back(s.instructionText->GetText());
    }
    EXPECT_EQ(seen.back(), message);
    if (message == "Café") {
      // The last step must go from "Caf" straight to "Café"; typing byte by byte would show half a
      // letter in between.
      EXPECT_EQ(seen, (std::vector<std::string>{"C", "Ca", "Caf", "Café"}));
    }
    if (message.empty()) {
      // The single entry is the empty text recorded before the loop: an empty message never
      // changes it.
      EXPECT_EQ(seen.size(), 1u);
    }
  }
}

TEST(Instructions, TypingStopsWhilePaused) {
  TestWorld world;
  LevelScene s;
  world.Build([&] { BuildLevelScene(s, {T::Horse}); });  // "Go"
  world.Step();
  ASSERT_EQ(s.instructionText->GetText(), "G");
  Time::SetTimeScale(0.f);
  // Five frames would be more than enough to finish "Go", so a text still at "G" shows that typing
  // waits on the time scale and not on the frame count.
  world.Step(5);
  EXPECT_EQ(s.instructionText->GetText(), "G");
  Time::SetTimeScale(1.f);
  world.Step(2);
  EXPECT_EQ(s.instructionText->GetText(), "Go");
}

TEST(FirstFrame, ScoreRollClockAndScreens) {
  // The level score is random, so one seed would show a single value. Forty seeds test the range
  // of 900 to 1299, both ends included.
  for (std::uint64_t seed = 1; seed <= 40; ++seed) {
    TestWorld world({}, seed);
    PlayerPrefs::SetInt("TotalScore", 5000);
    LevelScene s;
    world.Build([&] { BuildLevelScene(s, {T::Horse}); });
    world.Step();
    EXPECT_GE(s.gp->outcome.levelScore, 900);
    EXPECT_LE(s.gp->outcome.levelScore, 1299);
    // The checks below do not depend on the roll, so they run for the first seed only.
    if (seed > 1) continue;
    EXPECT_EQ(s.gp->outcome.totalScore, 5000);
    EXPECT_FLOAT_EQ(s.gp->clock.interval, 90.f);
    EXPECT_FALSE(s.gp->panels.levelUpCanvas->gameObject().ActiveSelf());
    EXPECT_FALSE(s.gp->panels.levelFailCanvas->gameObject().ActiveSelf());
    EXPECT_FALSE(s.MainCanvasShown());
  }
}

// The value under "123" decides. Both 5 with 2 and 4 with 3 add up to 7, yet only the first brings
// the helicopter, so it is neither the sum nor the second value that counts.
TEST(FirstFrame, ShopChoicesRepaintNothingAndPastTheTrucksBringTheHelicopter) {
  struct Case {
    int first, second;  // "123", "1234"
    bool helicopter;
  };
  const Case cases[] = {{7, 0, true}, {5, 2, true}, {4, 3, false}, {1, 2, false}, {0, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.first << ", " << c.second);
    TestWorld world;
    PlayerPrefs::SetInt("123", c.first);
    PlayerPrefs::SetInt("1234", c.second);
    LevelScene s;
    world.Build([&] { BuildLevelScene(s, {T::Horse}); });  // the helicopter has no part in it
    // Remembers the materials before the first frame, since that is the step that reads the shop
    // choices and could repaint a vehicle.
    std::vector<MaterialPtr> worn;
    for (int v = 0; v < 3; ++v)
      worn.push_back(s.vehicles[v]->transform().Find("Body")->gameObject().GetComponent<MeshRenderer>()->material);
    world.Step();
    // A Horse level would use vehicle 0 and the player camera, so the helicopter and its camera
    // can only be on because of the shop value.
    EXPECT_EQ(s.vehicles[2]->ActiveSelf(), c.helicopter);
    EXPECT_EQ(s.helicamera->ActiveSelf(), c.helicopter);
    for (int v = 0; v < 3; ++v) {
      const MaterialPtr& now = s.vehicles[v]->transform().Find("Body")->gameObject().GetComponent<MeshRenderer>()->material;
      EXPECT_EQ(now, worn[std::size_t(v)]) << v;  // each vehicle keeps the model's own colours
      EXPECT_FALSE(now->mainTexture) << v;
    }
  }
}

TEST(FirstFrame, SoundFollowsTheSavedSwitches) {
  struct Case {
    int volum;
    float master;  // starting from 0.5
  };
  // Starting from 0.5 makes each outcome distinct: 1 raises the master volume to full, 0 silences
  // it, and any other value, here 3, leaves it alone.
  for (const Case& c : {Case{1, 1.f}, Case{0, 0.f}, Case{3, 0.5f}}) {
    TestWorld world;
    PlayerPrefs::SetInt("volum", c.volum);
    PlayerPrefs::SetFloat("Music", 0.4f);
    AudioListener::SetVolume(0.5f);
    LevelScene s;
    world.Build([&] { BuildLevelScene(s, {T::Horse}); });
    world.Step();
    // The music level is set from its own key in every row, even where the master volume is 0.
    EXPECT_FLOAT_EQ(s.gp->sounds.BGSound->volume, 0.4f);
    EXPECT_FLOAT_EQ(AudioListener::Volume(), c.master) << c.volum;
  }
}

TEST(StartGame, RaceStartsTheComputerDrivers) {
  TestWorld world;
  LevelScene s;
  std::vector<Ref<ComputerDriver>> rivals;
  world.Build([&] {
    BuildLevelScene(s, {T::Race}, [&](GamePlay& gp, LevelScene&) {
      for (int i = 0; i < 2; ++i) {
        GameObject* rival = GameObject::Create("Rival");
        rivals.push_back(rival->AddComponent<ComputerDriver>());
        // The drivers begin disabled, so the check after the first frame shows that the level does
        // not wake them early, and the later one that StartGame does.
        rivals.back()->SetEnabled(false);
        gp.table.levels[0].aiVehicles.push_back(rival);
      }
    });
  });
  world.Step();
  EXPECT_FALSE(s.gp->clock.time_Check);  // a race's clock is never held
  EXPECT_FALSE(rivals[0]->Enabled());
  s.gp->StartGame();
  EXPECT_TRUE(rivals[0]->Enabled());
  EXPECT_TRUE(rivals[1]->Enabled());
}

TEST(StartGame, HandsOverTheControls) {
  TestWorld world;
  LevelScene s;
  world.Build([&] { BuildLevelScene(s, {T::Horse}); });
  world.Step();
  // The clock must be held at this point, or finding it released after the start would show
  // nothing.
  ASSERT_TRUE(s.gp->clock.time_Check);
  s.gp->Call("StartGame");
  EXPECT_FALSE(s.gp->clock.time_Check);
  EXPECT_TRUE(s.gp->controls.CanDrive);
  EXPECT_EQ(PlayerPrefs::GetInt("isgamestart"), 1);
  EXPECT_TRUE(s.MainCanvasShown());
  EXPECT_TRUE(s.hintWindow->ActiveSelf());  // hiding it is the start control's own business
}

// The false rows matter as much as the true ones: turning the panels off must hide the canvases
// but leave the jump, plain and sprint buttons as they were. Only a helicopter level with true
// switches those three off.
TEST(Panels, ShownByLevelType) {
  struct Case {
    bool val;
    T type;
    // expected: playerControls, vehicle canvas, the hint line (every kind of level has one),
    // heli buttons, jump/btn/sprint
    bool player, vehicle, tutorial, heli, jump;
  };
  const Case cases[] = {
      {true, T::helicopter, true, false, true, true, false},
      {true, T::Vehicle, false, true, true, false, true},
      {true, T::Horse, true, false, true, false, true},
      {true, T::Race, false, true, true, false, true},  // the vehicle's controls, as on a truck level
      {false, T::Vehicle, false, false, false, false, true},
      {false, T::Dog, false, false, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.val << " " << static_cast<int>(c.type));
    TestWorld world;
    LevelScene s;
    world.Build([&] { BuildLevelScene(s, {c.type}); });
    world.Step();
    // A known starting point: everything that the table may leave alone is as the scene made it.
    for (Ref<GameObject> o : {s.playerControls, s.tutorialCanvas, s.heliup, s.helidouwn})
      o->SetActive(false);
    // These start on, the opposite of what the helicopter row expects, so there the call itself
    // must hide them.
    for (Ref<GameObject> o : {s.btnJump, s.btn, s.btnsprint}) o->SetActive(true);
    // Starts opposite to the argument: disabled on the true rows, enabled on the false ones. The
    // Vehicle and Race rows with true must therefore enable it, and both false rows must disable
    // it.
    s.vehicleControls->GetComponent<Canvas>()->SetEnabled(!c.val);
    // Building and stepping may have logged the same line, so the log is emptied to let only the
    // call below count.
    world.log().Clear();
    s.gp->ActivatePanelsAndControlls(c.val);
    EXPECT_EQ(s.MainCanvasShown(), c.val);
    EXPECT_EQ(s.playerControls->ActiveSelf(), c.player);
    EXPECT_EQ(s.VehicleControlsShown(), c.vehicle);
    EXPECT_EQ(s.tutorialCanvas->ActiveSelf(), c.tutorial);
    EXPECT_EQ(s.heliup->ActiveSelf(), c.heli);
    EXPECT_EQ(s.helidouwn->ActiveSelf(), c.heli);
    EXPECT_EQ(s.btnJump->ActiveSelf(), c.jump);
    EXPECT_EQ(s.btn->ActiveSelf(), c.jump);
    EXPECT_EQ(s.btnsprint->ActiveSelf(), c.jump);
    // Race shows the same panels as a Vehicle level but must not log this line.
    EXPECT_EQ(world.log().Contains("contrl on ho ngay"), c.val && c.type == T::Vehicle);
  }
}

TEST(Tutorial, SetOnceOnly) {
  TestWorld world;
  LevelScene s;
  world.Build([&] { BuildLevelScene(s, {T::Horse}); });
  s.gp->Call("SetTutorial");
  EXPECT_EQ(PlayerPrefs::GetInt("TutorialActive"), 1);
  // A value that SetTutorial does not write itself: if the second call wrote again, the 4 would
  // turn back into 1.
  PlayerPrefs::SetInt("TutorialActive", 4);
  s.gp->Call("SetTutorial");
  EXPECT_EQ(PlayerPrefs::GetInt("TutorialActive"), 4);
}

}  // namespace
}  // namespace px::test
