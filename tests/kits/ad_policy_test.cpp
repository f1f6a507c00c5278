// The local mediation's policy: nothing over a level in play, interstitials spaced and kept out
// of the first levels in normal mode, always and never modes, every card closable within 5 s,
// the place named after the scene until the game names it, and one log line per ad.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "px/ads.h"
#include "px/engine/log_sink.h"
#include "px/kits/local_ads.h"

using px::AdPlace;
using px::AdPosition;
using px::BannerKind;
using px::kits::AdAvailability;
using px::kits::AdTiming;
using px::kits::FullScreenAd;
using px::kits::LocalAds;

namespace {

// Runs the policy on a clock and a scene name that the test sets by hand, without an engine world.
// The lambdas capture this, so a Mediation must not be copied or moved, and now and scene are
// declared before ads so that they exist when it is built.
struct Mediation {
  double now = 100.0;
  std::string scene = "MainScene";
  LocalAds ads;
  explicit Mediation(AdAvailability mode, AdTiming timing = AdTiming())
      : ads(mode, [this] { return now; }, timing, [this] { return scene; }) {
    ads.SetDrawCards(false);
    ads.Initialize();
    now += timing.loadSeconds;  // everything loaded
  }
  // Plays one interstitial through: ask, wait until it may be closed, close it, wait for the next
  // to load. A refused request leaves the clock where it was, so tests can set exact times around
  // it.
  bool Interstitial() {
    ads.ShowInterstitial();
    // The request returns nothing here, so whether it was served is read from what is on screen.
    const bool shown = ads.Showing() == FullScreenAd::Interstitial;
    if (shown) {
      now += ads.Timing().closeAfterSeconds;
      ads.CloseFullScreen();
      now += ads.Timing().loadSeconds;  // the next one loaded
    }
    return shown;
  }
};

}  // namespace

TEST(AdPolicy, InterstitialAtLevelEndByModeLevelAndPlay) {
  struct Case {
    AdAvailability mode;
    int level;
    bool inPlay;
    bool shown;
  };
  const Case cases[] = {
      {AdAvailability::Normal, 1, false, false}, {AdAvailability::Normal, 3, false, false},
      {AdAvailability::Normal, 4, false, true},  {AdAvailability::Normal, 0, false, true},  // a menu
      {AdAvailability::Normal, 4, true, false},  {AdAvailability::Always, 1, false, true},
      {AdAvailability::Always, 4, true, false},  {AdAvailability::Never, 4, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << px::kits::ToString(c.mode) << " level " << c.level << " in play " << c.inPlay);
    // A new mediation for each case, so that an interstitial shown in one does not hold back the
    // next through the spacing rule.
    Mediation m(c.mode);
    m.ads.SetPlace({"level end", c.level, c.inPlay});
    // Asked before the ad is shown, because showing it starts the wait for the next one. The two
    // checks together hold the availability answer to what a request then does.
    EXPECT_EQ(m.ads.IsInterstitialAvailable(), c.shown);
    EXPECT_EQ(m.Interstitial(), c.shown);
  }
}

TEST(AdPolicy, NormalModeSpacesInterstitialsNinetySecondsApartAlwaysModeDoesNot) {
  Mediation normal(AdAvailability::Normal);
  normal.ads.SetPlace({"level end", 5});
  // Taken before the call, as the helper moves the clock on. The later times are set from this
  // value, so the 90 seconds count from the showing and not from the closing.
  const double first = normal.now;
  ASSERT_TRUE(normal.Interstitial());
  normal.now = first + 89.9;
  EXPECT_FALSE(normal.Interstitial());
  EXPECT_TRUE(normal.ads.IsRewardedVideoAvailable()) << "rewarded ads are the player's choice: not spaced";
  // Exactly 90 seconds is enough. The refused try at 89.9 must not restart the wait, or this one
  // would be refused as well.
  normal.now = first + 90.0;
  EXPECT_TRUE(normal.Interstitial());

  Mediation always(AdAvailability::Always);
  always.ads.SetPlace({"level end", 5});
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(always.Interstitial()) << i;
}

TEST(AdPolicy, NothingCoversALevelInPlay) {
  Mediation m(AdAvailability::Always);
  m.ads.SetPlace({"level", 4, false});
  m.ads.ShowBanner(AdPosition::Top, BannerKind::Standard);
  ASSERT_TRUE(m.ads.Banner());

  m.ads.SetPlace({"level", 4, true});
  EXPECT_FALSE(m.ads.Banner()) << "a banner up before play is held back while it lasts";
  m.ads.ShowMediumRectangle(AdPosition::BottomLeft);
  EXPECT_FALSE(m.ads.MediumRectangle());
  // Default arguments do not carry over to member pointers, so an empty callback is passed
  // explicitly.
  for (auto show : {&LocalAds::ShowAppOpen, &LocalAds::ShowRewardedVideo, &LocalAds::ShowRewardedInterstitial}) {
    (m.ads.*show)({});
    EXPECT_EQ(m.ads.Showing(), FullScreenAd::None);
  }
  EXPECT_FALSE(m.ads.IsRewardedVideoAvailable() || m.ads.IsAppOpenAvailable());

  // Only the place changes here. The banner returns without a new request because it was asked for
  // before play began.
  m.ads.SetPlace({"pause", 4, false});
  EXPECT_TRUE(m.ads.Banner()) << "and comes back when play stops";
  EXPECT_FALSE(m.ads.MediumRectangle()) << "a rectangle asked for during play was not kept";
}

TEST(AdPolicy, EveryCardCanBeClosedWithinFiveSeconds) {
  AdTiming slow;
  // Waits far above the limit: with 30 and 60 seconds configured, CanClose() must still be true
  // after 5, so the mediation has to cap them.
  slow.closeAfterSeconds = 30.0;
  slow.rewardedCloseAfterSeconds = 60.0;
  for (const AdTiming& timing : {AdTiming(), slow}) {
    for (auto show : {&LocalAds::ShowInterstitial, &LocalAds::ShowAppOpen, &LocalAds::ShowRewardedVideo,
                      &LocalAds::ShowRewardedInterstitial}) {
      Mediation m(AdAvailability::Always, timing);
      (m.ads.*show)({});
      // Without a card on screen the close check below would say nothing about the wait.
      ASSERT_NE(m.ads.Showing(), FullScreenAd::None);
      m.now += 5.0;
      EXPECT_TRUE(m.ads.CanClose()) << int(m.ads.Showing()) << " with a close wait of " << timing.closeAfterSeconds;
    }
  }
}

TEST(AdPolicy, PlaceIsNamedAfterTheSceneUntilTheGameNamesItAndGoesWithTheScene) {
  Mediation m(AdAvailability::Normal);
  m.scene = "LevelSelection";
  EXPECT_EQ(m.ads.Place().name, "level selection");
  m.scene = "MainScene";
  m.ads.SetPlace({"level end", 2});
  EXPECT_EQ(m.ads.Place().name, "level end");
  EXPECT_FALSE(m.ads.IsInterstitialAvailable());
  // Changing the scene name is enough to drop the place set by the game; no call tells the
  // mediation. The level returns to 0, so the refusal for level 2 no longer applies.
  m.scene = "MainMenu";
  EXPECT_EQ(m.ads.Place().name, "main menu");
  EXPECT_EQ(m.ads.Place().level, 0);
  EXPECT_TRUE(m.ads.IsInterstitialAvailable()) << "the level's rule stays with the level";
}

TEST(AdPolicy, OneLogLinePerAdShownOrNotServed) {
  // Created before the mediation, so that lines logged during its set-up are captured too.
  px::engine::LogCapture log;
  Mediation m(AdAvailability::Normal);
  m.ads.SetPlace({"level end", 2});
  m.ads.ShowInterstitial();
  m.ads.SetPlace({"level end", 6});
  m.ads.ShowInterstitial();
  m.ads.ShowAppOpen();  // over the card
  // Supplies the 3.0 s in the expected closing line, and is long enough for the default close
  // wait.
  m.now += 3.0;
  m.ads.CloseFullScreen();
  m.scene = "LevelSelection";
  m.ads.ShowBanner(AdPosition::Bottom, BannerKind::Adaptive);
  m.ads.HideBanner();  // hiding is not an ad

  std::vector<std::string> lines;
  for (const auto& l : log.Lines())
    if (l.text.rfind("ad: ", 0) == 0) lines.push_back(l.text);
  const std::vector<std::string> expected = {
      "ad: interstitial not served at level end: none in the first levels",
      "ad: interstitial shown at level end",
      "ad: app-open ad not served at level end: another ad is on screen",
      "ad: interstitial closed after 3.0 s",
      "ad: adaptive banner shown at level selection (bottom)",
  };
  // Compares the whole list, so a missing, extra or reordered ad line fails, including one for
  // hiding the banner.
  EXPECT_EQ(lines, expected);
}
