// The character kit through the physics: the motor's speeds and jump, the input controller
// walking relative to the camera, and a riding controller that keeps the direction to itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "px/input.h"
#include "px/kits/character.h"
#include "px/physics.h"
#include "px/test/test_world.h"

namespace px::test {
namespace {

struct Walker {
  GameObject* animal = nullptr;
  CharacterMotor* motor = nullptr;
  CharacterController* cc = nullptr;

  void Build(bool withInput = false) {
    GameObject* g = GameObject::Create("Ground");
    g->transform().SetPosition({0.f, -0.5f, 0.f});
    g->AddComponent<BoxCollider>()->size = {200.f, 1.f, 200.f};
    animal = GameObject::Create("Dog");
    animal->transform().SetPosition({0.f, 1.05f, 0.f});
    cc = animal->AddComponent<CharacterController>();
    motor = animal->AddComponent<CharacterMotor>();
    if (withInput) animal->AddComponent<CharacterInputController>();
  }
  Vector3 Flat() const {
    const Vector3 p = animal->transform().Position();
    return {p.x, 0.f, p.z};
  }
};

TEST(CharacterMotor, RunsAtItsMaximumSpeedInEachDirection) {
  struct Case {
    Vector3 local;  // direction in the animal's own frame
    float expected;
  } cases[] = {
      {{0.f, 0.f, 1.f}, 6.f},
      {{1.f, 0.f, 0.f}, 5.f},
      {{0.f, 0.f, -1.f}, 4.f},
      {{0.f, 0.f, 0.5f}, 3.f},  // half a stick: half the speed
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.local.x + 10.f * c.local.z);
    TestWorld world;
    Walker w;
    world.Build([&] { w.Build(); });
    world.StepSeconds(0.3f);
    ASSERT_TRUE(w.motor->IsGrounded());
    w.motor->SetMovementDirection(c.local);
    world.StepSeconds(1.f);
    const Vector3 from = w.Flat();
    world.StepSeconds(1.f);
    EXPECT_NEAR(glm::length(w.Flat() - from), c.expected, 0.15f);
    EXPECT_TRUE(w.motor->IsGrounded());
  }
}

TEST(CharacterMotor, FollowsItsMaximaAsTheyChangeAndJumpsToItsHeight) {
  TestWorld world;
  Walker w;
  world.Build([&] { w.Build(); });
  world.StepSeconds(0.3f);
  w.motor->SetMovementDirection(vec::Forward);
  w.motor->maxForwardSpeed = 15.f;  // a sprint raises it from outside
  world.StepSeconds(1.f);
  EXPECT_NEAR(w.motor->Velocity().z, 15.f, 0.2f);

  const float ground = w.animal->transform().Position().y;
  w.motor->inputJump = true;
  float peak = ground;
  bool left = false;
  for (int i = 0; i < 120; ++i) {
    world.Step();
    w.motor->inputJump = false;
    peak = std::max(peak, w.animal->transform().Position().y);
    left = left || !w.motor->IsGrounded();
  }
  EXPECT_TRUE(left);
  EXPECT_NEAR(peak - ground, w.motor->jumpHeight, 0.15f);
  EXPECT_TRUE(w.motor->IsGrounded());
  EXPECT_NEAR(w.animal->transform().Position().y, ground, 0.05f);

  // Switched off, as a passenger: it stays where it was put.
  w.motor->SetEnabled(false);
  const Vector3 at = w.animal->transform().Position();
  world.StepSeconds(0.5f);
  EXPECT_EQ(w.animal->transform().Position(), at);
}

TEST(CharacterInputController, WalksRelativeToTheCamera) {
  struct Case {
    float cameraYaw;
    float h, v;
    Vector3 expectedDir;
  } cases[] = {
      {0.f, 0.f, 1.f, {0.f, 0.f, 1.f}},
      {90.f, 0.f, 1.f, {1.f, 0.f, 0.f}},   // camera looking along +X: forward is +X
      {90.f, 1.f, 0.f, {0.f, 0.f, -1.f}},  // and its right is -Z
      {180.f, -1.f, 0.f, {1.f, 0.f, 0.f}},
      {0.f, 0.06f, 1.f, {0.f, 0.f, 1.f}},  // the keyboard's thumb hint: still dead ahead
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cameraYaw + c.h);
    TestWorld world;
    Walker w;
    world.Build([&] {
      w.Build(true);
      GameObject* cam = GameObject::Create("PlayerCam");
      cam->SetTag("MainCamera");
      cam->transform().SetEulerAngles({20.f, c.cameraYaw, 0.f});
    });
    Input::ConfigureAxis("Horizontal", 1000.f, 1000.f, true);
    Input::ConfigureAxis("Vertical", 1000.f, 1000.f, true);
    Input::SetAxis("Horizontal", InputSource::Touch, c.h);
    Input::SetAxis("Vertical", InputSource::Touch, c.v);
    world.StepSeconds(1.f);
    const Vector3 from = w.Flat();
    world.StepSeconds(1.f);
    const Vector3 moved = w.Flat() - from;
    EXPECT_GT(glm::dot(glm::normalize(moved), c.expectedDir), 0.9999f);
    EXPECT_NEAR(glm::length(moved), w.motor->maxForwardSpeed, 0.2f);  // it turned to face the way
    EXPECT_GT(glm::dot(w.animal->transform().Forward(), c.expectedDir), 0.9999f);
  }
}

TEST(CharacterInputController, LeavesTheDirectionToARidingControllerButJumps) {
  TestWorld world;
  Walker w;
  world.Build([&] { w.Build(true); });
  world.StepSeconds(0.3f);
  w.motor->SetMovementDirection(Vector3(0.f));  // the rider holds still
  Input::SetAxis("Vertical", InputSource::Touch, 1.f);
  Input::SetAxis("Jump", InputSource::Touch, 1.f);
  bool jumped = false;
  const Vector3 from = w.Flat();
  for (int i = 0; i < 30; ++i) {
    world.Step();
    jumped = jumped || w.motor->IsJumping();
  }
  EXPECT_TRUE(jumped);
  EXPECT_LT(glm::length(w.Flat() - from), 0.01f);
}

}  // namespace
}  // namespace px::test
