// The level and the ads: a banner while the hint window waits, nothing over the level once it is
// played, the rectangle on the pause screen, the interstitial as the level ends; the screen kept
// awake while the level's scene is up.
#include <gtest/gtest.h>

#include <memory>

#include "px/ads.h"
#include "px/application.h"
#include "px/content/scenes.h"
#include "px/game_object.h"
#include "px/kits/local_ads.h"
#include "px/level/gameplay.h"
#include "px/prefs.h"
#include "px/scene.h"
#include "px/test/test_world.h"
#include "px/ui.h"

namespace px::test {
namespace {

using kits::FullScreenAd;

TEST(LevelAds, BannerOnlyOffPlayPauseRectangleAndAnInterstitialAtTheEnd) {
  TestWorld world;
  auto ads = std::make_shared<kits::LocalAds>(kits::AdAvailability::Always);
  ads->SetDrawCards(false);
  ScopedAds scoped(ads);
  PlayerPrefs::SetString("Modeselection", "Free");
  PlayerPrefs::SetInt("CurrentLevel", 4);
  world.AddScene("MainScene", content::BuildMainScene);
  world.AddScene("MainMenu", [] { GameObject::Create("Menu"); });
  world.StepSeconds(0.5f);
  GamePlay* gp = GamePlay::ins.Get();
  ASSERT_NE(gp, nullptr);
  EXPECT_EQ(Screen::SleepTimeout(), Screen::NeverSleep);
  ASSERT_TRUE(ads->Banner()) << "the hint window waits under a banner";
  EXPECT_EQ(ads->Place().name, "level");
  EXPECT_EQ(ads->Place().level, 4);

  ASSERT_TRUE(ui::Click(*GameObject::Find("StartButton")->GetComponent<Button>()));
  world.Step();
  EXPECT_TRUE(ads->Place().inPlay);
  EXPECT_FALSE(ads->Banner());

  gp->Pause();
  EXPECT_EQ(ads->Place().name, "pause");
  EXPECT_EQ(ads->MediumRectangle(), AdPosition::BottomLeft);
  gp->Resume();
  EXPECT_TRUE(ads->Place().inPlay);
  EXPECT_FALSE(ads->MediumRectangle());

  gp->LevelUpFunc();
  world.StepSeconds(1.5f);
  EXPECT_EQ(ads->Place().name, "level end");
  EXPECT_EQ(ads->Showing(), FullScreenAd::Interstitial);

  SceneManager::LoadScene("MainMenu");
  world.Step();
  EXPECT_EQ(Screen::SleepTimeout(), Screen::SystemSetting) << "the menus may sleep";
}

}  // namespace
}  // namespace px::test
