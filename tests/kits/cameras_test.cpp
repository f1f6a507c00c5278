// Follow cameras: the orbit camera's start rule and look input, the helicopter's turn, the
// chase camera behind its car.
#include <gtest/gtest.h>

#include <cmath>

#include "kit_fixture.h"
#include "px/input.h"
#include "px/kits/character.h"
#include "px/kits/level_link.h"
#include "px/kits/vehicle.h"
#include "px/physics.h"
#include "px/prefs.h"
#include "px/test/test_world.h"

namespace px::test {
namespace {

// Both runs get the same drag and wheel input and differ only in what LevelBegun answers. Level is
// no component and is never handed to the camera, so the camera has to find it through
// LevelChoices.
TEST(CharacterCamera, LooksAroundOnlyOnceTheLevelHasBegun) {
  struct Level : LevelChoices {
    bool begun = false;
    bool LevelBegun() const override { return begun; }
  };
  for (int isgamestart : {0, 1}) {
    SCOPED_TRACE(isgamestart);
    TestWorld world;
    Level level;
    level.begun = isgamestart != 0;
    CharacterCamera* cam = nullptr;
    world.Build([&] {
      GameObject* horse = GameObject::Create("Horse");
      cam = GameObject::Create("PlayerCam")->AddComponent<CharacterCamera>();
      cam->target = horse;
    });
    // Let the camera take its starting place first, so that the yaw and distance read next are a
    // settled baseline.
    world.Step(2);
    const float yaw = cam->Yaw();
    const float distance = cam->CurrentDistance();
    // A mouse drag to the right and a wheel notch in.
    Input::SetMousePosition({600.f, 300.f});
    // The button goes down one frame before the pointer moves, so the drag is measured from x =
    // 600 and not from wherever the pointer was.
    Input::SetMouseButton(0, true);
    world.Step(1);
    for (int i = 1; i <= 10; ++i) {
      // Ten moves of 20 pixels take the pointer from 600 to 800, the 200 pixels expected below.
      // Each frame also gets its own wheel notch.
      Input::SetMousePosition({600.f + 20.f * float(i), 300.f});
      Input::AddMouseScroll({0.f, 1.f});
      world.Step(1);
    }
    if (isgamestart == 0) {
      EXPECT_FLOAT_EQ(cam->Yaw(), yaw);
      EXPECT_FLOAT_EQ(cam->CurrentDistance(), distance);
    } else {
      // The yaw is checked against the camera's own degrees per pixel, so retuning that field does
      // not break the test. For the zoom only the direction is checked.
      EXPECT_NEAR(cam->Yaw(), yaw + 200.f * cam->lookDegPerPixel, 1.f);
      EXPECT_LT(cam->CurrentDistance(), distance);
    }
  }
}

TEST(CharacterCamera, TakesTheChosenAnimalAndItsFraming) {
  TestWorld world;
  CharacterCamera* cam = nullptr;
  GameObject* dog = nullptr;
  world.Build([&] {
    GameObject* horse = GameObject::Create("Horse");
    dog = GameObject::Create("Dog");
    // Ten metres apart, the two animals cannot be confused: a camera still on the horse would fail
    // the distance check.
    dog->transform().SetPosition({10.f, 0.f, 0.f});
    GameObject::Create("GamePlay")->AddComponent<FakeLevel>()->animal = dog;
    cam = GameObject::Create("PlayerCam")->AddComponent<CharacterCamera>();
    cam->target = horse;  // the level's choice wins
  });
  cam->framing = {2.f, 5.f, 8.f, 2.f};
  world.Step(60);
  EXPECT_EQ(cam->target.Get(), dog);
  const Vector3 focus = dog->transform().Position() + Vector3(0.f, 2.f, 0.f);
  EXPECT_NEAR(glm::length(cam->transform().Position() - focus), 5.f, 0.05f);
  // Behind the dog, which faces +Z.
  EXPECT_LT(cam->transform().Position().z, focus.z - 3.f);
}

TEST(CharacterCamera, TurnSpeedTurnsTheTargetsHeadingAndStaysBehind) {
  TestWorld world;
  CharacterCamera* cam = nullptr;
  GameObject* heli = nullptr;
  world.Build([&] {
    heli = GameObject::Create("Helicopter");
    cam = GameObject::Create("HeliCam")->AddComponent<CharacterCamera>();
    cam->target = heli;
    cam->followLevelChoice = false;
  });
  cam->SetTurnSpeed(5.f);
  Input::SetAxis("Horizontal", InputSource::Keyboard, 1.f);
  // With rates this high the axis reaches its full value almost at once, so the half second counts
  // whole: 5 x 20 x 0.5 = 50 degrees.
  Input::ConfigureAxis("Horizontal", 1000.f, 1000.f, true);
  world.StepSeconds(0.5f);
  Input::SetAxis("Horizontal", InputSource::Keyboard, 0.f);
  // With the axis back at zero the heading must hold while the camera catches up behind it.
  world.StepSeconds(3.f);
  // Half a second at 5 x 20 degrees per second to the right.
  const float heading = std::atan2(heli->transform().Forward().x, heli->transform().Forward().z) * 57.2958f;
  EXPECT_NEAR(heading, 50.f, 4.f);
  const Vector3 back = heli->transform().Position() - cam->transform().Position();
  // The vector runs from the camera to the helicopter, so its flat angle equals the heading when
  // the camera is straight behind.
  EXPECT_NEAR(std::atan2(back.x, back.z) * 57.2958f, heading, 3.f);
}

TEST(CharacterCamera, PullsInWhenAWallStandsBehindTheAnimal) {
  TestWorld world;
  CharacterCamera* cam = nullptr;
  GameObject* horse = nullptr;
  world.Build([&] {
    horse = GameObject::Create("Horse");
    horse->AddComponent<CapsuleCollider>();  // its own body never counts as a wall
    GameObject* wall = GameObject::Create("Wall");
    wall->transform().SetPosition({0.f, 1.f, -2.5f});
    wall->AddComponent<BoxCollider>()->size = {10.f, 10.f, 0.5f};
    cam = GameObject::Create("PlayerCam")->AddComponent<CharacterCamera>();
    cam->target = horse;
    // A level view makes the camera back straight towards the wall, so its distance from the focus
    // can be compared with the wall's 2.25 m.
    cam->startPitch = 0.f;
  });
  world.Step(30);
  const Vector3 focus(0.f, cam->framing.targetHeight, 0.f);
  const float d = glm::length(cam->transform().Position() - focus);
  EXPECT_LT(d, 2.3f);  // in front of the wall's face at 2.25 m
  // A camera stopped by the horse's own capsule would end up closer than this.
  EXPECT_GT(d, 1.f);
}

TEST(VehicleCamera, SwingsBehindItsTargetAfterATurn) {
  TestWorld world;
  VehicleCamera* cam = nullptr;
  GameObject* truck = nullptr;
  world.Build([&] {
    truck = GameObject::Create("Truck");
    cam = GameObject::Create("vehicleCam")->AddComponent<VehicleCamera>();
  });
  cam->SetTarget(truck);
  world.Step(2);
  // The truck faces +Z at the origin, so behind it is -Z. The tight tolerance wants the camera in
  // place after two frames, not still easing in.
  EXPECT_NEAR(cam->transform().Position().z, -cam->distance, 1e-3f);
  truck->transform().SetEulerAngles({0.f, 90.f, 0.f});  // now faces +X
  truck->transform().SetPosition({20.f, 0.f, 0.f});
  world.StepSeconds(3.f);
  const Vector3 p = cam->transform().Position();
  // Facing +X from x = 20, the truck has its camera at 20 minus the distance, with z back at 0.
  EXPECT_NEAR(p.x, 20.f - cam->distance, 0.1f);
  EXPECT_NEAR(p.z, 0.f, 0.1f);
  EXPECT_GT(glm::dot(cam->transform().Forward(), Vector3(1.f, 0.f, 0.f)), 0.9f);
}

// The truck is 9 m long and the wall stands 1 m behind its tail: the camera sweeps through the
// truck's own parts and stops at the wall.
TEST(VehicleCamera, PullsInFrontOfAWallBehindALongTruck) {
  TestWorld world;
  VehicleCamera* cam = nullptr;
  world.Build([&] {
    GameObject* truck = GameObject::Create("Truck");
    truck->AddComponent<Rigidbody>()->isKinematic = true;
    // Two boxes 4.5 m long, centred 2.25 m either side of the origin, fill z from -4.5 to 4.5.
    for (float z : {-2.25f, 2.25f}) {
      GameObject* part = GameObject::Create("Part", &truck->transform());
      part->transform().SetLocalPosition({0.f, 1.5f, z});
      part->AddComponent<BoxCollider>()->size = {2.4f, 3.f, 4.5f};
    }
    GameObject* wall = GameObject::Create("Wall");
    wall->transform().SetPosition({0.f, 5.f, -5.75f});
    wall->AddComponent<BoxCollider>()->size = {20.f, 10.f, 0.5f};  // its face at z = -5.5
    cam = GameObject::Create("vehicleCam")->AddComponent<VehicleCamera>();
    cam->target = truck;
  });
  world.StepSeconds(1.f);
  const float z = cam->transform().Position().z;
  // The camera's centre keeps its collision radius clear of the wall's face, give or take 5 cm.
  EXPECT_GT(z, -5.5f + cam->collisionRadius - 0.05f);
  // Had the truck's own boxes stopped the sweep, the camera would sit ahead of the tail at -4.5.
  EXPECT_LT(z, -4.5f);  // behind the tail still
  EXPECT_GT(glm::dot(cam->transform().Forward(), vec::Forward), 0.9f);
}

}  // namespace
}  // namespace px::test
