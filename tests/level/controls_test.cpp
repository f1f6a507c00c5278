// In-level controls: the steering styles and their highlighted choice, the drive gate as the
// pedals see it, the truck's door button and the jump button.
#include <gtest/gtest.h>

#include "play_scene.h"
#include "px/input.h"
#include "px/kits/level_link.h"
#include "px/kits/vehicle.h"
#include "px/level/level_links.h"
#include "px/prefs.h"
#include "px/test/test_world.h"

namespace px::test {
namespace {

using T = GamePlay::LevelType;
using Style = MobileControllerType;

// The highlight of the chosen style. The tests compare it for equality, so it must match the
// controller's colour exactly.
constexpr Color kYellow{1.f, 0.92156863f, 0.015686275f, 1.f};
// Neither yellow nor white, so an image still in this colour was not written by the frame under
// test.
constexpr Color kMarked{0.2f, 0.4f, 0.6f, 1.f};

// One level built and stepped through its first frame, with the hint still up. Members are
// destroyed in reverse order: the scene's references go first, then the world, and the recorded
// services last.
struct Level {
  RecordedServices services;
  TestWorld world;
  PlayScene s;
  explicit Level(T type = T::Vehicle, const Tweak& tweak = {}) {
    world.Build([&] { BuildPlayScene(s, {type}, tweak); });
    world.Step();
  }
};

TEST(SteeringStyle, ChoicesSetTheKitAndTheSavedStyle) {
  struct Case {
    const char* val;
    Style kit;
    int saved;
  };
  // No valid choice leads to Joystick or 9, so the last two rows can tell a setting left alone
  // from one that was written.
  const Case cases[] = {
      {"Steering", Style::SteeringWheel, 1},
      {"Uibuttons", Style::TouchScreen, 0},
      {"Gyro", Style::Gyroscope, 2},
      {"steering", Style::Joystick, 9},  // exact text only: nothing changes
      {"", Style::Joystick, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.val);
    Level level;
    // Set once the level has started, because starting a level writes the kit's controller from
    // the saved style and would replace Joystick.
    VehicleKitSettings::Get()->mobileController = Style::Joystick;
    PlayerPrefs::SetInt("Controls", 9);
    level.s.gp->changecontrolls(c.val);
    EXPECT_EQ(VehicleKitSettings::Get()->mobileController, c.kit);
    EXPECT_EQ(PlayerPrefs::GetInt("Controls"), c.saved);
  }
}

TEST(SteeringStyle, EachLevelStartsOnTheSavedStyle) {
  struct Case {
    int saved;
    Style starts;
  };
  // 7 is not a known style and starts on TouchScreen, as 0 does.
  for (const Case c : {Case{1, Style::SteeringWheel}, Case{2, Style::Gyroscope}, Case{0, Style::TouchScreen},
                       Case{7, Style::TouchScreen}}) {
    SCOPED_TRACE(c.saved);
    RecordedServices services;
    TestWorld world;
    PlayScene s;
    // Must come before the scene is built, since the saved style is applied when the level starts.
    // The Level struct builds in its constructor and leaves no place for this, so the test sets up
    // its own world.
    PlayerPrefs::SetInt("Controls", c.saved);
    VehicleKitSettings::Get()->mobileController = Style::Joystick;  // whatever the last level left
    world.Build([&] { BuildPlayScene(s, {T::Vehicle}); });
    world.Step();
    EXPECT_EQ(VehicleKitSettings::Get()->mobileController, c.starts);
    if (c.saved == 1) {
      EXPECT_EQ(s.steeringWheel->color, kYellow);
      s.gp->changecontrolls("Gyro");  // the pause panel still changes it
      world.Step();
      EXPECT_EQ(VehicleKitSettings::Get()->mobileController, Style::Gyroscope);
      EXPECT_EQ(PlayerPrefs::GetInt("Controls"), 2);
    }
  }
}

TEST(SteeringStyle, HighlightFollowsTheSavedValueEveryFrame) {
  struct Case {
    int controls;
    Color leftRight, wheel, gyro;
  };
  const Color W = Color::White();
  const Case cases[] = {
      {0, kYellow, W, W},
      {1, W, kYellow, W},
      {2, W, W, kYellow},
      {5, kMarked, kMarked, kMarked},  // unknown: colours left as they were
      {-1, kMarked, kMarked, kMarked},
  };
  // One level serves the whole table, because the highlight has to follow a value that changes
  // while the level runs.
  Level level;
  PlayScene& s = level.s;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.controls);
    // Repainted for each row; otherwise colours left by the row before could pass for fresh ones.
    for (Image* image : {s.leftRight.Get(), s.steeringWheel.Get(), s.gyro.Get()}) image->color = kMarked;
    PlayerPrefs::SetInt("Controls", c.controls);
    level.world.Step();
    EXPECT_EQ(s.leftRight->color, c.leftRight);
    EXPECT_EQ(s.steeringWheel->color, c.wheel);
    EXPECT_EQ(s.gyro->color, c.gyro);
  }
}

TEST(DriveGate, PedalsHeldWhileTheHintIsUpAndWhilePaused) {
  Level level(T::Vehicle, [](GamePlay&, LevelScene& s) { s.vehicleControls->AddComponent<VehiclePedals>(); });
  GamePlay& gp = *level.s.gp;
  // The controller itself must be the current gate, or the phases below would measure some other
  // one.
  ASSERT_EQ(DriveGate::Current(), static_cast<DriveGate*>(&gp));
  // Held for the whole test, so each change of throttle and handbrake below comes from the gate
  // and not from the input.
  Input::SetAxis("Throttle", InputSource::Automation, 1.f);  // full gas

  struct Phase {
    const char* name;
    void (GamePlay::*op)();
    float throttle, handbrake;
  };
  // The order matters: the phases run on one level, each from the state the last one left. A
  // closed gate gives throttle 0 and handbrake 1 in spite of full gas.
  const Phase phases[] = {
      {"hint up", nullptr, 0.f, 1.f},
      {"playing", &GamePlay::StartGame, 1.f, 0.f},
      {"paused", &GamePlay::Pause, 0.f, 1.f},
      {"resumed", &GamePlay::Resume, 1.f, 0.f},
  };
  for (const Phase& p : phases) {
    SCOPED_TRACE(p.name);
    if (p.op) (gp.*p.op)();
    level.world.Step();
    EXPECT_EQ(VehicleInputs::Player().throttle, p.throttle);
    EXPECT_EQ(VehicleInputs::Player().handbrake, p.handbrake);
  }
  // The axis was set through a static call, not on this test's level, so it is released here
  // explicitly.
  Input::ClearSource(InputSource::Automation);
}

// A truck that only counts its door openings.
struct DoorOnly final : Component, TruckDoor {
  Event doorOpenEvent;
  int opened = 0;
  Event& DoorOpenEvent() override { return doorOpenEvent; }
  void Awake() override {
    doorOpenEvent.AddListener([this] { ++opened; }, this);
  }
};

TEST(DoorButton, OpensTheTrucksDoorAndHidesItsControl) {
  Ref<DoorOnly> truck;
  // This runs inside Level's constructor and fills `truck` by reference, which is why `truck` is
  // declared first.
  Level level(T::Vehicle, [&](GamePlay&, LevelScene&) { truck = GameObject::Create("Truck")->AddComponent<DoorOnly>(); });
  level.s.gp->DoorButtonClick();
  EXPECT_EQ(truck->opened, 1);
  EXPECT_FALSE(level.s.btn->ActiveSelf());
  EXPECT_EQ(level.world.log().Count("Door Btn Click"), 1);
}

TEST(DoorButton, WithoutATruckIsASceneError) {
  Level level;
  EXPECT_THROW(level.s.gp->DoorButtonClick(), SceneError);
}

// A rider that only counts its jumps.
struct JumpOnly final : Component, RiderJump {
  int jumps = 0;
  void JumpButton() override { ++jumps; }
};

TEST(JumpButton, JumpsTheRiderIfAnyAndShowsTheButtonASecondLater) {
  for (bool rider : {true, false}) {
    SCOPED_TRACE(rider);
    Ref<JumpOnly> jockey;
    Level level(T::Horse, [&](GamePlay&, LevelScene&) {
      if (rider) jockey = GameObject::Create("Rider")->AddComponent<JumpOnly>();
    });
    // Hidden by hand, so that its return can be seen.
    level.s.btnJump->SetActive(false);
    level.s.gp->JumpButton();
    if (rider) {
      EXPECT_EQ(jockey->jumps, 1);
    }
    // 0.9 s and then 1.1 s in total bracket the one-second delay, with room for the length of a
    // frame.
    level.world.StepSeconds(0.9f);
    EXPECT_FALSE(level.s.btnJump->ActiveSelf());
    level.world.StepSeconds(0.2f);
    EXPECT_TRUE(level.s.btnJump->ActiveSelf());
  }
}

}  // namespace
}  // namespace px::test
