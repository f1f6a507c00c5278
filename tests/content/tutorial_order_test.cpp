// Level 1's lessons come in their turn whatever order the player does things in: a truck door
// opened early, a horse that walks straight in, a gate driven before its lesson; and a jump
// lesson is passed only by a jump over the bars, not by riding round the fence's end.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "open_level.h"
#include "px/actors/obstacles.h"
#include "px/actors/vehicle_controller.h"
#include "px/content/scenes.h"
#include "px/game_object.h"
#include "px/input.h"
#include "px/level/gameplay.h"
#include "px/menus/tutorial.h"
#include "px/physics.h"
#include "px/prefs.h"
#include "px/test/test_world.h"

namespace px::test {
namespace {

// The lessons' places in the row of steps.
constexpr int kFence = 5, kRings = 6, kToTheTruck = 8, kDoor = 9, kAboard = 10, kGates = 11, kPark = 12;

TutorialManager& StartFirstLevel(TestWorld& world) {
  GamePlay::Outcome::isLevelUp = false;
  OpenLevel(world, "Free", 1, 2);
  return *FindObjectOfType<TutorialManager>();
}

void GoToStep(TestWorld& world, TutorialManager& t, int step) {
  while (t.tutCounter < step) {
    t.NextTut();
    world.Step(2);
  }
}

// The training's fence: the level's first, furthest along the way from the start.
ObstaclesCollisionManager* TrainingFence() {
  ObstaclesCollisionManager* fence = nullptr;
  for (ObstaclesCollisionManager* o : FindObjectsOfType<ObstaclesCollisionManager>())
    if (!o->isRod && (!fence || o->transform().Position().z > fence->transform().Position().z)) fence = o;
  return fence;
}

// The player's actions on the way from the truck to the farm, as the level reports them.
struct Acts {
  VehicleController* truck = nullptr;
  std::function<void()> Zone() const {
    return [] {
      if (GameObject* z = GameObject::Find("NearTheTruck"); z && z->ActiveInHierarchy()) z->GetComponent<TutorialEventsHandler>()->OnTrigger.Invoke();
    };
  }
  std::function<void()> Door() const { return [t = truck] { t->doorOpenEvent.Invoke(); }; }
  std::function<void()> Aboard() const { return [t = truck] { t->doorEvent.Invoke(); }; }
  std::function<void()> Entry(const char* tag) const {
    return [t = truck, tag] {
      for (TutorialEventsHandler* seen : t->gameObject().GetComponentsInChildren<TutorialEventsHandler>(true))
        if (seen->triggerTag == tag) seen->OnTrigger.Invoke();
    };
  }
};

TEST(FirstLevelLessons, EveryLessonShowsInItsTurnWhateverOrderThePlayerDoesThingsIn) {
  struct Act {
    int atStep;  // done as soon as this step shows (its text typed)
    const char* what;
  };
  struct Case {
    const char* what;
    std::vector<Act> acts;
  } cases[] = {
      {"in turn", {{kToTheTruck, "zone"}, {kDoor, "door"}, {kAboard, "aboard"}, {kGates, "gate"}, {kPark, "park"}}},
      {"walked straight in, past the door lesson", {{kToTheTruck, "aboard"}, {kGates, "gate"}, {kPark, "park"}}},
      {"door opened before the truck lesson", {{kRings + 1, "door"}, {kAboard, "aboard"}, {kGates, "gate"}, {kPark, "park"}}},
      {"all at once", {{kToTheTruck, "door"}, {kToTheTruck, "aboard"}, {kToTheTruck, "gate"}, {kToTheTruck, "park"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestWorld world;
    TutorialManager& t = StartFirstLevel(world);
    GamePlay& gp = *GamePlay::ins;
    Acts acts{gp.Entry(gp.players.PlayerVehicle, 0, "PlayerVehicle").GetComponent<VehicleController>()};
    auto act = [&](const std::string& what) {
      if (what == "zone") acts.Zone()();
      if (what == "door") acts.Door()();
      if (what == "aboard") acts.Aboard()();
      if (what == "gate") acts.Entry("checkpoint")();
      if (what == "park") acts.Entry("end")();
    };
    GoToStep(world, t, c.acts.front().atStep);
    std::vector<int> shown;  // each lesson whose text was typed out whole
    std::size_t next = 0;
    const int last = int(t.tutorial.size()) - 1;
    for (int frame = 0; frame < 60 * 60 && t.tutCounter < last; ++frame) {
      world.Step();
      const int at = t.tutCounter;
      const auto& step = t.tutorial[std::size_t(at)];
      const bool typed = step.hasIns && t.pnlIns->ActiveSelf() && t.txtIns->GetText().size() >= step.ins.size() - 12;
      if (typed && (shown.empty() || shown.back() != at)) shown.push_back(at);
      while (next < c.acts.size() && c.acts[next].atStep <= at && (typed || !step.hasIns)) act(c.acts[next++].what);
      if (at == kRings + 1 && next > 0) t.NextTut();  // the level's start pressed after the training
    }
    EXPECT_EQ(t.tutCounter, last) << "held up at step " << t.tutCounter;
    const std::vector<int> expected{kToTheTruck, kDoor, kAboard, kGates, kPark};
    EXPECT_EQ(shown, expected);
  }
}

// The fence lesson is passed by a jump over the bars; riding past the fence's end credits
// nothing, neither the lesson nor the fence's own "Excellent".
TEST(FirstLevelLessons, OnlyAJumpOverTheBarsCountsAsAJump) {
  TestWorld world;
  TutorialManager& t = StartFirstLevel(world);
  GamePlay& gp = *GamePlay::ins;
  Button* start = GameObject::Find("StartButton")->GetComponent<Button>();
  ASSERT_TRUE(ui::Click(*start));
  world.Step(2);
  GoToStep(world, t, kFence);
  world.StepSeconds(2.f);
  ObstaclesCollisionManager* fence = TrainingFence();
  ASSERT_NE(fence, nullptr);
  const Vector3 bars = fence->transform().Position();
  GameObject& horse = *gp.ChosenAnimal();
  auto ride = [&](float x, bool jump) {
    horse.transform().SetPosition({x, 0.f, bars.z + 12.f});
    horse.transform().SetRotation(quat::Euler(0.f, 180.f, 0.f));
    world.Step(2);
    for (int i = 0; i < 60 * 3; ++i) {
      Input::SetAxis("Vertical", InputSource::Keyboard, 1.f);
      const float before = horse.transform().Position().z - bars.z;
      Input::SetAxis("Jump", InputSource::Keyboard, jump && before > 3.5f && before < 6.f ? 1.f : 0.f);
      world.Step();
    }
    Input::ClearSource(InputSource::Keyboard);
    world.StepSeconds(1.5f);
  };
  ride(bars.x + 3.2f, false);  // round the end, by the post
  ASSERT_LT(horse.transform().Position().z, bars.z - 10.f) << "the horse did not get past the fence";
  EXPECT_EQ(t.tutCounter, kFence);
  EXPECT_TRUE(fence->GetComponent<BoxCollider>()->Enabled()) << "judged without a jump";
  ride(bars.x, true);  // over the bars
  ASSERT_LT(horse.transform().Position().z, bars.z - 10.f) << "the horse did not get over the fence";
  EXPECT_EQ(t.tutCounter, kRings);
  EXPECT_FALSE(fence->GetComponent<BoxCollider>()->Enabled());
  // Jumped in its turn: the next lesson praises it.
  EXPECT_EQ(t.tutorial[std::size_t(kRings)].ins.rfind("Well jumped!", 0), 0u) << t.tutorial[std::size_t(kRings)].ins;
}

// Ridden straight on from the start, the horse meets each lesson before what it asks about: the
// fence lesson shows while the fence is still well ahead, the lessons it came ahead of follow once
// the fence is jumped (and it is not asked for again), and the rings' lesson puts the rings out
// ahead of a horse that has ridden on past their place, where riding straight on takes them.
TEST(FirstLevelLessons, ALessonReachesTheRiderBeforeWhatItAsksAbout) {
  TestWorld world;
  TutorialManager& t = StartFirstLevel(world);
  GamePlay& gp = *GamePlay::ins;
  ASSERT_TRUE(ui::Click(*GameObject::Find("StartButton")->GetComponent<Button>()));
  world.Step(2);
  ObstaclesCollisionManager* fence = TrainingFence();
  ASSERT_NE(fence, nullptr);
  const Vector3 bars = fence->transform().Position();
  const Transform& horse = gp.ChosenAnimal()->transform();
  std::vector<int> seen{t.tutCounter};
  auto step = [&](int frames) {
    for (int i = 0; i < frames; ++i) {
      Input::SetAxis("Vertical", InputSource::Keyboard, 1.f);
      world.Step();
      if (t.tutCounter != seen.back()) seen.push_back(t.tutCounter);
    }
  };
  float shownBefore = 0.f;  // how far before the bars the fence lesson first showed
  for (int i = 0; i < 60 * 8 && horse.Position().z > bars.z - 10.f; ++i) {
    const float before = horse.Position().z - bars.z;
    if (shownBefore == 0.f && t.tutCounter == kFence && t.pnlIns->ActiveSelf() && t.txtIns->GetText().find("Jump") != std::string::npos)
      shownBefore = before;
    Input::SetAxis("Jump", InputSource::Keyboard, before > 3.5f && before < 6.f ? 1.f : 0.f);
    step(1);
  }
  Input::SetAxis("Jump", InputSource::Keyboard, 0.f);
  EXPECT_GT(shownBefore, 8.f) << "the fence lesson came too late or not at all";
  ASSERT_LT(horse.Position().z, bars.z - 10.f) << "the horse did not get over the fence";
  EXPECT_EQ(t.tutCounter, 1) << "the first lesson, which the fence came ahead of, does not follow";
  // The first lessons done in turn while the horse rides on past the rings' place.
  step(60);
  while (t.tutCounter < kRings) {
    t.NextTut();
    step(2);
  }
  step(70);  // the rings' lesson shows
  const std::vector<int> expected{1, kFence, 1, 2, 3, 4, kRings};
  EXPECT_EQ(seen, expected);
  // The jump was four lessons ago: the rings' lesson does not praise it as if just done.
  EXPECT_EQ(t.tutorial[std::size_t(kRings)].ins.find("jumped"), std::string::npos) << t.tutorial[std::size_t(kRings)].ins;
  EXPECT_NE(t.tutorial[std::size_t(kRings)].ins.find("ride through the three golden rings"), std::string::npos);
  GameObject* rings = GameObject::Find("Rings");
  ASSERT_TRUE(rings && rings->ActiveInHierarchy());
  const Vector3 heading = glm::normalize(Vector3(horse.Forward().x, 0.f, horse.Forward().z));
  for (const Transform* ring : rings->transform().Children()) {
    Vector3 to = ring->Position() - horse.Position();
    to.y = 0.f;
    EXPECT_GT(glm::dot(to, heading), 5.f) << "a ring is not ahead of the horse";
    EXPECT_LT(std::abs(glm::dot(to, Vector3(heading.z, 0.f, -heading.x))), 1.f) << "a ring is off the horse's line";
  }
  step(60 * 7);
  EXPECT_EQ(t.tutCounter, kRings + 1) << "riding straight on did not take the rings";
  Input::ClearSource(InputSource::Keyboard);
}

}  // namespace
}  // namespace px::test
