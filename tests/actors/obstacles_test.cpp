// Jumps: a fence with one rod, a horse moved through it by hand. A knocked rod records the hit,
// knocks and falls, and the jump earns no bonus; a clean jump shows "Excellent"; only the
// player's horse counts; the jump is judged once until the put-back control resets it.
#include <gtest/gtest.h>

#include "px/actors/obstacles.h"
#include "px/audio.h"
#include "px/engine/physics.h"
#include "px/physics.h"
#include "px/prefs.h"
#include "px/test/test_world.h"

namespace px::test {
namespace {

struct Jump : ::testing::Test {
  TestWorld world;
  Ref<ObstaclesCollisionManager> fence, rod;
  Ref<BoxCollider> trigger;
  Ref<BonusBanner> banner;
  Ref<GameObject> horse;
  Ref<CharacterController> body;

  // `name` and `rootTag`: how the rider's animal is made; the player's horse is "Horse1" at a
  // root tagged "Player".
  void Make(const char* name = "Horse1", const char* rootTag = "Player") {
    engine::InstallPhysics(world.engine());
    world.Build([&] {
      GameObject* f = GameObject::Create("Fence");
      f->SetTag("Obstacle");
      trigger = f->AddComponent<BoxCollider>();
      trigger->isTrigger = true;
      trigger->center = {0.f, 1.5f, 0.f};
      trigger->size = {4.f, 3.f, 3.f};
      auto* knock = f->AddComponent<AudioSource>();
      knock->playOnAwake = false;
      knock->clip = AudioClip::Create("Knock", std::vector<float>(800, 0.1f), 1, 8000);
      fence = f->AddComponent<ObstaclesCollisionManager>();

      GameObject* r = GameObject::Create("Rod", &f->transform());
      r->SetTag("Rod");
      r->transform().SetLocalPosition({0.f, 1.f, 0.f});
      r->AddComponent<BoxCollider>()->size = {3.f, 0.2f, 0.2f};
      auto* held = r->AddComponent<Rigidbody>();
      held->mass = 5.f;
      held->constraints = RigidbodyConstraints::FreezeAll;
      rod = r->AddComponent<ObstaclesCollisionManager>();
      rod->ParentAudioSource = knock;

      GameObject* b = GameObject::Create("Banner");
      banner = b->AddComponent<BonusBanner>();
      banner->panel = GameObject::Create("Panel", &b->transform());
      banner->panel->SetActive(false);
      banner->label = banner->panel->AddComponent<Text>();
      fence->bonusBanner = banner;

      GameObject* root = GameObject::Create("Stable");
      root->SetTag(rootTag);
      GameObject* h = GameObject::Create(name, &root->transform());
      body = h->AddComponent<CharacterController>();
      body->height = 2.4f;
      body->radius = 0.6f;
      body->center = {0.f, 1.2f, 0.f};
      horse = h;
      Place(-5.f, 0.f);
    });
    world.Step(2);
  }
  void Place(float z, float y) { horse->transform().SetPosition({0.f, y, z}); }
  // Through the fence: clean (above the rod) or into the rod and on.
  void Ride(bool clean) {
    Place(-1.2f, clean ? 2.5f : 0.f);  // inside the trigger
    world.Step(2);
    if (!clean)
      for (int i = 0; i < 12; ++i) {
        body->Move({0.f, 0.f, 0.1f});
        world.Step(1);
      }
    Place(5.f, 0.f);  // out of it
    world.Step(2);
  }
  bool BonusShown() const { return banner->panel->ActiveSelf(); }
};

TEST_F(Jump, KnockedRodSpoilsTheJumpAndFallsOffItsPosts) {
  Make();
  Ride(false);
  EXPECT_TRUE(rod->Hit);
  EXPECT_GE(world.log().Count("Hit"), 1);
  world.StepSeconds(1.1f);
  EXPECT_FALSE(trigger->Enabled());  // judged
  EXPECT_FALSE(fence->HasBonus());
  EXPECT_FALSE(BonusShown());
  EXPECT_LT(rod->transform().Position().y, 0.8f);  // it fell
}

TEST_F(Jump, CleanJumpShowsExcellentOnceThenResetJudgesAgain) {
  Make();
  Ride(true);
  world.StepSeconds(0.5f);
  Ride(true);  // out a second time within the wait: still judged once
  world.StepSeconds(0.6f);
  EXPECT_FALSE(rod->Hit);
  EXPECT_FALSE(trigger->Enabled());
  EXPECT_FALSE(fence->HasBonus());  // cleared by the bonus
  EXPECT_TRUE(BonusShown());
  EXPECT_EQ(banner->label->GetText(), "Excellent");
  world.StepSeconds(1.6f);
  EXPECT_FALSE(BonusShown());

  // Passing a judged obstacle again does nothing.
  Ride(true);
  world.StepSeconds(1.2f);
  EXPECT_FALSE(BonusShown());

  // Knocked, then put back: the rod is on its posts again and a clean jump counts.
  Ride(false);
  world.StepSeconds(1.2f);
  ASSERT_TRUE(rod->Hit);
  fence->ResetObstacle();
  rod->ResetObstacle();
  world.Step(2);
  EXPECT_FALSE(rod->Hit);
  EXPECT_TRUE(trigger->Enabled());
  EXPECT_TRUE(fence->HasBonus());
  EXPECT_NEAR(rod->transform().Position().y, 1.f, 0.01f);
  world.StepSeconds(1.f);
  EXPECT_NEAR(rod->transform().Position().y, 1.f, 0.01f);  // held there
  Ride(true);
  world.StepSeconds(1.1f);
  EXPECT_TRUE(BonusShown());
}

// Only the player's horse counts: a name without "Hors" or a root not tagged "Player" neither
// knocks nor is judged; with the preference "Scene" set, rods still knock but nothing is judged.
TEST(JumpRules, OnlyThePlayersHorseCountsAndOnlyInScene0) {
  struct Case {
    const char* name;
    const char* rootTag;
    int scene;
    bool hit, judged;
  };
  const Case cases[] = {
      {"Pony", "Player", 0, false, false},
      {"Horse1", "Untagged", 0, false, false},
      {"Horse1", "Player", 2, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.name << " " << c.rootTag << " " << c.scene);
    struct Run : Jump {
      void TestBody() override {}
    } run;
    PlayerPrefs::SetInt("Scene", c.scene);
    run.Make(c.name, c.rootTag);
    run.Ride(false);
    run.world.StepSeconds(1.2f);
    EXPECT_EQ(run.rod->Hit, c.hit);
    EXPECT_EQ(!run.trigger->Enabled(), c.judged);
    EXPECT_FALSE(run.BonusShown());
  }
}

}  // namespace
}  // namespace px::test
