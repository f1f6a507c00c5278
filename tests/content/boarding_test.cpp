// Boarding the truck by hand: the animal is steered with the move keys (relative to the camera,
// as the player sees it) and meets the truck from every side at a walk and at a gallop. The truck's
// body stops it and never gives way; at the ramp it boards, and the player takes over the truck.
#include <gtest/gtest.h>

#include <cmath>

#include "open_level.h"
#include "px/content/scenes.h"
#include "px/game_object.h"
#include "px/input.h"
#include "px/level/gameplay.h"
#include "px/physics.h"
#include "px/prefs.h"
#include "px/test/test_world.h"

namespace px::test {
namespace {

GamePlay& StartLevel(TestWorld& world, int level) {
  OpenLevel(world, "Free", level);
  GamePlay& gp = *GamePlay::ins;
  gp.StartGame();
  world.Step();
  return gp;
}

// Holds the move keys that push towards `target` as the player sees it from the camera in use
// (the desktop feeds the move axes and the keys' names together).
void SteerTowards(const Vector3& from, const Vector3& target) {
  const GameObject* cam = GameObject::FindWithTag("MainCamera");
  ASSERT_NE(cam, nullptr);
  Vector3 f = cam->transform().Forward();
  f.y = 0.f;
  f = glm::normalize(f);
  const Vector3 right(f.z, 0.f, -f.x);
  Vector3 to = target - from;
  to.y = 0.f;
  const float len = glm::length(to);
  const float h = len > 0.01f ? glm::dot(to, right) / len : 0.f, v = len > 0.01f ? glm::dot(to, f) / len : 0.f;
  Input::SetAxis("Horizontal", InputSource::Keyboard, h);
  Input::SetAxis("Vertical", InputSource::Keyboard, v);
  Input::SetKey(Key::W, InputSource::Keyboard, v > 0.3f);
  Input::SetKey(Key::S, InputSource::Keyboard, v < -0.3f);
  Input::SetKey(Key::D, InputSource::Keyboard, h > 0.3f);
  Input::SetKey(Key::A, InputSource::Keyboard, h < -0.3f);
}

// Inside the truck's body (cab and cargo box, bumper to door), with the animal's own width; the
// loading gate puts a horse straight in at the place inside, which does not count.
bool InsideTheBody(const Transform& truck, const Vector3& at, float radius) {
  const Vector3 l = truck.InverseTransformPoint(at);
  if (glm::length(l - Vector3(0.f, 1.f, -1.8f)) < 0.2f) return false;
  return std::abs(l.x) < 1.15f + radius - 0.1f && l.z > -3.8f - radius + 0.1f && l.z < 4.5f + radius - 0.1f;
}

TEST(Boarding, FromEveryAngleAndSpeedTheBodyStopsTheAnimalAndTheRampTakesItIn) {
  struct Case {
    int level;        // 3: a horse, 7: a dog
    float angleDeg;   // where the animal starts, seen from the truck: 0 behind the ramp, 90 at a side, 180 ahead
    bool gallop;
    float dt;
  } cases[] = {
      {3, 0.f, false, 1.f / 60.f},  {3, 0.f, true, 1.f / 60.f},   {3, 35.f, true, 1.f / 30.f},
      {3, 70.f, false, 1.f / 60.f}, {3, 90.f, true, 1.f / 144.f}, {3, -90.f, false, 1.f / 60.f},
      {3, 135.f, true, 1.f / 60.f}, {3, 180.f, true, 1.f / 30.f}, {3, -150.f, false, 1.f / 60.f},
      {7, 0.f, false, 1.f / 60.f},  {7, 90.f, false, 1.f / 30.f}, {7, 180.f, false, 1.f / 60.f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "level " << c.level << " from " << c.angleDeg << " deg" << (c.gallop ? " galloping" : "")
                                    << " at " << 1.f / c.dt << " fps");
    TestWorld world;
    GamePlay& gp = StartLevel(world, c.level);
    GameObject& animal = *gp.ChosenAnimal();
    Transform& truck = gp.ChosenVehicle()->transform();
    const Vector3 parked = truck.Position();
    const float radius = animal.GetComponent<CharacterController>()->radius;
    const float a = glm::radians(c.angleDeg);
    animal.transform().SetPosition(truck.TransformPoint({std::sin(a) * 12.f, 0.f, 0.3f - std::cos(a) * 12.f}));
    world.Step(2, c.dt);
    Input::SetKey(Key::P, InputSource::Keyboard, c.gallop);

    // Straight at the middle of the truck first: its body stops the animal and stays put.
    for (float t = 0.f; t < 2.f; t += c.dt) {
      SteerTowards(animal.transform().Position(), truck.Position());
      world.Step(1, c.dt);
      if (animal.transform().Parent() == &truck) break;  // from behind, that is up the ramp
      ASSERT_FALSE(InsideTheBody(truck, animal.transform().Position(), radius)) << "walked into the truck at " << t << " s";
    }
    EXPECT_LT(glm::length(truck.Position() - parked), 0.25f) << "the animal shoved the truck";

    // Then round to the ramp, as a player would: it boards.
    bool aboard = animal.transform().Parent() == &truck;
    for (float t = 0.f; t < 20.f && !aboard; t += c.dt) {
      const Vector3 at = animal.transform().Position(), l = truck.InverseTransformPoint(at);
      // In front, out to a side; along the side, past the back corner; then up the ramp.
      const float side = l.x >= 0.f ? 1.f : -1.f;
      Vector3 aim = truck.TransformPoint({0.f, 0.f, -5.f});
      if (l.z > -4.5f) aim = truck.TransformPoint(std::abs(l.x) < 2.f ? Vector3(side * 3.f, 0.f, l.z) : Vector3(side * 2.5f, 0.f, -7.f));
      SteerTowards(at, aim);
      world.Step(1, c.dt);
      aboard = animal.transform().Parent() == &truck;
      ASSERT_TRUE(aboard || !InsideTheBody(truck, animal.transform().Position(), radius)) << "walked into the truck at " << t << " s";
    }
    ASSERT_TRUE(aboard);
    Input::ClearSource(InputSource::Keyboard);
    world.StepSeconds(1.5f, c.dt);
    // The view lets go of the boarding and the player drives.
    EXPECT_FALSE(gp.cameras.SideCamera->ActiveSelf());
    EXPECT_TRUE(gp.cameras.vehicleCam->ActiveSelf());
    EXPECT_LT(glm::length(truck.Position() - parked), 0.3f);
  }
}

}  // namespace
}  // namespace px::test
