// The local ad mediation's state: availability per mode and load delay, one card at a time,
// banners replacing each other, and the recording of requests.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "px/ads.h"
#include "px/kits/local_ads.h"

using px::AdPosition;
using px::AdRequest;
using px::AdRequestKind;
using px::BannerKind;
using px::kits::AdAvailability;
using px::kits::FullScreenAd;
using px::kits::LocalAds;

namespace {

// A mediation whose time stands still until a test changes `now`, so delays are crossed without
// waiting. The clock captures `this`: keep the object where it was made, since a copy's clock
// would still read the first one's time. `now` is declared before `ads` so that it already has a
// value if the constructor asks for the time.
struct Clocked {
  double now = 0.0;
  LocalAds ads;
  explicit Clocked(AdAvailability mode) : ads(mode, [this] { return now; }) {}
};

// Probe fills these by position, so the order here and the order of its queries must change
// together.
struct Availability {
  bool interstitial, appOpen, rewardedVideo, rewardedInterstitial, banners;
};

// The four full-screen kinds are asked directly, while banners are tested by showing one and
// looking whether it is up. That leaves requests in the record and takes down a banner that was
// already showing, so use it on a fresh mediation.
Availability Probe(LocalAds& ads) {
  return {ads.IsInterstitialAvailable(), ads.IsAppOpenAvailable(), ads.IsRewardedVideoAvailable(),
          ads.IsRewardedInterstitialAvailable(), [&] {
            ads.ShowBanner(AdPosition::Top, BannerKind::Standard);
            const bool shown = ads.Banner().has_value();
            ads.HideBanner();
            return shown;
          }()};
}

}  // namespace

// Only the exact lower-case words count: a capital, a trailing space or an empty string gives no
// value rather than a default.
TEST(LocalAds, ParsesTheAdsFlag) {
  EXPECT_EQ(px::kits::ParseAdAvailability("always"), AdAvailability::Always);
  EXPECT_EQ(px::kits::ParseAdAvailability("never"), AdAvailability::Never);
  EXPECT_EQ(px::kits::ParseAdAvailability("normal"), AdAvailability::Normal);
  for (const char* bad : {"", "Always", "sometimes", "normal "}) EXPECT_EQ(px::kits::ParseAdAvailability(bad), std::nullopt) << bad;
}

TEST(LocalAds, AvailabilityPerModeAndLoadDelay) {
  struct Case {
    AdAvailability mode;
    bool initialize;
    double seconds;  // after initialising (or after nothing)
    bool fullScreen;
    bool banners;
  };
  // Clocked passes no timing of its own, so these default values have to be the ones its mediation
  // runs on. The table also needs bannerLoadSeconds to be shorter than loadSeconds, since one row
  // expects banners while the full-screen ads are still loading.
  const px::kits::AdTiming timing;
  // The rows just before and exactly at the banner delay show that the limit is inclusive.
  const Case cases[] = {
      {AdAvailability::Always, false, 0.0, true, true},
      {AdAvailability::Always, true, 0.0, true, true},
      {AdAvailability::Never, true, 100.0, false, false},
      {AdAvailability::Normal, false, 100.0, false, false},  // nothing loads before initialising
      {AdAvailability::Normal, true, timing.bannerLoadSeconds - 0.01, false, false},
      {AdAvailability::Normal, true, timing.bannerLoadSeconds, false, true},
      {AdAvailability::Normal, true, timing.loadSeconds, true, true},
  };
  for (const Case& c : cases) {
    Clocked t(c.mode);
    // Initialised while the clock is still at 0, so `seconds` is the time since initialising.
    // Moving the clock first would start the loading late and leave the Normal rows with nothing
    // ready.
    if (c.initialize) t.ads.Initialize();
    t.now = c.seconds;
    const Availability a = Probe(t.ads);
    SCOPED_TRACE(testing::Message() << px::kits::ToString(c.mode) << " init=" << c.initialize << " t=" << c.seconds);
    EXPECT_EQ(a.interstitial, c.fullScreen);
    EXPECT_EQ(a.appOpen, c.fullScreen);
    EXPECT_EQ(a.rewardedVideo, c.fullScreen);
    EXPECT_EQ(a.rewardedInterstitial, c.fullScreen);
    EXPECT_EQ(a.banners, c.banners);
  }
}

TEST(LocalAds, FullScreenCardClosesAfterItsDelayAndReloads) {
  Clocked t(AdAvailability::Normal);
  t.ads.Initialize();
  // Late enough for the full-screen ads to have loaded; a default loadSeconds above 10 would break
  // the test here.
  t.now = 10.0;
  int watched = 0;
  t.ads.ShowRewardedVideo([&] { ++watched; });
  ASSERT_EQ(t.ads.Showing(), FullScreenAd::RewardedVideo);
  EXPECT_FALSE(t.ads.IsRewardedVideoAvailable()) << "the shown ad is used up";
  EXPECT_TRUE(t.ads.IsInterstitialAvailable()) << "other kinds stay loaded";

  // Nothing else comes up over it.
  t.ads.ShowInterstitial();
  EXPECT_EQ(t.ads.Showing(), FullScreenAd::RewardedVideo);
  // A refused request still goes on record, marked as not served.
  EXPECT_FALSE(t.ads.Requests().back().served);

  // A tenth of a second early, closing is ignored: the card stays and the reward callback doesn't
  // run.
  t.now = 10.0 + t.ads.Timing().rewardedCloseAfterSeconds - 0.1;
  t.ads.CloseFullScreen();
  EXPECT_EQ(t.ads.Showing(), FullScreenAd::RewardedVideo) << "close control not up yet";
  EXPECT_EQ(watched, 0);

  t.now = 10.0 + t.ads.Timing().rewardedCloseAfterSeconds;
  ASSERT_TRUE(t.ads.CanClose());
  t.ads.CloseFullScreen();
  EXPECT_EQ(t.ads.Showing(), FullScreenAd::None);
  EXPECT_EQ(watched, 1);
  // Closing doesn't bring the next video at once; it is ready by loadSeconds later.
  EXPECT_FALSE(t.ads.IsRewardedVideoAvailable());
  t.now += t.ads.Timing().loadSeconds;
  EXPECT_TRUE(t.ads.IsRewardedVideoAvailable());
}

// The callback doesn't run for an ad that never came up, so game code that continues only from the
// callback would be stuck unless it asks for availability first.
TEST(LocalAds, UnavailableFullScreenRequestDoesNothing) {
  Clocked t(AdAvailability::Never);
  bool called = false;
  t.ads.ShowInterstitial([&] { called = true; });
  t.ads.ShowAppOpen([&] { called = true; });
  EXPECT_EQ(t.ads.Showing(), FullScreenAd::None);
  EXPECT_FALSE(called);
}

TEST(LocalAds, OneBannerAndOneRectangleAtATime) {
  Clocked t(AdAvailability::Always);
  t.ads.ShowBanner(AdPosition::Top, BannerKind::Standard);
  t.ads.ShowBanner(AdPosition::BottomLeft, BannerKind::Adaptive);
  t.ads.ShowMediumRectangle(AdPosition::BottomRight);
  // Asserted rather than expected, because the next lines dereference the optional.
  ASSERT_TRUE(t.ads.Banner());
  EXPECT_EQ(t.ads.Banner()->position, AdPosition::BottomLeft);
  EXPECT_EQ(t.ads.Banner()->kind, BannerKind::Adaptive);
  EXPECT_EQ(t.ads.MediumRectangle(), AdPosition::BottomRight);

  t.ads.HideBanner();
  EXPECT_FALSE(t.ads.Banner());
  EXPECT_EQ(t.ads.MediumRectangle(), AdPosition::BottomRight) << "the rectangle is hidden on its own";
  t.ads.HideMediumRectangle();
  EXPECT_FALSE(t.ads.MediumRectangle());
}

// The early request is remembered: the rectangle appears when the clock reaches the load time,
// without a second call.
TEST(LocalAds, BannerAskedForBeforeItLoadsAppearsOnceLoaded) {
  Clocked t(AdAvailability::Normal);
  t.ads.Initialize();
  t.ads.ShowMediumRectangle(AdPosition::BottomLeft);
  EXPECT_FALSE(t.ads.MediumRectangle());
  t.now = t.ads.Timing().bannerLoadSeconds;
  EXPECT_EQ(t.ads.MediumRectangle(), AdPosition::BottomLeft);
}

TEST(LocalAds, RecordsEveryRequestInOrder) {
  Clocked t(AdAvailability::Always);
  t.ads.Initialize();
  t.ads.ShowBanner(AdPosition::TopRight, BannerKind::Standard);
  t.ads.HideBanner();
  // The second hide finds no banner, so it is recorded as not served.
  t.ads.HideBanner();
  t.ads.ShowMediumRectangle(AdPosition::TopLeft);
  t.ads.HideMediumRectangle();
  t.ads.ShowInterstitial();
  t.ads.ShowAppOpen();  // a card is up: not served
  EXPECT_TRUE(t.ads.IsRewardedVideoAvailable());  // queries are not requests

  // Requests that have no position or banner kind carry Top and Standard, and the comparison
  // includes those fields too.
  const std::vector<AdRequest> expected = {
      {AdRequestKind::Initialize, AdPosition::Top, BannerKind::Standard, true},
      {AdRequestKind::ShowBanner, AdPosition::TopRight, BannerKind::Standard, true},
      {AdRequestKind::HideBanner, AdPosition::Top, BannerKind::Standard, true},
      {AdRequestKind::HideBanner, AdPosition::Top, BannerKind::Standard, false},
      {AdRequestKind::ShowMediumRectangle, AdPosition::TopLeft, BannerKind::Standard, true},
      {AdRequestKind::HideMediumRectangle, AdPosition::Top, BannerKind::Standard, true},
      {AdRequestKind::ShowInterstitial, AdPosition::Top, BannerKind::Standard, true},
      {AdRequestKind::ShowAppOpen, AdPosition::Top, BannerKind::Standard, false},
  };
  EXPECT_EQ(std::vector<AdRequest>(t.ads.Requests().begin(), t.ads.Requests().end()), expected);
}

TEST(LocalAds, StaticAccessReachesTheInstalledMediationOnly) {
  // The test keeps its own pointer, so it can check on the object itself that the static call
  // arrived.
  auto ads = std::make_shared<LocalAds>(AdAvailability::Always, [] { return 0.0; });
  ads->SetDrawCards(false);
  {
    // With nothing installed, queries answer false and show calls are dropped. The inner block
    // ends this scope before the real mediation is installed.
    px::ScopedAds scoped(nullptr);
    EXPECT_FALSE(px::Ads::IsRewardedVideoAvailable());
    px::Ads::ShowRewardedVideo();  // dropped, no crash
  }
  px::ScopedAds scoped(ads);
  EXPECT_TRUE(px::Ads::IsRewardedInterstitialAvailable());
  px::Ads::ShowRewardedInterstitial();
  EXPECT_EQ(ads->Showing(), FullScreenAd::RewardedInterstitial);
}
