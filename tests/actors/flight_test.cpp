// Flying the helicopter in open air: the speed each input asks for, boost on stamina with the
// view easing and the particles, the floor of 10, no boost without a camera, pause, and the
// model leaning into its moves.
#include <gtest/gtest.h>

#include <cmath>

#include "px/actors/fly_controller.h"
#include "px/engine/physics.h"
#include "px/input.h"
#include "px/test/test_world.h"
#include "px/time.h"

namespace px::test {
namespace {

constexpr float kNormal = 4.f, kBoost = 12.f, kBack = 7.f;

struct Heli {
  Ref<FlyControllerC> fly;
  Ref<Camera> view;
  Ref<GameObject> particles, model;
};

void BuildHeli(Heli& h, bool withCamera) {
  auto* camObject = GameObject::Create("HeliCamera");
  if (withCamera) {
    h.view = camObject->AddComponent<Camera>();
    h.view->fieldOfView = 55.f;
  }
  auto* orbit = camObject->AddComponent<CharacterCamera>();
  orbit->followLevelChoice = false;
  auto* heli = GameObject::Create("Helicopter");
  heli->transform().SetPosition({0.f, 50.f, 0.f});
  heli->transform().SetEulerAngles({0.f, 90.f, 0.f});  // heading +X
  orbit->target = heli;
  auto* cc = heli->AddComponent<CharacterController>();
  cc->height = 3.f;
  cc->radius = 1.f;
  cc->center = {0.f, 1.5f, 0.f};
  h.model = GameObject::Create("Model", &heli->transform());
  h.particles = GameObject::Create("Speed", &heli->transform());
  h.particles->SetActive(false);
  h.fly = heli->AddComponent<FlyControllerC>();
  h.fly->normalSpeed = kNormal;
  h.fly->BoostSpeed = kBoost;
  h.fly->BackSpeed = kBack;
  h.fly->TurnSpeed = 3.f;
  h.fly->Cam = orbit;
  h.fly->SpeedParticles = h.particles;
  h.fly->mainModel = h.model;
  h.fly->leanAbout = {0.f, 1.5f, 0.f};
}

struct FlightTest : ::testing::Test {
  TestWorld world;
  Heli h;
  void Start(bool withCamera = true) {
    engine::InstallPhysics(world.engine());
    world.Build([&] { BuildHeli(h, withCamera); });
    world.Step(2);
  }
  void Hold(Key k, bool held) { Input::SetKey(k, InputSource::Automation, held); }
  void Stick(float vertical, float horizontal = 0.f) {
    Input::SetAxis("Vertical", InputSource::Automation, vertical);
    Input::SetAxis("Horizontal", InputSource::Automation, horizontal);
  }
  Vector3 Position() const { return h.fly->transform().Position(); }
  // Metres per second over one second, once the stick has settled.
  Vector3 Velocity() {
    world.StepSeconds(1.f);
    const Vector3 from = Position();
    world.StepSeconds(1.f);
    return Position() - from;
  }
};

struct Case {
  const char* name;
  float vertical;
  bool boost, up, down;
  Vector3 expected;  // m/s; the heading is +X
};

TEST_F(FlightTest, EachInputFliesAtItsSpeed) {
  const float r5 = std::sqrt(5.f);
  const Case cases[] = {
      {"cruise", 1.f, false, false, false, {kNormal, 0.f, 0.f}},
      {"back", -1.f, false, false, false, {-kBack, 0.f, 0.f}},
      {"boost alone flies forward", 0.f, true, false, false, {kBoost, 0.f, 0.f}},
      {"pulled back while boosting", -1.f, true, false, false, {-kBack, 0.f, 0.f}},
      {"climb alone", 0.f, false, true, false, {0.f, kNormal, 0.f}},
      {"descend alone", 0.f, false, false, true, {0.f, -kNormal, 0.f}},
      {"U before I", 0.f, false, true, true, {0.f, kNormal, 0.f}},
      {"climb with full forward", 1.f, false, true, false, Vector3(1.f, 2.f, 0.f) * kNormal / r5},
      {"climb while boosting", 0.f, true, true, false, Vector3(1.f, 2.f, 0.f) * kBoost / r5},
      {"half stick is a quarter speed", 0.5f, false, false, false, {kNormal * 0.25f, 0.f, 0.f}},
  };
  Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    h.fly->Stamina = 100.f;
    Stick(c.vertical);
    Hold(Key::L, c.boost);
    Hold(Key::U, c.up);
    Hold(Key::I, c.down);
    const Vector3 v = Velocity();
    EXPECT_NEAR(v.x, c.expected.x, 0.05f);
    EXPECT_NEAR(v.y, c.expected.y, 0.05f);
    EXPECT_NEAR(v.z, c.expected.z, 0.05f);
    Stick(0.f);
    for (Key k : {Key::L, Key::U, Key::I}) Hold(k, false);
    world.StepSeconds(1.f);
  }
}

TEST_F(FlightTest, BoostSpendsStaminaWidensTheViewAndRecoveryEasesItBack) {
  Start();
  EXPECT_FLOAT_EQ(h.view->fieldOfView, 55.f);  // untouched until the first boost
  EXPECT_FLOAT_EQ(h.fly->Cam->turnSpeed, 3.f);
  Hold(Key::L, true);
  world.Step();
  EXPECT_NEAR(h.view->fieldOfView, 40.f + 30.f * 2.f / 60.f, 1e-3f);  // from 40, not from 55
  EXPECT_TRUE(h.particles->ActiveSelf());
  world.StepSeconds(5.f);
  EXPECT_NEAR(h.fly->Stamina, 95.f, 0.05f);
  EXPECT_NEAR(h.view->fieldOfView, 70.f, 0.01f);
  EXPECT_FLOAT_EQ(h.fly->CurrentSpeed(), kBoost);

  Hold(Key::L, false);
  world.StepSeconds(1.f);
  EXPECT_FALSE(h.fly->InBoost());
  EXPECT_FALSE(h.particles->ActiveSelf());
  EXPECT_FLOAT_EQ(h.fly->CurrentSpeed(), kNormal);
  EXPECT_NEAR(h.fly->Stamina, 97.f, 0.05f);  // 2 per second
  world.StepSeconds(2.f);
  EXPECT_NEAR(h.view->fieldOfView, 60.f, 0.01f);
  EXPECT_FLOAT_EQ(h.fly->Stamina, 100.f);  // capped at the start value
}

TEST_F(FlightTest, BoostStopsAtTenAndResumesOnceStaminaIsAboveIt) {
  Start();
  h.fly->Stamina = 10.5f;
  Hold(Key::L, true);
  world.Step();
  ASSERT_TRUE(h.fly->InBoost());
  float before = h.fly->Stamina;
  ASSERT_TRUE(world.StepUntil([&] {
    if (h.fly->InBoost()) before = h.fly->Stamina;
    return !h.fly->InBoost();
  }, 120));
  // The frame after stamina reached 10 recovers, at normal speed, though L is still held...
  EXPECT_LE(before, 10.f);
  EXPECT_NEAR(h.fly->Stamina, before + 2.f / 60.f, 1e-4f);
  EXPECT_FLOAT_EQ(h.fly->CurrentSpeed(), kNormal);
  // ...and the next one, above 10 again, boosts.
  world.Step();
  EXPECT_TRUE(h.fly->InBoost());
  EXPECT_NEAR(h.fly->Stamina, before + 1.f / 60.f, 1e-4f);
  EXPECT_FLOAT_EQ(h.fly->CurrentSpeed(), kBoost);
}

TEST_F(FlightTest, WithoutACameraThereIsNoBoostButFlightGoesOn) {
  Start(false);
  Hold(Key::L, true);
  Stick(1.f);
  const Vector3 v = Velocity();
  EXPECT_NEAR(v.x, kNormal, 0.05f);
  EXPECT_FALSE(h.fly->InBoost());
  EXPECT_FLOAT_EQ(h.fly->Stamina, 100.f);
  EXPECT_FALSE(h.particles->ActiveSelf());
}

TEST_F(FlightTest, NothingMovesWhilePaused) {
  Start();
  Stick(1.f);
  Hold(Key::L, true);
  Hold(Key::U, true);
  Time::SetTimeScale(0.f);
  const Vector3 from = Position();
  world.Step(60);
  EXPECT_EQ(Position(), from);
  EXPECT_FLOAT_EQ(h.fly->Stamina, 100.f);
  Time::SetTimeScale(1.f);
}

TEST_F(FlightTest, TheModelLeansIntoItsMovesAndLevelsOutAfter) {
  Start();
  auto pitchRoll = [&] {
    const Vector3 e = h.model->transform().LocalEulerAngles();
    auto s = [](float d) { return d > 180.f ? d - 360.f : d; };
    return Vector2(s(e.x), s(e.z));
  };
  Stick(1.f, 1.f);
  world.StepSeconds(3.f);
  const float heading = h.fly->transform().EulerAngles().y;
  world.StepSeconds(1.f);
  EXPECT_NEAR(pitchRoll().x, 10.f, 0.5f);   // nose down flying forward
  EXPECT_NEAR(pitchRoll().y, -35.f, 1.5f);  // banked into a right turn
  // Leant about the cabin, which stays where it was.
  const Vector3 cabin = h.fly->transform().TransformPoint({0.f, 1.5f, 0.f});
  EXPECT_LT(glm::length(h.model->transform().TransformPoint({0.f, 1.5f, 0.f}) - cabin), 1e-3f);
  // The camera turns the heading: 20 degrees a second per unit of turn speed.
  EXPECT_NEAR(std::fmod(h.fly->transform().EulerAngles().y - heading + 360.f, 360.f), 60.f, 1.f);
  Stick(0.f);
  Hold(Key::I, true);
  world.StepSeconds(3.f);
  EXPECT_NEAR(pitchRoll().x, 35.f, 0.5f);  // nose down into a descent
  EXPECT_NEAR(pitchRoll().y, 0.f, 0.5f);
  Hold(Key::I, false);
  world.StepSeconds(3.f);
  EXPECT_NEAR(pitchRoll().x, 0.f, 0.5f);
  // The helicopter's own object stays level: only the model leans.
  const Vector3 own = h.fly->transform().EulerAngles();
  EXPECT_NEAR(std::fmod(own.x + 360.f, 360.f), 0.f, 1e-3f);
  EXPECT_NEAR(std::fmod(own.z + 360.f, 360.f), 0.f, 1e-3f);
}

}  // namespace
}  // namespace px::test
