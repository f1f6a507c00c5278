// On-screen pedals: the drive gate, the gradual gas and the steering styles.
#include <gtest/gtest.h>

#include "kit_fixture.h"
#include "px/input.h"
#include "px/kits/vehicle.h"
#include "px/test/test_world.h"

namespace px::test {
namespace {

// Exercises the on-screen vehicle panel by holding pointer areas, or by feeding Input directly,
// and stepping a fresh TestWorld. Results are read from the shared VehicleInputs::Player() or from
// the pedals' own Steering and BrakePedal. PedalScene wires the panel, and its pointers stay null
// until Build has run inside world.Build, so areas are held only after that. A FakeLevel in the
// scene acts as the drive gate on throttle and handbrake through canDrive.
struct PedalScene {
  VehiclePedals* pedals = nullptr;
  PointerArea* gas = nullptr;
  PointerArea* gradual = nullptr;
  PointerArea* brake = nullptr;
  PointerArea* handbrake = nullptr;
  PointerArea* left = nullptr;
  PointerArea* right = nullptr;
  PointerArea* wheel = nullptr;
  GameObject* buttonsGroup = nullptr;
  GameObject* wheelGroup = nullptr;

  void Build() {
    GameObject* panel = GameObject::Create("vehicleControls");
    pedals = panel->AddComponent<VehiclePedals>();
    auto area = [&](const char* name, Transform* parent) {
      return GameObject::Create(name, parent)->AddComponent<PointerArea>();
    };
    buttonsGroup = GameObject::Create("Buttons", &panel->transform());
    wheelGroup = GameObject::Create("Wheel", &panel->transform());
    gas = area("Gas", &panel->transform());
    gradual = area("GradualGas", &panel->transform());
    brake = area("Brake", &panel->transform());
    handbrake = area("Handbrake", &panel->transform());
    left = area("Left", &buttonsGroup->transform());
    right = area("Right", &buttonsGroup->transform());
    wheel = area("SteeringWheel", &wheelGroup->transform());
    pedals->gas = gas;
    pedals->gradualGas = gradual;
    pedals->brake = brake;
    pedals->handbrake = handbrake;
    pedals->left = left;
    pedals->right = right;
    pedals->steeringWheel = wheel;
    pedals->buttonsGroup = buttonsGroup;
    pedals->wheelGroup = wheelGroup;
  }
};

class Pedals : public ::testing::Test {
 protected:
  // The settings and the player's inputs are reached through static accessors and outlive a test's
  // world. Some tests below switch the controller type, so it has to be set again here before each
  // one.
  void SetUp() override {
    VehicleKitSettings::Get()->mobileController = MobileControllerType::TouchScreen;
    VehicleInputs::Player() = VehicleInputs{};
  }
  void TearDown() override { VehicleInputs::Player() = VehicleInputs{}; }
};

// An open gate passes the gas as 1 and keeps the handbrake at 0; a closed one forces 0 and 1 under
// the same held gas. With no level in the scene neither value is written.
TEST_F(Pedals, DriveGateDecidesThrottleAndHandbrake) {
  enum class Gate { None, Closed, Open };
  struct Case {
    Gate gate;
    float throttle, handbrake;
  } cases[] = {
      {Gate::Open, 1.f, 0.f},
      {Gate::Closed, 0.f, 1.f},
      {Gate::None, 0.25f, 0.5f},  // left as they were
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.gate));
    // The order is throttle, brake, steer, handbrake. The odd starting values 0.25 and 0.5 tell an
    // untouched field apart from one that was written as 0 or 1.
    VehicleInputs::Player() = VehicleInputs{0.25f, 0.f, 0.f, 0.5f};
    TestWorld world;
    PedalScene s;
    world.Build([&] {
      s.Build();
      if (c.gate != Gate::None)
        GameObject::Create("GamePlay")->AddComponent<FakeLevel>()->canDrive = c.gate == Gate::Open;
    });
    // Leave the pedals' own reset on building out of it.
    if (c.gate == Gate::None) VehicleInputs::Player() = VehicleInputs{0.25f, 0.f, 0.f, 0.5f};
    Hold(*s.gas);
    Hold(*s.brake);
    Hold(*s.right);
    world.Step(30);
    const VehicleInputs& in = VehicleInputs::Player();
    EXPECT_FLOAT_EQ(in.throttle, c.throttle);
    EXPECT_FLOAT_EQ(in.handbrake, c.handbrake);
    // Steering and the foot brake pass in every case.
    EXPECT_FLOAT_EQ(in.brake, 1.f);
    EXPECT_FLOAT_EQ(in.steer, 1.f);
  }
}

TEST_F(Pedals, GasAndGradualGasAddUpAndTheGateClosesOnThemMidDrive) {
  TestWorld world;
  PedalScene s;
  FakeLevel* level = nullptr;
  world.Build([&] {
    s.Build();
    level = GameObject::Create("GamePlay")->AddComponent<FakeLevel>();
  });
  Hold(*s.gradual);
  // The step length is passed explicitly because the ramp depends on elapsed time: 30 steps of
  // 1/60 s give 0.5 s, and 0.5 * 0.6 = 0.3.
  world.Step(30, 1.f / 60.f);  // half a second at 0.6 per second
  EXPECT_NEAR(VehicleInputs::Player().throttle, 0.3f, 0.02f);
  Hold(*s.gas);
  world.Step(1);
  // The ramp's 0.3 gains another 0.6 / 60 = 0.01 in this step and the plain gas adds 1, giving
  // 1.31. The sum is not capped at 1.
  EXPECT_NEAR(VehicleInputs::Player().throttle, 1.31f, 0.02f);
  level->canDrive = false;  // paused
  // Both gas areas are still held, so the zero throttle can only come from the gate, which takes
  // effect within a single step.
  world.Step(1);
  EXPECT_EQ(VehicleInputs::Player().throttle, 0.f);
  EXPECT_EQ(VehicleInputs::Player().handbrake, 1.f);
}

TEST_F(Pedals, KeyboardFeedsTheSamePedals) {
  TestWorld world;
  PedalScene s;
  world.Build([&] {
    s.Build();
    GameObject::Create("GamePlay")->AddComponent<FakeLevel>();
  });
  // A negative throttle axis is read as the brake: -1 becomes a full brake pedal while the
  // throttle stays at 0. The level keeps its default canDrive, so the handbrake value comes from
  // the button and not from a closed gate.
  Input::SetAxis("Throttle", InputSource::Keyboard, -1.f);
  Input::SetButton("Handbrake", InputSource::Keyboard, true);
  world.Step(3);
  EXPECT_EQ(s.pedals->BrakePedal(), 1.f);
  EXPECT_EQ(VehicleInputs::Player().handbrake, 1.f);
  EXPECT_EQ(VehicleInputs::Player().throttle, 0.f);
}

TEST_F(Pedals, ControllerTypeShowsItsSteeringAndTheWheelTurns) {
  TestWorld world;
  PedalScene s;
  world.Build([&] { s.Build(); });
  world.Step(1);
  EXPECT_TRUE(s.buttonsGroup->ActiveSelf());
  EXPECT_FALSE(s.wheelGroup->ActiveSelf());

  // The setting changes while the panel is live. The pedals pick it up on the next step and swap
  // the two groups without being rebuilt.
  VehicleKitSettings::Get()->mobileController = MobileControllerType::SteeringWheel;
  world.Step(1);
  EXPECT_FALSE(s.buttonsGroup->ActiveSelf());
  EXPECT_TRUE(s.wheelGroup->ActiveSelf());
  // A quarter turn clockwise around the hub (press at the top, drag to the right side).
  const Vector2 hub(100.f, 100.f);
  // The pointer's offset from the hub goes from straight up through 45 degrees to the right, one
  // position per step, so the wheel follows a turn of 90 degrees in total.
  Hold(*s.wheel, hub, hub + Vector2(0.f, 50.f));
  world.Step(1);
  s.wheel->EngineSetHeld(true, hub, hub + Vector2(35.f, 35.f));
  world.Step(1);
  s.wheel->EngineSetHeld(true, hub, hub + Vector2(50.f, 0.f));
  world.Step(1);
  // Steering is the turned angle as a share of the wheel's limit; with a limit of 180 degrees this
  // quarter turn would read 0.5.
  EXPECT_NEAR(s.pedals->Steering(), 90.f / VehicleKitSettings::Get()->steeringWheelMaxDeg, 1e-3f);
  Release(*s.wheel);
  world.Step(60);
  // The comparison is exact, so the return has to land on zero within 60 steps and not merely
  // approach it.
  EXPECT_EQ(s.pedals->Steering(), 0.f);  // springs back
}

TEST_F(Pedals, TiltSteersWithTheDevice) {
  TestWorld world;
  PedalScene s;
  world.Build([&] { s.Build(); });
  VehicleKitSettings::Get()->mobileController = MobileControllerType::Gyroscope;
  Input::SetAcceleration({-0.25f, -1.f, 0.f});
  world.Step(2);
  // Only the sideways part of the acceleration counts, scaled by the sensitivity and keeping its
  // sign: a sensitivity of 2 would give -0.5.
  EXPECT_NEAR(s.pedals->Steering(), -0.25f * VehicleKitSettings::Get()->tiltSensitivity, 1e-4f);
}

}  // namespace
}  // namespace px::test
