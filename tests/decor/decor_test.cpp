// Scene decorations: the turntable's rate about the world's vertical, move and turn effects along
// the object's own axes, the fly-out ending, random textures drawn from the whole of each list,
// and the never-sleeping screen held while one lives.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "px/animation.h"
#include "px/application.h"
#include "px/decor/decor.h"
#include "px/game_object.h"
#include "px/scene.h"
#include "px/test/test_world.h"
#include "px/time.h"
#include "px/transform.h"

using px::Quaternion;
using px::Vector3;

namespace {

float AngleBetween(const Quaternion& a, const Quaternion& b) { return px::quat::Angle(a, b); }

}  // namespace

TEST(GroundRotate, TurnsFiveDegreesASecondAboutTheWorldVerticalWhateverItsTilt) {
  const Vector3 tilts[] = {{0.f, 0.f, 0.f}, {30.f, 0.f, 0.f}, {0.f, 45.f, 70.f}, {90.f, 0.f, 0.f}};
  for (const Vector3& tilt : tilts) {
    SCOPED_TRACE(testing::Message() << "tilt " << tilt.x << "," << tilt.y << "," << tilt.z);
    px::test::TestWorld world;
    px::Ref<px::GameObject> table;
    world.Build([&] {
      table = px::GameObject::Create("Turntable");
      table->transform().SetEulerAngles(tilt);
      table->AddComponent<GroundRotate>();
    });
    world.Step();  // started: the first frame step already turns it a little
    const Quaternion start = table->transform().Rotation();
    world.Step(18 * 50, 0.02f);  // 18 s: a quarter turn
    const Quaternion expected = px::quat::AngleAxis(90.f, px::vec::Up) * start;
    EXPECT_LT(AngleBetween(table->transform().Rotation(), expected), 0.2f);
    world.Step(54 * 50, 0.02f);  // 72 s in all: back where it started
    EXPECT_LT(AngleBetween(table->transform().Rotation(), start), 0.3f);
  }
}

TEST(SceneEffects, MoveAndTurnAlongTheirOwnAxesAndHoldStillWhilePaused) {
  px::test::TestWorld world;
  px::Ref<px::GameObject> mover, spinner, table;
  world.Build([&] {
    mover = px::GameObject::Create("Cloud");
    mover->transform().SetEulerAngles({0.f, 90.f, 0.f});  // its own forward is the world's +X
    mover->AddComponent<SOmobileFX_MoveBy>()->moveby = {0.f, 0.f, 2.f};
    spinner = px::GameObject::Create("Coin");
    spinner->transform().SetEulerAngles({90.f, 0.f, 0.f});
    spinner->AddComponent<SOmobileFX_Rotate>()->rotation = {0.f, 0.f, 30.f};
    table = px::GameObject::Create("Turntable");
    table->AddComponent<GroundRotate>();
  });
  world.Step();
  const Vector3 from = mover->transform().Position();
  const Quaternion spun = spinner->transform().Rotation();
  world.Step(100, 0.02f);  // 2 s
  const Vector3 moved = mover->transform().Position() - from;
  EXPECT_NEAR(moved.x, 4.f, 1e-3f);
  EXPECT_NEAR(moved.z, 0.f, 1e-3f);
  // 60 degrees about its own Z, which is not the world's Z after its tilt.
  EXPECT_LT(AngleBetween(spinner->transform().Rotation(), spun * px::quat::AngleAxis(60.f, {0.f, 0.f, 1.f})), 0.1f);
  EXPECT_EQ(mover->GetComponent<SOmobileFX_MoveBy>()->singleRenderer(), nullptr) << "a bare object draws nothing";

  px::Time::SetTimeScale(0.f);
  const Vector3 held = mover->transform().Position();
  const Quaternion heldSpin = spinner->transform().Rotation();
  const Quaternion heldTable = table->transform().Rotation();
  world.Step(100, 0.02f);
  EXPECT_EQ(mover->transform().Position(), held);
  EXPECT_EQ(spinner->transform().Rotation(), heldSpin);
  EXPECT_EQ(table->transform().Rotation(), heldTable);
  px::Time::SetTimeScale(1.f);
}

TEST(FlyOutGui, EndingStartsTheNextAnimationAndGoesTwoSecondsLater) {
  px::test::TestWorld world;
  px::Ref<px::GameObject> panel, coins;
  world.Build([&] {
    coins = px::GameObject::Create("Coins");
    auto* animation = coins->AddComponent<px::Animation>();
    animation->playAutomatically = false;
    auto clip = std::make_shared<px::AnimationClip>();
    clip->name = "CoinsIn";
    clip->sample = [](float, px::Pose&) {};
    animation->clips.push_back(clip);
    panel = px::GameObject::Create("RewardPanel");
    panel->AddComponent<SOMobileFXFlyOutGUI>()->animatedObject = coins.Get();
  });
  world.Step();
  ASSERT_FALSE(coins->GetComponent<px::Animation>()->IsPlaying());
  panel->GetComponent<SOMobileFXFlyOutGUI>()->Call("FlyOutEnded");  // as the animation event does
  EXPECT_TRUE(coins->GetComponent<px::Animation>()->IsPlaying("CoinsIn"));
  world.StepSeconds(1.9f);
  EXPECT_TRUE(panel);
  world.StepSeconds(0.2f);
  EXPECT_FALSE(panel);
  EXPECT_TRUE(coins) << "only the panel goes";
}

TEST(FlyOutGui, MissingAnimatedObjectIsASceneError) {
  px::test::TestWorld world;
  px::Ref<SOMobileFXFlyOutGUI> flyOut;
  world.Build([&] { flyOut = px::GameObject::Create("Panel")->AddComponent<SOMobileFXFlyOutGUI>(); });
  world.ExpectSceneErrors(1);
  world.Step();
  flyOut->Invoke("FlyOutEnded", 0.f);  // through the frame loop, which catches and logs it
  world.Step(2);
}

TEST(RandomMatColor, PicksFromTheWholeOfEachListIndependently) {
  auto textures = [](int n) {
    std::vector<px::TexturePtr> out;
    for (int i = 0; i < n; ++i) out.push_back(px::Texture::Create(1, 1));
    return out;
  };
  struct Case {
    int bodies, hairs;
  };
  for (const Case c : {Case{1, 1}, Case{2, 5}, Case{4, 1}}) {
    SCOPED_TRACE(testing::Message() << c.bodies << " bodies, " << c.hairs << " hairs");
    const auto bodies = textures(c.bodies), hairs = textures(c.hairs);
    std::set<px::Texture*> bodySeen, hairSeen;
    for (std::uint64_t seed = 1; seed <= 60; ++seed) {
      px::test::TestWorld world({}, seed);
      auto body = px::Material::Create(), hair = px::Material::Create();
      world.Build([&] {
        auto* dresser = px::GameObject::Create("Barn")->AddComponent<RandomMatColor>();
        dresser->bodyColors = bodies;
        dresser->hairColors = hairs;
        dresser->mat = body;
        dresser->mathair = hair;
      });
      world.Step();
      bodySeen.insert(body->mainTexture.get());
      hairSeen.insert(hair->mainTexture.get());
    }
    EXPECT_EQ(bodySeen.size(), std::size_t(c.bodies));
    EXPECT_EQ(hairSeen.size(), std::size_t(c.hairs));
    EXPECT_FALSE(bodySeen.count(nullptr) || hairSeen.count(nullptr));
  }
}

TEST(RandomMatColor, EmptyListOrNoMaterialLeavesThingsAsTheyAre) {
  px::test::TestWorld world;
  auto plain = px::Texture::Create(1, 1);
  auto body = px::Material::Create(px::Color::White(), plain);
  world.Build([&] {
    auto* dresser = px::GameObject::Create("Flowers")->AddComponent<RandomMatColor>();
    dresser->mat = body;  // no body textures
    dresser->hairColors = {px::Texture::Create(1, 1)};  // and no hair material
  });
  world.Step();
  EXPECT_EQ(body->mainTexture, plain);
}

TEST(NeverSleep, HoldsTheScreenAwakeWhileOneLives) {
  px::test::TestWorld world;
  world.AddScene("Menu", [] { px::GameObject::Create("Menu"); });
  world.AddScene("Level", [] {
    auto* level = px::GameObject::Create("Level");
    px::GameObject::Create("Awake", &level->transform())->AddComponent<NeverSleep>();
  });
  world.AddScene("Run", [] { px::GameObject::Create("KeepAwake")->AddComponent<NeverSleep>(); });
  world.Step();
  EXPECT_EQ(px::Screen::SleepTimeout(), px::Screen::SystemSetting);

  // Inside a level's objects it goes with the level, and the menus may sleep again.
  px::SceneManager::LoadScene("Level");
  world.Step();
  EXPECT_EQ(px::Screen::SleepTimeout(), px::Screen::NeverSleep);
  px::SceneManager::LoadScene("Menu");
  world.Step();
  EXPECT_EQ(px::Screen::SleepTimeout(), px::Screen::SystemSetting);

  // On a root object it stays for the run; a second one in a later scene sets the same again.
  px::SceneManager::LoadScene("Run");
  world.Step();
  px::SceneManager::LoadScene("Run");
  world.Step();
  EXPECT_EQ(NeverSleep::Alive(), 2);
  px::SceneManager::LoadScene("Menu");
  world.Step();
  EXPECT_EQ(px::Screen::SleepTimeout(), px::Screen::NeverSleep);
  EXPECT_EQ(NeverSleep::Alive(), 2);

  world.engine().Shutdown();  // quitting lets the screen sleep again
  EXPECT_EQ(NeverSleep::Alive(), 0);
  EXPECT_EQ(px::Screen::SleepTimeout(), px::Screen::SystemSetting);
}
