// The ad placements: what each asks of the mediation, in which order and when; banners hidden by
// any banner placement that goes off; the interstitial on enable and on every press; the app-open
// ad once per pause; and a delayed show dropped when its screen goes first.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "px/ads.h"
#include "px/game_object.h"
#include "px/scene.h"
#include "px/services/ad_placements.h"
#include "px/test/recording_ads.h"
#include "px/test/test_world.h"
#include "px/ui.h"

using px::AdPosition;
using px::AdRequest;
using px::AdRequestKind;
using px::BannerKind;

namespace {

// These three build the expected records that the tests compare with what the recorder took. Where
// a request has no place or banner kind of its own, Top and Standard are only fillers.
AdRequest Banner(AdPosition at, BannerKind kind = BannerKind::Standard) { return {AdRequestKind::ShowBanner, at, kind, false}; }
AdRequest Rect(AdPosition at) { return {AdRequestKind::ShowMediumRectangle, at, BannerKind::Standard, false}; }
AdRequest Just(AdRequestKind kind) { return {kind, AdPosition::Top, BannerKind::Standard, false}; }

// Member order matters: the recorder is made first, then put in place by scoped, and the world
// comes last. Destruction runs backwards, so the world goes while the recorder is still there to
// receive whatever its components ask for on the way out.
struct AdsWorld {
  std::shared_ptr<px::test::RecordingAds> ads = std::make_shared<px::test::RecordingAds>();
  px::ScopedAds scoped{ads};
  px::test::TestWorld world;
};

}  // namespace

TEST(AdPlacements, EachStripPlacementShowsItsFlagsInOrderAQuarterSecondAfterComingOn) {
  using P = AdPosition;
  struct Case {
    const char* what;
    // Returns the base component, so that three unrelated placement types fit in one table and run
    // through the same steps.
    std::function<px::Component*(px::GameObject&)> make;
    std::vector<AdRequest> shown;
    // Expected whenever the placement goes off, even in the case with no flag set, which showed
    // nothing.
    AdRequestKind hide;
  };
  const std::vector<Case> cases = {
      {"banner, all three",
       [](px::GameObject& go) {
         auto* b = go.AddComponent<ShowBannerAd>();
         // The order of the requests doesn't come from this assignment. The chain runs right to
         // left and sets bannerTopLeft first, yet Top is expected first and TopLeft last.
         b->bannerTop = b->bannerTopRight = b->bannerTopLeft = true;
         return b;
       },
       {Banner(P::Top), Banner(P::TopRight), Banner(P::TopLeft)}, AdRequestKind::HideBanner},
      {"banner, top left",
       [](px::GameObject& go) {
         auto* b = go.AddComponent<ShowBannerAd>();
         b->bannerTopLeft = true;
         return b;
       },
       {Banner(P::TopLeft)}, AdRequestKind::HideBanner},
      {"banner, no flag", [](px::GameObject& go) { return go.AddComponent<ShowBannerAd>(); }, {}, AdRequestKind::HideBanner},
      {"adaptive, all six",
       [](px::GameObject& go) {
         auto* b = go.AddComponent<ShowAdaptiveBannerAd>();
         b->adaptiveTop = b->adaptiveTopRight = b->adaptiveTopLeft = true;
         b->adaptiveBottom = b->adaptiveBottomRight = b->adaptiveBottomLeft = true;
         return b;
       },
       {Banner(P::Top, BannerKind::Adaptive), Banner(P::TopRight, BannerKind::Adaptive), Banner(P::TopLeft, BannerKind::Adaptive),
        Banner(P::Bottom, BannerKind::Adaptive), Banner(P::BottomRight, BannerKind::Adaptive),
        Banner(P::BottomLeft, BannerKind::Adaptive)},
       AdRequestKind::HideBanner},
      {"rectangle, all four",
       [](px::GameObject& go) {
         auto* r = go.AddComponent<ShowMRecAd>();
         r->MrecBottonLeft = r->MrecBottonRight = r->MrecTopLeft = r->MrecTopRight = true;
         return r;
       },
       {Rect(P::BottomLeft), Rect(P::BottomRight), Rect(P::TopLeft), Rect(P::TopRight)}, AdRequestKind::HideMediumRectangle},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AdsWorld w;
    px::Ref<px::Component> placement;
    // The flags are set inside Build, before any time has passed, so the first quarter second
    // already runs with them.
    w.world.Build([&] { placement = c.make(*px::GameObject::Create("Screen")); });
    w.world.StepSeconds(0.2f);
    EXPECT_TRUE(w.ads->Take().empty()) << "nothing before the quarter second";
    // Brings the total to 0.3 seconds, just past the 0.25 second delay that the 0.2 above stayed
    // short of.
    w.world.StepSeconds(0.1f);
    EXPECT_EQ(w.ads->Take(), c.shown);
    // There is no step before the next check: a hide is sent at once, unlike a show, which waits.
    placement->gameObject().SetActive(false);
    EXPECT_EQ(w.ads->Take(), std::vector<AdRequest>{Just(c.hide)});
    placement->gameObject().SetActive(true);
    // The delay starts afresh on coming on again, so the full 0.3 seconds are needed here too.
    w.world.StepSeconds(0.3f);
    EXPECT_EQ(w.ads->Take(), c.shown) << "again each time it comes on";
    // The object is still active here, so destroying it switches it off first. That gives one hide
    // for going off and a second for the destruction itself.
    px::Destroy(&placement->gameObject());
    w.world.Step();
    EXPECT_EQ(w.ads->Take(), (std::vector<AdRequest>{Just(c.hide), Just(c.hide)})) << "going off, then going";
  }
}

TEST(AdPlacements, StripPlacementOffOnEnableShowsOnlyWhenAsked) {
  AdsWorld w;
  px::Ref<ShowMRecAd> rect;
  w.world.Build([&] {
    rect = px::GameObject::Create("Pause")->AddComponent<ShowMRecAd>();
    // With this off, a whole second passes without a request, four times the usual delay.
    rect->onEnable = false;
    rect->MrecTopRight = true;
  });
  w.world.StepSeconds(1.f);
  EXPECT_TRUE(w.ads->Take().empty());
  // Called by name, as scene wiring would do it. No step follows, so the show must go out straight
  // away and not after the quarter second.
  rect->Call("ShowAd");
  rect->Call("HideAd");
  EXPECT_EQ(w.ads->Take(), (std::vector<AdRequest>{Rect(AdPosition::TopRight), Just(AdRequestKind::HideMediumRectangle)}));
}

TEST(AdPlacements, AnyBannerPlacementGoingOffHidesTheBanner) {
  AdsWorld w;
  px::Ref<px::GameObject> top, bottom;
  w.world.Build([&] {
    top = px::GameObject::Create("Top");
    top->AddComponent<ShowBannerAd>()->bannerTop = true;
    bottom = px::GameObject::Create("Bottom");
    bottom->AddComponent<ShowAdaptiveBannerAd>()->adaptiveBottom = true;
  });
  w.world.StepSeconds(0.3f);
  // Throws away the two shows, so that the checks below see hides alone.
  w.ads->Take();
  top->SetActive(false);
  EXPECT_EQ(w.ads->Take(), std::vector<AdRequest>{Just(AdRequestKind::HideBanner)}) << "the adaptive banner goes too";
  // The banner has already been hidden by the other placement, but this one keeps no track of that
  // and sends its own hide.
  bottom->SetActive(false);
  EXPECT_EQ(w.ads->Take(), std::vector<AdRequest>{Just(AdRequestKind::HideBanner)});
}

TEST(AdPlacements, ADelayedShowIsDroppedWhenItsScreenGoesFirst) {
  AdsWorld w;
  px::Ref<px::GameObject> screen;
  w.world.AddScene("Menu", [&] {
    screen = px::GameObject::Create("Menu");
    screen->AddComponent<ShowBannerAd>()->bannerTop = true;
  });
  w.world.AddScene("Level", [] { px::GameObject::Create("Level"); });
  w.world.Step();
  screen->SetActive(false);  // switched off before its quarter second
  // Twice the delay, so a show that was still pending would have gone out by now. The hide from
  // switching off is all that may remain.
  w.world.StepSeconds(0.5f);
  EXPECT_EQ(w.ads->Take(), std::vector<AdRequest>{Just(AdRequestKind::HideBanner)});

  // Second way of losing the screen: it comes on again, a step passes, and the scene is replaced
  // well inside the quarter second.
  screen->SetActive(true);
  w.world.Step();
  px::SceneManager::LoadScene("Level");  // the screen goes with its scene
  w.world.StepSeconds(0.5f);
  // Looks just for shows. How many hides the switch and the scene change send is left open here.
  for (const AdRequest& r : w.ads->Take()) EXPECT_NE(r.kind, AdRequestKind::ShowBanner);
}

TEST(AdPlacements, InterstitialOnComingOnAndOnEveryPress) {
  AdsWorld w;
  px::Ref<px::Button> button;
  px::Ref<ShowInterstitialAd> placement;
  int otherPresses = 0;
  w.world.Build([&] {
    auto* go = px::GameObject::Create("Next");
    button = go->AddComponent<px::Button>();
    placement = go->AddComponent<ShowInterstitialAd>();
    placement->onEnable = placement->onButtonClick = true;
  });
  w.world.Step();
  // Stands for some other code listening to the same button, added after the placement has had its
  // step.
  button->onClick.AddListener([&] { ++otherPresses; }, button.Get());
  EXPECT_EQ(w.ads->Take(), std::vector<AdRequest>{Just(AdRequestKind::ShowInterstitial)});
  button->onClick.Invoke();
  button->onClick.Invoke();
  // Two presses give two requests, with no step between them: a press isn't delayed or merged with
  // the one before.
  EXPECT_EQ(w.ads->Take().size(), 2u);
  EXPECT_EQ(otherPresses, 2);

  // Going off removes every listener added in code, the other one's too.
  button->gameObject().SetActive(false);
  button->gameObject().SetActive(true);
  // Coming on again sends an interstitial of its own. It is dropped here so that the next count
  // covers the press alone.
  w.ads->Take();
  button->onClick.Invoke();
  EXPECT_EQ(w.ads->Take().size(), 1u);
  // Still 2: the placement added its listener again on coming on, but nobody did that for this
  // one.
  EXPECT_EQ(otherPresses, 2);
}

TEST(AdPlacements, InterstitialWithoutAButtonOrFlagsAsksForNothing) {
  AdsWorld w;
  px::Ref<ShowInterstitialAd> placement;
  w.world.Build([&] {
    placement = px::GameObject::Create("Screen")->AddComponent<ShowInterstitialAd>();
    placement->onButtonClick = true;  // but no button here
  });
  w.world.Step();
  // Going off must also work with no button to stop listening to, and an interstitial has no hide
  // request to send.
  placement->gameObject().SetActive(false);
  EXPECT_TRUE(w.ads->Take().empty());
  EXPECT_FALSE(placement->_btnComp);
}

TEST(AdPlacements, InitialiseOnSceneStartAndAnAppOpenAdOncePerPauseAllRun) {
  AdsWorld w;
  w.world.AddScene("Start", [] {
    auto* go = px::GameObject::Create("Ads");
    go->AddComponent<InitAds>();
    go->AddComponent<ShowOpenAppAp>();
  });
  w.world.AddScene("Menu", [] { px::GameObject::Create("Menu"); });
  w.world.Step();
  EXPECT_EQ(w.ads->Take(), std::vector<AdRequest>{Just(AdRequestKind::Initialize)});

  // Replaces the scene that held both components. The app-open placement must outlive it, since
  // the pauses below are still answered.
  px::SceneManager::LoadScene("Menu");
  w.world.Step(2);
  EXPECT_TRUE(w.ads->Take().empty()) << "initialised once, in the first scene";
  for (int pause = 0; pause < 2; ++pause) {
    w.world.engine().SetPaused(true);
    // The step lets the running components see the change of pause state before the recording is
    // read.
    w.world.Step();
    EXPECT_EQ(w.ads->Take(), std::vector<AdRequest>{Just(AdRequestKind::ShowAppOpen)}) << "pause " << pause;
    w.world.engine().SetPaused(false);
    w.world.Step();
    EXPECT_TRUE(w.ads->Take().empty()) << "coming back asks for nothing";
  }
}
