// The helicopter in the real gameplay scene: it takes off and flies on the player's input, and
// its rotors and their sound wind up with its speed and down again when it hovers.
#include <gtest/gtest.h>

#include <vector>

#include "open_level.h"
#include "px/audio.h"
#include "px/content/models.h"
#include "px/content/scenes.h"
#include "px/input.h"
#include "px/level/gameplay.h"
#include "px/prefs.h"
#include "px/render.h"
#include "px/test/test_world.h"
#include "px/ui.h"

namespace px::test {
namespace {

TEST(Helicopter, FliesOnInputAndItsRotorsFollowItsSpeed) {
  TestWorld world;
  OpenLevel(world, "helicopter", 1);
  GamePlay& gp = *GamePlay::ins;
  GameObject& heli = *gp.players.PlayerVehicle[2];
  ASSERT_TRUE(heli.ActiveInHierarchy());
  GameObject* start = GameObject::Find("StartButton");
  ASSERT_NE(start, nullptr);
  ASSERT_TRUE(ui::Click(*start->GetComponent<Button>()));
  world.Step(2);

  Transform* rotorObject = heli.transform().Find("HelicopterModel/Rotor");
  ASSERT_NE(rotorObject, nullptr);
  auto* rotor = rotorObject->gameObject().GetComponent<content::Spinner>();
  auto* sound = heli.GetComponent<AudioSource>();
  ASSERT_TRUE(rotor && sound);
  const float startSpin = rotor->degreesPerSecond;  // winding up from a standstill
  world.StepSeconds(2.f);
  const float idleSpin = rotor->degreesPerSecond, idleVolume = sound->volume;
  EXPECT_LT(startSpin, idleSpin * 0.2f);
  EXPECT_TRUE(sound->IsPlaying());

  const Vector3 from = heli.transform().Position();
  Input::SetAxis("Vertical", InputSource::Automation, 1.f);
  Input::SetKey(Key::U, InputSource::Automation, true);
  Input::SetKey(Key::L, InputSource::Automation, true);
  world.StepSeconds(5.f);
  const Vector3 to = heli.transform().Position();
  EXPECT_GT(to.y - from.y, 20.f);                       // it took off
  EXPECT_GT(glm::length(Vector3(to - from)), 60.f);     // and flew, boosting
  EXPECT_GT(rotor->degreesPerSecond, idleSpin * 1.4f);
  EXPECT_GT(sound->volume, idleVolume + 0.2f);
  EXPECT_GT(sound->pitch, 1.f);  // the beat rises with the blades

  Input::SetAxis("Vertical", InputSource::Automation, 0.f);
  Input::SetKey(Key::U, InputSource::Automation, false);
  Input::SetKey(Key::L, InputSource::Automation, false);
  world.StepSeconds(4.f);
  EXPECT_NEAR(rotor->degreesPerSecond, idleSpin, idleSpin * 0.05f);
  EXPECT_NEAR(sound->volume, idleVolume, 0.02f);
}

}  // namespace
}  // namespace px::test

namespace px::test {
namespace {

// The flight's camera keeps the next ring near the middle of the view, above the controls and
// clear of the map, and shows the landing pad above the controls as the helicopter comes down.
TEST(Helicopter, TheCameraFramesTheNextRingAndThePadClearOfTheControls) {
  TestWorld world;
  OpenLevel(world, "helicopter", 1);
  ASSERT_TRUE(ui::Click(*GameObject::Find("StartButton")->GetComponent<Button>()));
  world.Step(2);
  GamePlay& gp = *GamePlay::ins;
  GameObject& heli = *gp.players.PlayerVehicle[2];
  const Camera& view = *gp.cameras.helicamera->GetComponent<Camera>();
  std::vector<GameObject*> marks = GameObject::FindGameObjectsWithTag("PickUp");
  GameObject* pad = nullptr;
  GameObject* ring = nullptr;
  for (GameObject* g : marks) {
    if (g->Name() == "LandingPad") pad = g;
    else if (!ring) ring = g;
  }
  ASSERT_TRUE(pad && ring);
  // Clear of the map (top left) and of the controls (along the bottom): the middle of the view.
  auto clear = [&](const Vector3& at) {
    const Vector3 v = view.WorldToViewportPoint(at);
    return v.z > 0.f && v.x > 0.25f && v.x < 0.75f && v.y > 0.35f && v.y < 0.8f;
  };
  struct Case {
    const char* what;
    GameObject* goal;
    Vector3 from;  // relative to the goal, the helicopter facing it...
    float offDeg;  // ...then turned this far away from it
  } cases[] = {
      {"a ring ahead and to the right", ring, {-30.f, 0.f, -90.f}, -20.f},
      {"a ring up and to the left", ring, {25.f, -18.f, -60.f}, 25.f},
      {"coming down onto the pad", pad, {0.f, 12.f, -16.f}, 0.f},
      {"over the pad", pad, {0.f, 8.f, -6.f}, 0.f},
      {"high over the pad", pad, {0.f, 25.f, -4.f}, 0.f},
      {"come down on the pad from high up", pad, {0.f, 40.f, -10.f}, 0.f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Vector3 at = c.goal->transform().Position();
    const Vector3 from = at + c.from;
    Vector3 to = at - from;
    to.y = 0.f;
    heli.transform().SetPosition(from);
    heli.transform().SetRotation(quat::LookRotation(glm::normalize(to)) * quat::Euler(0.f, c.offDeg, 0.f));
    world.StepSeconds(2.5f);  // the view settles behind the helicopter
    heli.transform().SetPosition(from);
    world.Step(2);
    EXPECT_TRUE(clear(at)) << "at " << view.WorldToViewportPoint(at).x << ", " << view.WorldToViewportPoint(at).y;
    const Vector3 h = view.WorldToViewportPoint(heli.transform().Position() + Vector3(0.f, 1.f, 0.f));
    EXPECT_TRUE(h.z > 0.f && h.x > 0.2f && h.x < 0.8f && h.y > 0.2f && h.y < 0.8f) << "the helicopter is at " << h.x << ", " << h.y;
  }
}

}  // namespace
}  // namespace px::test

namespace px::test {
namespace {

// Flown through, a ring goes; the pad the helicopter comes down on stays in view while the level
// ends, rather than vanishing from under it as if the player had flown off the goal, and the way
// arrow, with nothing left to show, goes too.
TEST(Helicopter, ThePadStaysUnderTheHelicopterThatReachedIt) {
  TestWorld world;
  OpenLevel(world, "helicopter", 1);
  ASSERT_TRUE(ui::Click(*GameObject::Find("StartButton")->GetComponent<Button>()));
  world.Step(2);
  GameObject& heli = *GamePlay::ins->players.PlayerVehicle[2];
  std::vector<GameObject*> marks = GameObject::FindGameObjectsWithTag("PickUp");
  ASSERT_GE(marks.size(), 2u);
  ASSERT_EQ(marks.back()->Name(), "LandingPad");
  const Vector3 pad = marks.back()->transform().Position();
  GameObject* arrow = GameObject::Find("Arrow");
  GameObject* distance = GameObject::Find("Distance");
  ASSERT_TRUE(arrow && distance);
  EXPECT_TRUE(arrow->ActiveSelf());
  for (GameObject* mark : marks) {
    heli.transform().SetPosition(mark->transform().Position() + Vector3(0.f, mark == marks.back() ? 1.5f : 0.f, 0.f));
    world.Step(3);
  }
  EXPECT_TRUE(GameObject::FindGameObjectsWithTag("PickUp").empty()) << "not every ring and the pad were reached";
  // Something drawn still lies on the pad's place, the helicopter's own parts aside.
  const auto padDrawn = [&] {
    for (MeshRenderer* r : FindObjectsOfType<MeshRenderer>(false)) {
      const Transform& t = r->transform();
      if (t.IsChildOf(heli.transform())) continue;
      if (glm::length(t.Position() - pad) < 0.5f) return true;
    }
    return false;
  };
  EXPECT_TRUE(padDrawn()) << "the pad went with its trigger";
  // Nothing is left to point at: no arrow with a stale way and distance.
  EXPECT_FALSE(arrow->ActiveSelf());
  EXPECT_FALSE(distance->ActiveSelf());
  EXPECT_TRUE(world.StepUntil([] {
    const GameObject* done = GameObject::Find("LevelCompleteScreen");
    return done && done->ActiveInHierarchy();
  }, 600));
  EXPECT_TRUE(padDrawn());
}

}  // namespace
}  // namespace px::test

namespace px::test {
namespace {

// Seen from behind and above, a ring level with the helicopter looks higher than it, and one
// below hides behind it: above the way arrow the flight says how far up or down the next one is.
TEST(Helicopter, TheWayArrowSaysHowFarTheNextRingIsUpOrDown) {
  {
    TestWorld world;
    OpenLevel(world, "helicopter", 1);
    ASSERT_TRUE(ui::Click(*GameObject::Find("StartButton")->GetComponent<Button>()));
    world.Step(2);
    GameObject& heli = *GamePlay::ins->players.PlayerVehicle[2];
    GameObject* heightLine = GameObject::Find("Height");
    ASSERT_NE(heightLine, nullptr);
    const Text& height = *heightLine->GetComponent<Text>();
    const Vector3 ring = GameObject::FindGameObjectsWithTag("PickUp").front()->transform().Position();
    const struct {
      float above;  // the helicopter over the ring, 40 m short of it
      const char* says;
    } cases[] = {{12.f, "12 m down"}, {-8.f, "8 m up"}, {1.f, ""}};
    for (const auto& c : cases) {
      SCOPED_TRACE(c.above);
      heli.transform().SetPosition(ring + Vector3(0.f, c.above, -40.f));
      world.Step(2);
      EXPECT_EQ(height.GetText(), c.says);
    }
  }
  // On the road the line stays empty, whatever the hills.
  TestWorld road;
  OpenLevel(road, "Free", 9);
  ASSERT_TRUE(ui::Click(*GameObject::Find("StartButton")->GetComponent<Button>()));
  road.StepSeconds(1.f);
  GameObject* roadLine = GameObject::Find("Height");
  ASSERT_NE(roadLine, nullptr);
  EXPECT_NE(GameObject::Find("Distance")->GetComponent<Text>()->GetText(), "");  // the arrow is at work
  EXPECT_EQ(roadLine->GetComponent<Text>()->GetText(), "");
}

}  // namespace
}  // namespace px::test
