// The vehicle shop as the player meets it before a level: which list is on sale (what the level
// drives), browsing,
// buying with enough, exactly enough and too few coins, the 1000 coins of a rewarded video, and
// what play hands to the level.
#include "px/shop/shop.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "px/ads.h"
#include "px/content/scenes.h"
#include "px/content/vehicles.h"
#include "px/engine/ui_draw.h"
#include "px/input.h"
#include "px/prefs.h"
#include "px/scene.h"
#include "px/test/rewarded_ads.h"
#include "px/test/test_world.h"

namespace {

using px::PlayerPrefs;

using FakeAds = px::test::RewardedAds;

// The real "Shop" scene before level `level`, with stand-ins for the scenes it leads to.
struct Screen {
  std::shared_ptr<FakeAds> ads = std::make_shared<FakeAds>();
  px::ScopedAds scopedAds{ads};
  px::test::TestWorld world;

  explicit Screen(int level, int coins = 0, const char* mode = "Free") {
    px::engine::InstallUi(world.engine());
    PlayerPrefs::SetString("Modeselection", mode);
    PlayerPrefs::SetInt("CurrentLevel", level);
    PlayerPrefs::SetInt("TotalScore", coins);
    world.AddScene("Shop", px::content::BuildShopScene);
    for (const char* name : {"MainMenu", "Loading", "LevelSelection"})
      world.AddScene(name, [name] { px::GameObject::Create(std::string(name) + " screen"); });
    world.Step();
  }
  // Another visit of the shop in the same run, before another level.
  void Visit(int level) {
    PlayerPrefs::SetInt("CurrentLevel", level);
    px::SceneManager::LoadScene("Shop");
    world.Step(2);
  }
  shop& s() { return *shop::ins; }
  void Press(const char* op) {
    for (px::Button* b : px::FindObjectsOfType<px::Button>())
      for (const auto& l : b->onClick.PersistentListeners())
        if (l.op == op && b->gameObject().ActiveInHierarchy()) {
          b->onClick.Invoke();
          world.Step();
          return;
        }
    FAIL() << "no button on screen for " << op;
  }
  // Which display objects are shown, as "t<i>" / "h<i>".
  std::string Shown() {
    std::string out;
    for (std::size_t i = 0; i < s().Players.size(); ++i)
      if (s().Players[i].item->ActiveSelf()) out += "t" + std::to_string(i);
    for (std::size_t i = 0; i < px::content::Helicopters().size(); ++i)
      if (px::GameObject* h = px::GameObject::Find(px::content::Helicopters()[i].key); h && h->ActiveSelf())
        out += "h" + std::to_string(i);
    return out;
  }
  bool Shows(const px::Ref<px::GameObject>& go) { return go->ActiveSelf(); }
};

TEST(Shop, BrowsingWrapsWithinTheLevelsList) {
  struct Case {
    int level;
    const char* ops;  // n = next, p = previous
    const char* shown;
    const char* mode = "Free";
  };
  const char* heli = "helicopter";
  const Case cases[] = {
      {1, "", "t0"},        {1, "n", "t1"},   {1, "nnnnn", "t0"},  {1, "p", "t4"},  {1, "pn", "t0"},
      {11, "nn", "t2"},     // a later truck level browses the same list
      {2, "", "t0"},        {14, "n", "t1"},   // a dog level and a race: trucks too
      {1, "", "h0", heli},  {1, "nn", "h2", heli},  {1, "nnn", "h0", heli},  {1, "p", "h2", heli},  // the last is kept back
      {21, "n", "h3"},      {21, "np", "h3"},  // outside every list only the fourth helicopter shows
      {16, "np", ""},        // on the way to a level with no list: nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mode << " level " << c.level << " " << c.ops);
    Screen screen(c.level, 0, c.mode);
    for (const char* op = c.ops; *op; ++op) screen.Press(*op == 'n' ? "Next" : "Prev");
    EXPECT_EQ(screen.Shown(), c.shown);
  }
}

TEST(Shop, ShowsThePriceOrOwnedAndOffersBuyOrPlay) {
  {
  Screen screen(1, 0);
  // The tag's coin goes with a price, not with "Owned".
  auto coinShown = [&] { return screen.s().txtPrice->transform().Parent()->Find("Coin")->gameObject().ActiveSelf(); };
  EXPECT_EQ(screen.s().txtPrice->GetText(), "Owned");  // the first truck is always the player's
  EXPECT_FALSE(coinShown());
  EXPECT_FALSE(screen.s().btnBuy->gameObject().ActiveSelf());
  EXPECT_TRUE(screen.s().btnPlay->gameObject().ActiveSelf());
  screen.Press("Next");
  EXPECT_EQ(screen.s().txtPrice->GetText(), std::to_string(px::content::Trucks()[1].price));
  EXPECT_TRUE(coinShown());
  EXPECT_TRUE(screen.s().btnBuy->gameObject().ActiveSelf());
  EXPECT_FALSE(screen.s().btnPlay->gameObject().ActiveSelf());
  EXPECT_EQ(PlayerPrefs::GetInt(px::content::Trucks()[0].key), 1);
  }
  Screen flight(1, 0, "helicopter");
  EXPECT_EQ(PlayerPrefs::GetInt(px::content::Helicopters()[0].key), 1);
  EXPECT_EQ(flight.s().txtPrice->GetText(), "Owned");
}

TEST(Shop, NoPriceOnTheWayToALevelWithNoList) {
  Screen screen(16, 0);
  EXPECT_EQ(screen.s().txtPrice->GetText(), "");
}

TEST(Shop, BuyingWithEnoughExactlyEnoughAndTooFewCoins) {
  const int truckPrice = px::content::Trucks()[1].price;
  const int heliPrice = px::content::Helicopters()[1].price;
  struct Case {
    int level, price, coins;
    bool bought;
    const char* mode = "Free";
  };
  const Case cases[] = {
      {1, truckPrice, truckPrice + 700, true}, {1, truckPrice, truckPrice, true}, {1, truckPrice, truckPrice - 1, false},
      {10, truckPrice, truckPrice, true},  // a late truck level sells as the early ones do
      {15, truckPrice, truckPrice + 1, true},
      {2, heliPrice, heliPrice, true, "helicopter"},      {4, heliPrice, heliPrice - 1, false, "helicopter"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mode << " level " << c.level << ", " << c.coins << " coins");
    Screen screen(c.level, c.coins, c.mode);
    screen.Press("Next");
    screen.Press("Buy");
    EXPECT_EQ(screen.s().pnlBuy->ActiveSelf(), c.bought);
    EXPECT_EQ(screen.s().pnlNotEnoughCoins->ActiveSelf(), !c.bought);
    if (!c.bought) {
      EXPECT_EQ(PlayerPrefs::GetInt("TotalScore"), c.coins);
      continue;
    }
    screen.Press("Buy_Yes");
    EXPECT_FALSE(screen.s().pnlBuy->ActiveSelf());
    EXPECT_EQ(PlayerPrefs::GetInt("TotalScore"), c.coins - c.price);
    EXPECT_EQ(screen.s().txtTotalCash->GetText(), std::to_string(c.coins - c.price));
    EXPECT_EQ(screen.s().txtPrice->GetText(), "Owned");
    EXPECT_TRUE(screen.s().btnPlay->gameObject().ActiveSelf());
  }
}

TEST(Shop, AnOwnedVehicleIsNotSoldTwice) {
  const int price = px::content::Trucks()[1].price;
  Screen screen(1, price * 3);
  screen.Press("Next");
  screen.Press("Buy");
  screen.Press("Buy_Yes");
  screen.Visit(7);  // a later visit, another level
  screen.Press("Next");
  EXPECT_EQ(screen.s().txtPrice->GetText(), "Owned");
  EXPECT_FALSE(screen.s().btnBuy->gameObject().ActiveSelf());
  EXPECT_EQ(PlayerPrefs::GetInt("TotalScore"), price * 2);
}

TEST(Shop, TheVideoGivesAThousandCoinsBeforeItPlaysOnlyWhenOneIsThere) {
  struct Case {
    bool video, interstitial;
    int after;
  };
  for (const Case& c : {Case{true, false, 1300}, Case{false, true, 1300}, Case{false, false, 300}}) {
    SCOPED_TRACE(testing::Message() << c.video << c.interstitial);
    Screen screen(1, 300);
    screen.ads->video = c.video;
    screen.ads->interstitial = c.interstitial;
    screen.Press("Next");
    screen.Press("Buy");
    ASSERT_TRUE(screen.s().pnlNotEnoughCoins->ActiveSelf());
    screen.Press("WatchVideo_Yes");
    EXPECT_EQ(PlayerPrefs::GetInt("TotalScore"), c.after);
    EXPECT_EQ(screen.ads->balanceWhenShown, c.after == 300 ? -1 : 1300);
    EXPECT_EQ(screen.s().pnlNotEnoughCoins->ActiveSelf(), c.after == 300);
  }
  // Cancel and close leave the coins as they were.
  Screen screen(1, 300);
  screen.Press("Next");
  screen.Press("Buy");
  screen.Press("WatchVideo_Cancel");
  EXPECT_FALSE(screen.s().pnlNotEnoughCoins->ActiveSelf());
  EXPECT_TRUE(screen.s().btnBuy->gameObject().ActiveSelf());
  EXPECT_EQ(PlayerPrefs::GetInt("TotalScore"), 300);
}

TEST(Shop, PlayHandsTheChoiceToTheLevelAndTheNextVisitOpensOnIt) {
  struct Case {
    int level;
    int nexts;
    int truck, heli;  // "123" and "1234" afterwards; -1: not written
    const char* mode = "Free";
  };
  const Case cases[] = {
      {1, 0, 0, -1}, {3, 2, 2, -1}, {11, 0, 0, -1}, {2, 1, 1, -1},  // every truck level hands its truck over
      {1, 1, -1, 1, "helicopter"}, {5, 2, -1, 2, "helicopter"},   // and every flight its helicopter
      {16, 0, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mode << " level " << c.level);
    Screen screen(c.level, 100000, c.mode);
    PlayerPrefs::SetInt("123", -1);
    PlayerPrefs::SetInt("1234", -1);
    for (int i = 0; i < c.nexts; ++i) screen.Press("Next");
    if (c.nexts) {
      screen.Press("Buy");
      screen.Press("Buy_Yes");
    }
    if (c.level == 16) {
      screen.s().PlayLevel();  // no list: the play button keeps the state the scene gave it
      screen.world.Step();
    } else {
      screen.Press("PlayLevel");
    }
    EXPECT_EQ(PlayerPrefs::GetInt("123"), c.truck);
    EXPECT_EQ(PlayerPrefs::GetInt("1234"), c.heli);
    EXPECT_EQ(px::SceneManager::ActiveSceneName(), "Loading");
    if (c.truck > 0) {
      screen.Visit(c.level);
      EXPECT_EQ(screen.Shown(), "t" + std::to_string(c.truck)) << "the choice stands";
    }
  }
  Screen screen(1);
  screen.Press("HomeButton");
  EXPECT_EQ(px::SceneManager::ActiveSceneName(), "MainMenu");
}

}  // namespace

namespace {
// Esc (or a pad's back button) goes back from the shop to the level selection it came from.
TEST(Shop, BackKeyGoesBackToTheLevelSelection) {
  Screen screen(1);
  px::Input::SetKey(px::Key::Escape, px::InputSource::Keyboard, true);
  screen.world.Step(2);
  px::Input::SetKey(px::Key::Escape, px::InputSource::Keyboard, false);
  EXPECT_EQ(px::SceneManager::ActiveSceneName(), "LevelSelection");
}
}  // namespace
