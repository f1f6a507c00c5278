// The truck's course rules on the level's small test scene: parking fills while the truck stays
// in the "end" zone and wins about 3.3 s later, leaving any trigger resets it, water fails.
#include <gtest/gtest.h>

#include "../level/play_scene.h"
#include "px/actors/vehicle_controller.h"
#include "px/engine/physics.h"
#include "px/physics.h"
#include "px/prefs.h"
#include "px/test/test_world.h"

namespace px::test {
namespace {

// Places the truck by hand in trigger zones along the z axis and checks how its bar, the controls
// and the level's outcome respond. SetUp builds the shared level scene, adds a VehicleController
// to its first vehicle and lays out the zones: "end" at 200, "water" at -200 and the hand-over at
// 400. Each test then calls DriveTo and lets time run, so the physics step reports the entry and
// the controller does the rest. The zones are far enough apart that one DriveTo enters a single
// zone.
struct TruckTest : ::testing::Test {
  // Declared before `world`, so it is destroyed after it and outlasts the scene that reports to
  // it.
  RecordedServices services;
  TestWorld world;
  LevelScene scene;
  Ref<VehicleController> truck;
  Ref<Rigidbody> body;
  Ref<GameObject> heliPad;

  void SetUp() override {
    engine::InstallPhysics(world.engine());
    // Level and mode are set before the scene is built, so they are in place for whatever reads
    // them as it starts.
    PlayerPrefs::SetInt("CurrentLevel", 1);
    PlayerPrefs::SetString("Modeselection", "Free");
    world.Build([&] {
      BuildLevelScene(scene, {GamePlay::LevelType::Horse});
      // These three are created only where the shared scene left them empty.
      if (!scene.gp->panels.BannerAd) scene.gp->panels.BannerAd = GameObject::Create("Banner");
      if (!scene.gp->outcome.levelFailScore) scene.gp->outcome.levelFailScore = GameObject::Create("FailScore")->AddComponent<Text>();
      if (!scene.gp->outcome.lavelUpScore) scene.gp->outcome.lavelUpScore = GameObject::Create("UpScore")->AddComponent<Text>();
      GameObject* t = scene.vehicles[0].Get();
      truck = t->AddComponent<VehicleController>();
      truck->Parking = GameObject::Create("Parking");
      truck->Parking->SetActive(false);
      truck->Fill = GameObject::Create("Fill")->AddComponent<Image>();
      truck->Fill->fillAmount = 0.f;
      truck->InsideCol = GameObject::Create("InsideCol", &t->transform());
      truck->animalPos = GameObject::Create("Seat", &t->transform());
      // Each box is 14 long, so "end" spans z 193 to 207 and "water" -207 to -193; z = 0 lies
      // outside both.
      for (auto [tag, z] : {std::pair{"end", 200.f}, std::pair{"water", -200.f}}) {
        GameObject* zone = GameObject::Create(tag);
        zone->SetTag(tag);
        zone->transform().SetPosition({0.f, 0.f, z});
        auto* box = zone->AddComponent<BoxCollider>();
        box->isTrigger = true;
        box->size = {12.f, 6.f, 14.f};
      }
      // The hand-over pad: its zone sits on a holder that the hand-over switches off.
      GameObject* pad = GameObject::Create("HeliPad");
      heliPad = pad;
      pad->transform().SetPosition({0.f, 0.f, 400.f});
      GameObject* zone = GameObject::Create("HandOver", &pad->transform());
      zone->SetTag("insideheli");
      auto* box = zone->AddComponent<BoxCollider>();
      box->isTrigger = true;
      box->size = {12.f, 6.f, 14.f};
    });
    services.ReadyAnalytics();
    world.Step(3);
    body = truck->GetComponent<Rigidbody>();
    // DriveTo uses the body, so a missing one stops here, and the test body is then not run.
    ASSERT_TRUE(body);
    // The zones reach from y = -3 to 3. Without gravity the truck stays at y = 1, where DriveTo
    // puts it, and doesn't sink out of them.
    body->useGravity = false;
  }
  // A jump to the spot, not a drive. It writes the transform, so it also moves a truck that
  // parking has frozen; clearing the velocity keeps it from drifting out again.
  void DriveTo(float z) {
    truck->transform().SetPosition({0.f, 1.f, z});
    body->SetVelocity(vec::Zero);
  }
};

TEST_F(TruckTest, ParkingFillsFreezesTheTruckAndWinsAboutThreeSecondsLater) {
  DriveTo(200.f);
  world.StepSeconds(1.f);
  EXPECT_TRUE(truck->IsStay);
  EXPECT_TRUE(truck->Parking->ActiveSelf());
  // The bar gains about 0.3 a second: 0.3 after 1 s, 0.96 after 3.2 s, and full from about 3.33 s,
  // hence the checks on either side of that moment.
  EXPECT_NEAR(truck->Fill->fillAmount, 0.3f, 0.03f);
  EXPECT_EQ(body->constraints, RigidbodyConstraints::FreezeAll);
  EXPECT_FALSE(GamePlay::Outcome::isLevelUp);
  world.StepSeconds(2.2f);
  EXPECT_LT(truck->Fill->fillAmount, 1.f);
  world.StepSeconds(0.3f);
  EXPECT_FLOAT_EQ(truck->Fill->fillAmount, 1.f);
  EXPECT_TRUE(GamePlay::Outcome::isLevelUp || scene.gp->panels.levelUpCanvas->gameObject().ActiveSelf());
  // The truck stays parked and the goal keeps calling: one completion all the same.
  world.StepSeconds(1.f);
  // With "CurrentLevel" at 1, the event is expected to carry the number 0.
  EXPECT_EQ(services.analytics->Count("level_complete_LevelNo0"), 1);
}

TEST_F(TruckTest, LeavingAnyTriggerResetsTheBar) {
  DriveTo(200.f);
  world.StepSeconds(2.f);
  // Two seconds give about 0.6, so the zero below is a real reset and not a bar that never filled.
  EXPECT_GT(truck->Fill->fillAmount, 0.5f);
  DriveTo(0.f);
  world.Step(3);
  EXPECT_FALSE(truck->IsStay);
  EXPECT_FALSE(truck->Parking->ActiveSelf());
  EXPECT_EQ(truck->Fill->fillAmount, 0.f);
}

TEST_F(TruckTest, HandOverSwitchesTheTruckOffAndTheHelicopterOnInOneStep) {
  GameObject& heli = *scene.vehicles[2];
  // Off beforehand, so that finding it active later is the hand-over's doing.
  heli.SetActive(false);
  DriveTo(400.f);
  world.StepSeconds(1.f);
  EXPECT_TRUE(truck->IsStay);
  EXPECT_FALSE(heli.ActiveSelf());
  // Frame by frame: no frame ever shows neither vehicle.
  ASSERT_TRUE(world.StepUntil([&] { return !truck->gameObject().ActiveSelf() || heli.ActiveSelf(); }, 400));
  EXPECT_FALSE(truck->gameObject().ActiveSelf());
  EXPECT_TRUE(heli.ActiveSelf());
  EXPECT_TRUE(scene.helicamera->ActiveSelf());
  EXPECT_FALSE(scene.vehicleCam->ActiveSelf());
  EXPECT_TRUE(scene.heliup->ActiveSelf());
  EXPECT_TRUE(scene.helidouwn->ActiveSelf());
  EXPECT_TRUE(scene.playerControls->ActiveSelf());
  // The three are joined with "or", so a single one still showing fails the check.
  EXPECT_FALSE(scene.btnJump->ActiveSelf() || scene.btn->ActiveSelf() || scene.btnsprint->ActiveSelf());
  EXPECT_FALSE(scene.VehicleControlsShown());
  EXPECT_FALSE(heliPad->ActiveSelf());
  EXPECT_FALSE(scene.gp->controls.CanDrive);
  // The bar is emptied and hidden even though the truck, which carries the controller, is itself
  // switched off by now.
  EXPECT_FALSE(truck->Parking->ActiveSelf());
  EXPECT_EQ(truck->Fill->fillAmount, 0.f);
}

TEST_F(TruckTest, WaterFailsTheLevel) {
  DriveTo(-200.f);
  // The failure may come with a delay, as long as it has come within 1.5 s.
  world.StepSeconds(1.5f);
  EXPECT_TRUE(scene.gp->outcome.levelFail);
}

}  // namespace
}  // namespace px::test
