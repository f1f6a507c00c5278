// Riding the horse: the sprint ramp, stamina, riding straight ahead and turning, the jump window and the
// speed particles' latch, on a horse standing on real ground.
#include <gtest/gtest.h>

#include <cmath>

#include "px/actors/mount_controller.h"
#include "px/engine/physics.h"
#include "px/input.h"
#include "px/kits/character.h"
#include "px/physics.h"
#include "px/test/test_world.h"
#include "px/time.h"

namespace px::test {
namespace {

// Builds a horse with a rider on a flat box of ground, then feeds it keys and axes as an automated
// player and reads back speed, stamina, facing and position. BuildRide fills the Horse handles
// inside world.Build, and RideTest does this afresh for each test. The input stays as set until a
// test changes it, so a key held before StepSeconds is held through all of its frames. The
// expected numbers come from rates per frame or per second, with slack for the frame in which
// input is picked up.
struct Horse {
  Ref<MountControllerC> mount;
  Ref<CharacterMotor> motor;
  Ref<GameObject> particles;
};

// The ground's top lies at y = -0.5 + 0.5 = 0, and the capsule, 2.4 high and centred at 1.2,
// reaches down to y = 0. The horse's origin is therefore at its feet and it starts standing, not
// falling.
void BuildRide(Horse& h) {
  auto* ground = GameObject::Create("Ground");
  auto* box = ground->AddComponent<BoxCollider>();
  box->size = {400.f, 1.f, 400.f};
  box->center = {0.f, -0.5f, 0.f};
  GameObject::Create("Camera")->SetTag("MainCamera");
  auto* horse = GameObject::Create("Horse");
  auto* cc = horse->AddComponent<CharacterController>();
  cc->height = 2.4f;
  cc->radius = 0.5f;
  cc->center = {0.f, 1.2f, 0.f};
  h.motor = horse->AddComponent<CharacterMotor>();
  auto* anim = horse->AddComponent<Animator>();
  auto* rider = GameObject::Create("Rider", &horse->transform())->AddComponent<Animator>();
  h.particles = GameObject::Create("Sparks", &horse->transform());
  // Hidden from the start, so that finding them active later proves the mount switched them on.
  h.particles->SetActive(false);
  h.mount = horse->AddComponent<MountControllerC>();
  h.mount->useGaitrig = true;
  h.mount->Horse_gaitrigAnimator = anim;
  h.mount->Jockey_gaitrigAnimator = rider;
  h.mount->speedParticles = h.particles;
}

struct RideTest : ::testing::Test {
  TestWorld world;
  Horse h;
  void SetUp() override {
    engine::InstallPhysics(world.engine());
    world.Build([&] { BuildRide(h); });
    // Two frames run before a test touches the input, so the measurements don't begin in the
    // scene's first frame.
    world.Step(2);
  }
  void Hold(Key k, bool held) { Input::SetKey(k, InputSource::Automation, held); }
};

TEST_F(RideTest, SprintRampsFrom9To15In40FramesThenEasesBack) {
  Hold(Key::P, true);
  int frames = 0;
  // The cap of 100 frames ends the loop if the speed never reaches 15; the frame check below then
  // fails instead of the test hanging. From 9 to 15 in 40 frames is 0.15 a frame.
  while (h.motor->maxForwardSpeed < 15.f && frames < 100) {
    world.Step();
    ++frames;
  }
  EXPECT_NEAR(frames, 41, 1);  // one frame for the key to latch
  EXPECT_FLOAT_EQ(h.motor->maxSidewaysSpeed, 15.f);
  EXPECT_TRUE(h.particles->ActiveSelf());  // latched on at 12
  Hold(Key::P, false);
  world.Step(2);
  EXPECT_FALSE(h.particles->ActiveSelf());  // released: hidden at once
  EXPECT_TRUE(h.mount->ParticlesLatched());  // but the latch stays until the speed drops
  // Long enough for the slow fall from 15 to 9 to finish, passing the speed at which the latch
  // lets go.
  world.StepSeconds(20.f);
  EXPECT_NEAR(h.motor->maxForwardSpeed, 9.f, 0.01f);
  EXPECT_FALSE(h.mount->ParticlesLatched());
}

// From 50 down to 10 in 20 s is 2 a second, so 19 s leave about 12. Refilling the same 40 in 10 s
// is 4 a second: about 48 after 9.5 s, and full at 50 by 10.5 s.
TEST_F(RideTest, StaminaDrainsToTheFloorIn20SecondsAndRefillsIn10) {
  Hold(Key::P, true);
  world.StepSeconds(19.f);
  EXPECT_GT(h.mount->Stamina, 10.f);
  world.StepSeconds(2.f);
  EXPECT_LE(h.mount->Stamina, 10.f);
  // The level reached is kept rather than assumed to be 10, since the last frame's drain may end
  // slightly below it.
  const float floor = h.mount->Stamina;
  world.StepSeconds(3.f);
  EXPECT_FLOAT_EQ(h.mount->Stamina, floor);  // held at the floor: no sprint, no refill
  Hold(Key::P, false);
  world.StepSeconds(9.5f);
  EXPECT_LT(h.mount->Stamina, 50.f);
  world.StepSeconds(1.f);
  EXPECT_FLOAT_EQ(h.mount->Stamina, 50.f);
}

// Heading in degrees from -180 to 180: 0 faces +z and positive turns towards +x, so a forward of
// (1, 0, 0) gives 90.
float Yaw(const Transform& t) { return glm::degrees(std::atan2(t.Forward().x, t.Forward().z)); }

TEST_F(RideTest, StraightAheadRidesStraightAhead) {
  const Vector3 start = h.mount->transform().Position();
  Input::SetAxis("Vertical", InputSource::Automation, 1.f);
  world.StepSeconds(2.f);
  const Vector3 moved = h.mount->transform().Position() - start;
  // At 9 a second two seconds could cover 18 at most; 12 leaves room for getting up to speed.
  EXPECT_GT(moved.z, 12.f);
  EXPECT_NEAR(moved.x, 0.f, 0.01f);
  EXPECT_NEAR(Yaw(h.mount->transform()), 0.f, 0.01f);
  Input::SetAxis("Vertical", InputSource::Automation, 0.f);
  world.StepSeconds(0.5f);
  const Vector3 stopped = h.mount->transform().Position();
  world.StepSeconds(0.5f);
  EXPECT_LT(glm::length(h.mount->transform().Position() - stopped), 0.05f);  // let go: it stands
}

// The camera stands still here, so the stick's angle is where the horse should end up facing.
TEST_F(RideTest, TurningFollowsTheSticksAngleAtARateARiderCanAim) {
  struct Case {
    const char* what;
    // The yaw, in degrees, must lie between minYaw and maxYaw once the stick has been held for
    // `seconds`. The half turn allows either sign, as both ways round are equally short.
    float stickDeg, seconds, minYaw, maxYaw;
  } cases[] = {
      {"a quarter-second tap of a side key turns a little", 90.f, 0.25f, 15.f, 35.f},
      {"held, a side key turns at the most a rider can aim", 90.f, 0.5f, 50.f, 62.f},
      {"a stick a little off straight settles on its angle", 20.f, 2.f, 19.5f, 20.5f},
      {"the other way too", -45.f, 2.f, -45.5f, -44.5f},
      {"straight back turns the horse round, not at once", 180.f, 0.5f, -70.f, 70.f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Facing +z again, so the yaw read below is the turn made in this case alone.
    h.mount->transform().SetRotation(quat::Identity());
    const float a = glm::radians(c.stickDeg);
    // The axes form a unit vector, so only the angle differs between cases: 90 gives (1, 0), and
    // 20 gives about (0.34, 0.94).
    Input::SetAxis("Horizontal", InputSource::Automation, std::sin(a));
    Input::SetAxis("Vertical", InputSource::Automation, std::cos(a));
    world.StepSeconds(c.seconds);
    const float yaw = Yaw(h.mount->transform());
    EXPECT_GE(yaw, c.minYaw);
    EXPECT_LE(yaw, c.maxYaw);
    // Letting go and waiting keeps one case's input and leftover motion out of the next.
    Input::ClearSource(InputSource::Automation);
    world.StepSeconds(0.5f);
  }
}

TEST_F(RideTest, JumpWindowLastsTwoSecondsAndHoldingDoesNotExtendIt) {
  Input::SetAxis("Jump", InputSource::Automation, 1.f);
  world.Step(2);
  EXPECT_TRUE(h.mount->inAir);
  world.StepSeconds(1.f);  // still held: no second window
  Input::SetAxis("Jump", InputSource::Automation, 0.f);
  // About 1.85 s after the press, just inside the window; the next 0.2 s take it to about 2.05 s.
  // Had holding extended the window, it would still be open then.
  world.StepSeconds(0.85f);
  EXPECT_TRUE(h.mount->inAir);
  world.StepSeconds(0.2f);
  EXPECT_FALSE(h.mount->inAir);
}

TEST_F(RideTest, NothingHappensWhilePaused) {
  Hold(Key::P, true);
  Time::SetTimeScale(0.f);
  world.Step(60);
  // 9 and 50 are the resting speed and full stamina: 60 frames with the sprint key down changed
  // neither.
  EXPECT_FLOAT_EQ(h.motor->maxForwardSpeed, 9.f);
  EXPECT_FLOAT_EQ(h.mount->Stamina, 50.f);
}

}  // namespace
}  // namespace px::test
