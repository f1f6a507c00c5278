// The loading screens: fill speeds, the next scene, the app-open ad offered once, sound forced on.
#include <gtest/gtest.h>

#include "px/ads.h"
#include "px/audio.h"
#include "px/menus/loading.h"
#include "px/prefs.h"
#include "px/scene.h"
#include "px/test/silent_ads.h"
#include "px/test/test_world.h"
#include "px/time.h"

namespace px::test {
namespace {

// Refuses the first availableAfterAsks questions and says yes from then on: with 5, asks 1 to 5
// return false and the sixth returns true. ShowAppOpen only counts and never runs the AdClosed
// callback, so the screen under test gets no word that the ad has ended.
struct AppOpenDouble final : SilentAds {
  int availableAfterAsks = 0;
  int asks = 0, shows = 0;
  bool IsAppOpenAvailable() override { return ++asks > availableAfterAsks; }
  void ShowAppOpen(AdClosed) override { ++shows; }
};

struct Screens {
  Ref<loadingStart> first;
  Ref<Loading> preLevel;
};

// The builders keep a reference to s and fill its refs when a scene is built, so s.preLevel stays
// empty until "Loading" is entered.
void AddScenes(TestWorld& world, Screens& s, float speed) {
  world.AddScene("Start", [&s, speed] {
    auto* go = GameObject::Create("Loading Screen");
    auto* bar = GameObject::Create("Bar", &go->transform());
    bar->SetActive(false);
    s.first = go->AddComponent<loadingStart>();
    s.first->loadingBar = bar;
    s.first->fillBar = bar->AddComponent<Image>();
    s.first->fillBar->fillAmount = 0.f;
    s.first->fillSpeed = speed;
  });
  world.AddScene("MainMenu", [] { GameObject::Create("Menu"); });
  world.AddScene("Loading", [&s, speed] {
    auto* go = GameObject::Create("Loading");
    s.preLevel = go->AddComponent<Loading>();
    s.preLevel->FillBar = go->AddComponent<Image>();
    s.preLevel->FillBar->fillAmount = 0.f;
    s.preLevel->FillSpeed = speed;
  });
  world.AddScene("MainScene", [] { GameObject::Create("Level"); });
}

TEST(LoadingScreens, FillSpeedDecidesWhenTheNextSceneComes) {
  struct Case {
    float speed;
    int framesToMenu;  // -1: never
  };
  // The frame count is checked within 2, so speed 0.5 may take 120 to 124 frames. Speed 0 has to
  // use up all 600 frames without reaching the menu.
  for (const Case& c : {Case{0.5f, 122}, Case{1000.f, 3}, Case{0.f, -1}}) {
    auto ads = std::make_shared<AppOpenDouble>();
    ScopedAds scoped(ads);
    TestWorld world;
    Screens s;
    AddScenes(world, s, c.speed);
    const bool reached = world.StepUntil([] { return SceneManager::ActiveSceneName() == "MainMenu"; }, 600);
    EXPECT_EQ(reached, c.framesToMenu >= 0) << c.speed;
    if (reached) {
      EXPECT_NEAR(double(Time::FrameCount()), c.framesToMenu, 2.0) << c.speed;
    }
    EXPECT_LE(ads->shows, 1);
  }
}

TEST(LoadingScreens, SoundIsForcedOnAndTheAppOpenAdIsShownOnce) {
  auto ads = std::make_shared<AppOpenDouble>();
  ads->availableAfterAsks = 5;
  ScopedAds scoped(ads);
  TestWorld world;
  Screens s;
  AudioListener::SetVolume(0.f);
  PlayerPrefs::SetFloat("volum", 0.f);
  AddScenes(world, s, 0.5f);
  world.Step();
  EXPECT_FLOAT_EQ(AudioListener::Volume(), 1.f);
  EXPECT_TRUE(s.first->loadingBar->ActiveSelf());
  // With the step above this makes 61 frames, well short of the 122 that speed 0.5 needs, so
  // s.first still exists for the checks below.
  world.Step(60);
  EXPECT_EQ(ads->shows, 1);
  EXPECT_FALSE(s.first->canShowOpenApp);
}

TEST(LoadingScreens, PreLevelScreenLoadsTheLevel) {
  TestWorld world;
  Screens s;
  AddScenes(world, s, 2.f);
  SceneManager::LoadScene("Loading");
  world.Step();
  // Stopped only after the screen has had a frame, so the next step shows it restoring a scale
  // changed under it.
  Time::SetTimeScale(0.f);
  world.Step();
  EXPECT_FLOAT_EQ(Time::TimeScale(), 1.f);  // the screen puts time back on
  EXPECT_TRUE(world.StepUntil([] { return SceneManager::ActiveSceneName() == "MainScene"; }, 40));
  s.first = nullptr;
}

TEST(LoadingScreens, PrivacyLinkOpensTheSetting) {
  TestWorld world;
  Screens s;
  AddScenes(world, s, 0.f);
  // No Step comes first: the start screen has to exist as soon as its scene is added.
  s.first->Call("PrivacyPolicyLink");
  ASSERT_EQ(world.engine().OpenedLinks().size(), 1u);
  EXPECT_EQ(world.engine().OpenedLinks()[0], s.first->PrivacyPolicy);
}

}  // namespace
}  // namespace px::test
