// The showroom as the player meets it from the main menu: browsing with the figure bars, buying
// with the game's one coin balance at the shop's prices, the rewarded videos that give coins and
// unlock the season maps, and what play hands on.
#include "px/shop/purchase.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "px/ads.h"
#include "px/content/scenes.h"
#include "px/content/season.h"
#include "px/content/vehicles.h"
#include "px/engine/ui_draw.h"
#include "px/input.h"
#include "px/prefs.h"
#include "px/scene.h"
#include "px/state/coins.h"
#include "px/test/rewarded_ads.h"
#include "px/test/test_world.h"
#include "px/ui.h"

namespace {

using px::PlayerPrefs;

using FakeAds = px::test::RewardedAds;

// Plays the purchase screen by pressing its buttons by operation name, then checks panels, texts,
// coins and preferences. Showroom sets up ads, UI, a starting balance and the scenes, and steps
// once so that Purchase::pp is there to read. Press runs a frame after the click, so checks see
// its result. The coins live in the "TotalScore" preference, which tests also write directly to
// change the balance behind the screen's back. Only the persistence test does without Showroom,
// running two worlds in turn on one directory.
struct Showroom {
  std::shared_ptr<FakeAds> ads = std::make_shared<FakeAds>();
  // Members are destroyed in reverse order, so the world goes first, while these ads are still
  // installed.
  px::ScopedAds scopedAds{ads};
  px::test::TestWorld world;

  explicit Showroom(int coins = 0) {
    ads->video = true;  // a video is on hand unless a test says otherwise
    px::engine::InstallUi(world.engine());
    PlayerPrefs::SetInt("TotalScore", coins);
    world.AddScene("InAppPurchase", px::content::BuildInAppPurchaseScene);
    // Each stub only creates one object, enough for a test to see which scene became active. The
    // name is captured by value because the builder can run after the loop has ended.
    for (const char* name : {"MainMenu", "LevelSelection"})
      world.AddScene(name, [name] { px::GameObject::Create(std::string(name) + " screen"); });
    world.Step();
  }
  // Looked up on each call, since a later visit to the scene can replace the instance.
  Purchase& p() { return *Purchase::pp; }
  // Presses the first shown button wired to `op` (with `arg`, when given).
  void Press(const char* op, int arg = -1) {
    for (px::Button* b : px::FindObjectsOfType<px::Button>()) {
      if (!b->gameObject().ActiveInHierarchy() || !b->interactable) continue;
      for (const auto& l : b->onClick.PersistentListeners()) {
        // The default -1 accepts any argument. Otherwise the type is checked first, because
        // std::get throws when the listener holds something other than an int.
        if (l.op != op || (arg >= 0 && !(std::holds_alternative<int>(l.arg) && std::get<int>(l.arg) == arg))) continue;
        b->onClick.Invoke();
        // This frame may change the scene and destroy the buttons, so the search has to return
        // here and not go on through its pointers.
        world.Step();
        return;
      }
    }
    // FAIL leaves only this helper. The test is marked as failed, but its next lines still run.
    FAIL() << "no button on screen for " << op << " " << arg;
  }
  bool Shown(const px::Ref<px::GameObject>& go) { return go->ActiveInHierarchy(); }
  // Score_Txt is the price tag; the coin balance is shown by ScoreMenu.
  std::string Price() { return p().Score_Txt->GetText(); }
};

const int kPrice1 = px::content::Trucks()[1].price;
const int kVideo = 1000;  // coins a showroom video gives, as the shop's

TEST(Showroom, WithNoCoinsEveryVehicleButTheFirstAsksForMore) {
  Showroom s(0);
  for (std::size_t i = 1; i < px::content::Trucks().size(); ++i) {
    SCOPED_TRACE(i);
    // One press per round keeps the screen on truck i, starting from truck 0, which is owned from
    // the start.
    s.Press("Next");
    EXPECT_EQ(s.Price(), std::to_string(px::content::Trucks()[i].price) + " coins") << "the shop's price";
    s.Press("ItemShow");
    EXPECT_TRUE(s.Shown(s.p().NotEnough));
    EXPECT_FALSE(s.Shown(s.p().BuyCanvas));
    EXPECT_FALSE(s.Shown(s.p().BuyButton));
    // Closed by hand so that the next round's check cannot pass on a panel left open by this one.
    s.p().NotEnough->SetActive(false);
  }
  EXPECT_EQ(Coins::Balance(), 0);
}

TEST(Showroom, BuyingWithEnoughExactlyEnoughAndTooFewCoins) {
  struct Case {
    int coins;
    bool bought;
  };
  // The last two cases pin the limit: a balance equal to the price buys and leaves 0, one coin
  // less is refused before the dialog opens.
  for (const Case c : {Case{kPrice1 + 50, true}, Case{kPrice1, true}, Case{kPrice1 - 1, false}}) {
    SCOPED_TRACE(c.coins);
    Showroom s(c.coins);
    s.Press("Next");
    s.Press("ItemShow");
    EXPECT_EQ(s.Shown(s.p().BuyCanvas), c.bought);
    EXPECT_EQ(s.Shown(s.p().NotEnough), !c.bought);
    if (c.bought) {
      s.Press("Buy_item");
      EXPECT_EQ(Coins::Balance(), c.coins - kPrice1);
      EXPECT_EQ(PlayerPrefs::GetInt(px::content::Trucks()[1].key), 1);
      EXPECT_EQ(s.Price(), "Owned");
      EXPECT_TRUE(s.Shown(s.p().PlayButton));
      EXPECT_TRUE(s.Shown(s.p().purchasedImg));
      EXPECT_EQ(s.p().ScoreMenu->GetText(), std::to_string(c.coins - kPrice1));
    } else {
      EXPECT_EQ(Coins::Balance(), c.coins);
    }
  }
  {
    // Saying no puts the buy button and the price back.
    Showroom s(kPrice1 * 2);
    s.Press("Next");
    s.Press("ItemShow");
    s.Press("No_Buy");
    EXPECT_FALSE(s.Shown(s.p().BuyCanvas));
    EXPECT_TRUE(s.Shown(s.p().BuyButton));
    EXPECT_EQ(Coins::Balance(), kPrice1 * 2);
  }

  // Coins spent elsewhere while the dialog was open: no purchase, the offer of a video instead.
  Showroom late(kPrice1);
  late.Press("Next");
  late.Press("ItemShow");
  PlayerPrefs::SetInt("TotalScore", kPrice1 - 1);
  // Buy_item has to read the balance again. Relying on the check made by ItemShow would leave
  // kPrice1 - 1 - kPrice1 = -1 coins.
  late.Press("Buy_item");
  EXPECT_EQ(Coins::Balance(), kPrice1 - 1);
  EXPECT_NE(PlayerPrefs::GetInt(px::content::Trucks()[1].key), 1);
  EXPECT_TRUE(late.Shown(late.p().NotEnough));
}

TEST(Showroom, ACoinVideoPaysIntoTheBalanceAndBuyingIsOfferedAgainAtOnce) {
  // Exactly one video short: 1000 more coins bring the balance to the price, with nothing over.
  Showroom s(kPrice1 - kVideo);
  s.Press("Next");
  s.Press("ItemShow");
  ASSERT_TRUE(s.Shown(s.p().NotEnough));
  EXPECT_FALSE(s.Shown(s.p().BuyButton));
  // The argument tells the videos apart: 1 pays coins here, while 3 unlocks autumn and 4 winter in
  // the tests below.
  s.Press("WatchVideo", 1);  // the video on the not-enough panel
  EXPECT_EQ(Coins::Balance(), kPrice1);
  EXPECT_EQ(s.ads->videosShown, 1);
  EXPECT_EQ(PlayerPrefs::GetInt("AdsWatched"), 1);
  EXPECT_EQ(s.p().adsWatched_txt->GetText(), "1");
  EXPECT_FALSE(s.Shown(s.p().NotEnough));
  EXPECT_TRUE(s.Shown(s.p().BuyButton)) << "the buy button comes back";
  EXPECT_EQ(s.p().ScoreMenu->GetText(), std::to_string(kPrice1));
  s.Press("ItemShow");
  EXPECT_TRUE(s.Shown(s.p().BuyCanvas)) << "the new coins count at once";
  s.Press("No_Buy");

  // Cancelling the not-enough panel offers buying again too.
  PlayerPrefs::SetInt("TotalScore", 0);
  s.Press("ItemShow");
  s.Press("CloseNotEnough");
  EXPECT_TRUE(s.Shown(s.p().BuyButton));

  s.ads->video = false;  // no video: nothing counted, nothing given
  s.Press("WatchVideo", 1);
  EXPECT_EQ(Coins::Balance(), 0);
  EXPECT_EQ(PlayerPrefs::GetInt("AdsWatched"), 1);
}

TEST(Showroom, TheBalanceIsTheOneOfEveryScreenAndOutlivesTheProgram) {
  // Declared outside the inner scope so that the directory outlives the first world and the second
  // can open the same store.
  px::test::TempDir dir;
  {
    px::test::TestWorld first(dir.Path());
    PlayerPrefs::SetInt("TotalScore", 500);  // earned in the levels
    px::engine::InstallUi(first.engine());
    first.AddScene("InAppPurchase", px::content::BuildInAppPurchaseScene);
    first.Step(2);
    EXPECT_EQ(Purchase::pp->ScoreMenu->GetText(), "500");
    // Granted after the screen was checked, so the 1500 seen later (500 + 1000) must have come
    // through the saved store.
    Coins::Grant(1000);  // as a showroom video does
  }  // the program ends: the store is saved
  px::test::TestWorld second(dir.Path());
  px::engine::InstallUi(second.engine());
  second.AddScene("InAppPurchase", px::content::BuildInAppPurchaseScene);
  second.Step(2);
  EXPECT_EQ(Purchase::pp->ScoreMenu->GetText(), "1500");
}

TEST(Showroom, BarsFillToTheVehiclesFiguresAndPreviousJumpsAfterAFinishedFill) {
  Showroom s(0);
  auto bars = [&] {
    return std::array<float, 4>{s.p().power_br->fillAmount, s.p().weight_bar->fillAmount, s.p().grip_bar->fillAmount,
                                s.p().nitro_bar->fillAmount};
  };
  const int count = int(px::content::Trucks().size());
  // As many presses as there are trucks wrap the index to 0; with five trucks it goes 1, 2, 3, 4,
  // 0.
  for (int i = 0; i < count; ++i) s.Press("Next");  // round to the first again
  EXPECT_EQ(s.p().PlayerIndex, 0);
  EXPECT_EQ(s.Price(), "Owned");
  EXPECT_TRUE(s.Shown(s.p().PlayButton));
  // Must be read before more time passes: after the single frame run by Press, the power bar is
  // still short of its 0.2.
  EXPECT_LT(bars()[0], 0.2f);  // filling from 0
  s.world.StepSeconds(1.5f);
  // The floats are compared exactly, so a fill has to end on the figures themselves and not just
  // close to them.
  EXPECT_EQ(bars(), (std::array<float, 4>{0.2f, 0.5f, 0.3f, 0.3f}));
  s.Press("Next");
  // Lets the second truck's fill finish, since the jump tested next is the one that follows a
  // finished fill.
  s.world.StepSeconds(1.5f);
  s.Press("Prev");
  EXPECT_EQ(bars(), (std::array<float, 4>{0.2f, 0.5f, 0.3f, 0.3f})) << "at once, no new fill";
  // The bars show what the trucks drive with.
  for (std::size_t i = 0; i < Purchase::kFigures.size(); ++i) {
    // The two tables are matched by index, so a changed truck figure or a new order has to be made
    // in both.
    EXPECT_FLOAT_EQ(Purchase::kFigures[i].power, px::content::Trucks()[i].power);
    EXPECT_FLOAT_EQ(Purchase::kFigures[i].weight, px::content::Trucks()[i].weight);
    EXPECT_FLOAT_EQ(Purchase::kFigures[i].grip, px::content::Trucks()[i].grip);
  }
}

TEST(Showroom, VideosUnlockTheSeasonMapsForGoodAndTheLevelsTakeTheChosenOne) {
  Showroom s(0);
  EXPECT_FALSE(s.p().autumnBtn->interactable);
  EXPECT_FALSE(s.p().winterBtn->interactable);
  // Click reports a refused press by returning false, where Press would fail the test on a button
  // that is not interactable.
  EXPECT_FALSE(px::ui::Click(*s.p().autumnBtn));  // not pressable yet
  EXPECT_EQ(px::content::ChosenSeason(), px::content::Season::Summer);
  s.Press("WatchVideo", 3);
  EXPECT_EQ(PlayerPrefs::GetInt("AutumnUnlock"), 1);
  EXPECT_TRUE(s.p().autumnBtn->interactable);
  EXPECT_FALSE(s.Shown(&s.p().autumnLock->gameObject()));
  EXPECT_FALSE(s.p().winterBtn->interactable);
  s.Press("ChooseSeason", 1);
  EXPECT_EQ(px::content::ChosenSeason(), px::content::Season::Autumn);

  PlayerPrefs::SetInt("SeasonMap", 2);  // winter chosen but still locked: the levels stay in summer
  // The choice counts only with its unlock. The fallback is summer, not autumn, although autumn is
  // unlocked and was chosen before.
  EXPECT_EQ(px::content::ChosenSeason(), px::content::Season::Summer);

  px::SceneManager::LoadScene("InAppPurchase");  // a later visit
  s.world.Step(2);
  EXPECT_TRUE(s.p().autumnBtn->interactable);
  EXPECT_FALSE(s.p().winterBtn->interactable);
}

TEST(Showroom, EnoughVideosShowTheThanksAndHideTheCoinsVideo) {
  Showroom s(0);
  // One short of the goal, so the single video below both reaches it and unlocks winter.
  PlayerPrefs::SetInt("AdsWatched", s.p().AdsToWatch - 1);
  s.Press("WatchVideo", 4);
  EXPECT_TRUE(s.Shown(s.p().UnlockConfirmation));
  EXPECT_EQ(PlayerPrefs::GetInt("WinterUnlock"), 1);
  s.world.Step();
  EXPECT_FALSE(s.Shown(s.p().BikesWatchVideo));
}

TEST(Showroom, PlayMakesTheTruckTheLevelsOneAndAVisitOpensOnIt) {
  {
  Showroom s(kPrice1);
  PlayerPrefs::SetString("Modeselection", "");  // a first visit, no mode chosen yet
  s.Press("Next");
  s.Press("ItemShow");
  s.Press("Buy_item");
  s.Press("PlayLevel");
  EXPECT_EQ(PlayerPrefs::GetInt("123"), 1) << "the truck every level wears";
  // This preference is not the screen's PlayerIndex member: the member is 1 after Next, while the
  // preference stays 0 and the choice goes to "123".
  EXPECT_EQ(PlayerPrefs::GetInt("PlayerIndex"), 0) << "the player's truck drives the races";
  EXPECT_EQ(px::SceneManager::ActiveSceneName(), "LevelSelection");
  EXPECT_EQ(PlayerPrefs::GetString("Modeselection"), "Free");

  px::SceneManager::LoadScene("InAppPurchase");
  s.world.Step(2);
  // The "PlayerIndex" preference is still 0 here, so opening on truck 1 cannot come from it.
  EXPECT_EQ(s.p().PlayerIndex, 1);
  EXPECT_EQ(s.Price(), "Owned");
  EXPECT_TRUE(s.Shown(s.p().PlayButton));
  }
  // Built only after the scope above has ended the first showroom, so two worlds never exist at
  // once.
  Showroom home;
  home.Press("HomeButton");
  EXPECT_EQ(px::SceneManager::ActiveSceneName(), "MainMenu");
}

}  // namespace

namespace {
TEST(Showroom, BackKeyGoesHome) {
  Showroom room;
  px::Input::SetKey(px::Key::Escape, px::InputSource::Keyboard, true);
  room.world.Step(2);
  // Let go by hand so that the key is not left held down for whatever runs next.
  px::Input::SetKey(px::Key::Escape, px::InputSource::Keyboard, false);
  EXPECT_EQ(px::SceneManager::ActiveSceneName(), "MainMenu");
}
}  // namespace
