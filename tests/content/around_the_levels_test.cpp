// Around the levels as a player meets them, through the real scenes by clicks and keys: a
// full-screen ad takes the keys and closes on Esc once it may, the pause's ad goes with its
// level, a doubled reward is counted once its ad is closed, the settings scroll with the wheel
// and open at the top, links say what came of them, and the end screens show the stars won and
// the reason a level was lost.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "open_level.h"
#include "px/ads.h"
#include "px/content/autoplay.h"
#include "px/content/scenes.h"
#include "px/content/vehicles.h"
#include "px/engine/ui_draw.h"
#include "px/game_object.h"
#include "px/input.h"
#include "px/kits/local_ads.h"
#include "px/level/gameplay.h"
#include "px/physics.h"
#include "px/menus/focus.h"
#include "px/menus/main_menu.h"
#include "px/prefs.h"
#include "px/scene.h"
#include "px/state/web_links.h"
#include "px/test/test_world.h"
#include "px/ui.h"

namespace px::test {
namespace {

GameObject& Named(const char* name) {
  GameObject* found = nullptr;
  detail::ForEachObject([&](GameObject& go) {  // the one on show first, as a player sees it
    if (go.Name() == name && !go.DestroyRequested() && (!found || (go.ActiveInHierarchy() && !found->ActiveInHierarchy())))
      found = &go;
  });
  if (!found) throw std::runtime_error(std::string("no ") + name);
  return *found;
}
bool Click(const char* name) { return ui::Click(*Named(name).GetComponent<Button>()); }
std::string TextOf(const char* name) { return Named(name).GetComponent<Text>()->GetText(); }
bool Shown(const char* name) { return Named(name).ActiveInHierarchy(); }

// The real main menu of a later start (consent given), with the game's own ads on hand.
struct Menu {
  std::shared_ptr<kits::LocalAds> ads = std::make_shared<kits::LocalAds>(kits::AdAvailability::Always);
  ScopedAds scoped{ads};
  TestWorld world;
  explicit Menu(int coins = 0) {
    engine::InstallUi(world.engine());
    PlayerPrefs::SetInt("Policy", 2);
    PlayerPrefs::SetInt("TotalScore", coins);
    world.AddScene("MainMenu", content::BuildMainMenuScene);
    world.Step(2);
  }
  void Key(Key k) {
    Input::SetKey(k, InputSource::Keyboard, true);
    world.Step();
    Input::SetKey(k, InputSource::Keyboard, false);
    world.Step();
  }
};

TEST(AdsOverTheMenu, TheAdTakesTheKeysAndTheDoubledCoinsCountOnceItCloses) {
  Menu m(700);
  ASSERT_TRUE(Shown("Daily Reward Canvas"));
  ASSERT_TRUE(Click("ClaimTwice"));  // day 1 doubled: 500 coins, granted as the ad starts
  m.world.Step();
  ASSERT_EQ(m.ads->Showing(), kits::FullScreenAd::RewardedVideo);
  EXPECT_EQ(PlayerPrefs::GetInt("TotalScore"), 1200);
  EXPECT_EQ(TextOf("Balance"), "700") << "counted once the ad is closed";

  m.Key(Key::Escape);  // too soon to close: nothing beneath hears it either
  EXPECT_EQ(m.ads->Showing(), kits::FullScreenAd::RewardedVideo);
  EXPECT_TRUE(Shown("Daily Reward Canvas"));
  EXPECT_FALSE(Shown("Rate Canvas"));

  m.world.StepSeconds(5.5f);
  m.Key(Key::Escape);  // now it closes the ad, and only the ad
  EXPECT_EQ(m.ads->Showing(), kits::FullScreenAd::None);
  EXPECT_TRUE(Shown("Daily Reward Canvas"));
  EXPECT_FALSE(Shown("Rate Canvas"));
  EXPECT_EQ(TextOf("Balance"), "1200");
}

TEST(AdsOverTheMenu, LinksSayWhatCameOfThem) {
  Menu m;
  content::CreateLinkNotice();
  Named("Daily Reward Canvas").SetActive(false);
  m.world.Step();
  ASSERT_TRUE(Click("More"));
  m.world.Step();
  EXPECT_TRUE(Shown("LinkNoticePanel"));
  EXPECT_EQ(TextOf("LinkNoticeText"), std::string("Opening ") + links::MoreGames + " in your browser");
  m.world.StepSeconds(4.5f);
  EXPECT_FALSE(Shown("LinkNoticePanel")) << "it goes by itself";
  // Where no browser could be started, the page's address is given to type in.
  EXPECT_EQ(links::NoticeFor({"https://x.example/p", false}), "No browser could be opened. The page is https://x.example/p");
}

TEST(SettingsList, TheWheelScrollsItTheKeysReachEveryRowAndItOpensAtTheTop) {
  Menu m;
  Named("Daily Reward Canvas").SetActive(false);
  m.world.Step();
  ASSERT_TRUE(Click("Settings"));
  m.world.Step();
  auto* list = Named("Sections").GetComponent<ScrollRect>();
  EXPECT_FLOAT_EQ(list->VerticalNormalizedPosition(), 1.f);
  Input::SetMousePosition(ui::ScreenPoint(*list->GetComponent<RectTransform>()));
  Input::AddMouseScroll({0.f, -3.f});  // three notches down
  m.world.Step();
  const float scrolled = list->VerticalNormalizedPosition();
  EXPECT_LT(scrolled, 1.f);
  EXPECT_GT(scrolled, 0.f);

  // Down from the effects slider goes to the text sizes, the row under it.
  FocusScope* keys = FocusScope::Top();
  ASSERT_NE(keys, nullptr);
  keys->Focus(Named("EffectsSlider").GetComponent<Selectable>());
  Input::SetButton("UiDown", InputSource::Keyboard, true);
  m.world.Step();
  Input::SetButton("UiDown", InputSource::Keyboard, false);
  m.world.Step();
  ASSERT_NE(keys->Focused(), nullptr);
  EXPECT_EQ(keys->Focused()->gameObject().Name().rfind("TextSize", 0), 0u) << keys->Focused()->gameObject().Name();

  ASSERT_TRUE(Click("Close"));
  m.world.Step();
  ASSERT_TRUE(Click("Settings"));
  m.world.Step();
  EXPECT_FLOAT_EQ(list->VerticalNormalizedPosition(), 1.f) << "a new opening starts at the top";
}

TEST(FocusRing, ShowsForKeysOnlyAndAClickMovesTheFocus) {
  Menu m;
  Named("Daily Reward Canvas").SetActive(false);
  m.world.Step();
  FocusScope* keys = FocusScope::Top();
  ASSERT_NE(keys, nullptr);
  auto ringShown = [] {
    bool shown = false;
    detail::ForEachObject([&](GameObject& go) { shown = shown || (go.Name() == "FocusRing" && go.ActiveInHierarchy()); });
    return shown;
  };
  Input::SetMousePosition(ui::ScreenPoint(*Named("More").GetComponent<RectTransform>()));
  Input::SetMouseButton(0, true);  // a press on "More games", as a mouse player makes it
  m.world.Step();
  Input::SetMouseButton(0, false);
  m.world.Step();
  EXPECT_EQ(keys->Focused()->gameObject().Name(), "More") << "the focus goes where the click went";
  EXPECT_FALSE(ringShown()) << "no ring for a mouse player";
  Input::SetButton("UiRight", InputSource::Keyboard, true);
  m.world.Step();
  Input::SetButton("UiRight", InputSource::Keyboard, false);
  m.world.Step();
  EXPECT_EQ(keys->Focused()->gameObject().Name(), "Showroom") << "keys go on from the clicked control";
  EXPECT_TRUE(ringShown());
}

// "MainScene" at simple-mode level `level`, started, with the game's own ads (no cards drawn).
struct Level {
  std::shared_ptr<kits::LocalAds> ads = [] {
    auto local = std::make_shared<kits::LocalAds>(kits::AdAvailability::Always);
    local->SetDrawCards(false);
    return local;
  }();
  ScopedAds scoped{ads};
  TestWorld world;
  explicit Level(int level) {
    PlayerPrefs::SetInt("Complete", level);
    OpenLevel(world, "Free", level);
    world.AddScene("MainMenu", [] { GameObject::Create("MainMenu screen"); });
    EXPECT_TRUE(Click("StartButton"));
    world.Step();
  }
};

TEST(LevelScreens, ThePausesAdGoesWithTheLevel) {
  Level l(3);
  ASSERT_TRUE(Click("PauseButton"));
  l.world.Step();
  EXPECT_TRUE(l.ads->MediumRectangle().has_value());
  ASSERT_TRUE(Click("MenuButton"));
  l.world.Step(2);
  ASSERT_EQ(SceneManager::ActiveSceneName(), "MainMenu");
  EXPECT_FALSE(l.ads->MediumRectangle().has_value()) << "nothing of the pause stays over the menu";
}

TEST(LevelScreens, TheCompleteScreenShowsItsStarsAndTheFailedOneItsReason) {
  {
    Level won(3);
    GamePlay::ins->LevelUpFunc();
    won.world.StepSeconds(1.5f);
    ASSERT_TRUE(Shown("LevelCompleteScreen"));
    for (const char* star : {"Star1", "Star2", "Star3"}) EXPECT_TRUE(Shown(star)) << star;
  }
  Level lost(4);  // a truck level against the clock
  GamePlay::ins->clock.interval = 0.05f;  // the clock runs out
  lost.world.StepSeconds(2.f);
  ASSERT_TRUE(Shown("LevelFailedScreen"));
  EXPECT_EQ(TextOf("Reason"), "Time is up");
}

// Each truck, picked and bought in the showroom by clicks, is the one the race level spawns, with
// its own handling, and the automated player wins the race in it.
TEST(ShowroomChoice, EachTruckPickedThereRacesInLevelEightAndWins) {
  for (int k = 0; k < int(content::Trucks().size()); ++k) {
    const std::string name = content::Trucks()[std::size_t(k)].name;
    SCOPED_TRACE(name);
    TestWorld world;
    engine::InstallUi(world.engine());
    GamePlay::Outcome::isLevelUp = false;  // a static: the level before may have left it set
    PlayerPrefs::SetInt("TotalScore", 50000);
    world.AddScene("InAppPurchase", content::BuildInAppPurchaseScene);
    world.AddScene("LevelSelection", [] { GameObject::Create("LevelSelection screen"); });
    world.AddScene("MainScene", content::BuildMainScene);
    world.Step(2);
    for (int i = 0; i < k; ++i) {
      ASSERT_TRUE(Click("Next"));
      world.Step();
    }
    if (k > 0) {
      ASSERT_TRUE(Click("Buy"));
      world.Step();
      ASSERT_TRUE(Click("Yes"));
      world.Step();
    }
    ASSERT_TRUE(Click("Play"));
    world.Step(2);
    ASSERT_EQ(SceneManager::ActiveSceneName(), "LevelSelection");
    EXPECT_EQ(PlayerPrefs::GetInt("123"), k);

    PlayerPrefs::SetInt("CurrentLevel", 8);  // the first race, as its level button leaves it
    PlayerPrefs::SetInt("Complete", 8);
    SceneManager::LoadScene("MainScene");
    content::AutoPlayReport report;
    content::AutoPlayer::Launch(8, &report);
    world.Step(2);
    GamePlay* gp = GamePlay::ins.Get();
    ASSERT_NE(gp, nullptr);
    EXPECT_TRUE(world.log().Contains("HorseTruck is the " + name));
    ASSERT_EQ(gp->players.vehicleIndex, 0) << "the player's truck";
    EXPECT_NE(gp->ChosenVehicle()->GetComponent<Rigidbody>(), nullptr);
    const bool ended = world.StepUntil(
        [&] { return GamePlay::Outcome::isLevelUp || report.result != content::AutoPlayReport::Result::Playing; }, 60 * 240);
    EXPECT_TRUE(ended && GamePlay::Outcome::isLevelUp) << report.Summary();
  }
}

}  // namespace
}  // namespace px::test
