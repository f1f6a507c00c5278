// The local mediation's cards on screen: a full-screen card over the game whose close control
// comes up after its delay (in real time, so also while the game is paused), and banners at
// their anchors.
#include <gtest/gtest.h>

#include <memory>

#include "px/ads.h"
#include "px/engine/ui_draw.h"
#include "px/game_object.h"
#include "px/kits/ad_cards.h"
#include "px/kits/local_ads.h"
#include "px/scene.h"
#include "px/test/test_world.h"
#include "px/time.h"
#include "px/ui.h"

using px::kits::AdAvailability;
using px::kits::AdCards;
using px::kits::FullScreenAd;
using px::kits::LocalAds;

namespace {

// A game with one button under a mediation in Always mode, so the level and spacing rules do not
// refuse an ad. Tests ask for ads through px::Ads and look at the result through ads and Cards().
// The order of the fields matters: scoped is built from ads, and world, declared first, is
// destroyed last.
struct CardsWorld {
  px::test::TestWorld world;
  std::shared_ptr<LocalAds> ads = std::make_shared<LocalAds>(AdAvailability::Always);
  px::ScopedAds scoped{ads};
  px::Ref<px::Button> gameButton;  // a control of the game under the cards

  CardsWorld() {
    px::engine::InstallUi(world.engine());
    world.Build([this] {
      px::GameObject* canvas = px::GameObject::Create("GameCanvas");
      canvas->AddComponent<px::Canvas>();
      px::GameObject* go = px::GameObject::Create("Play", &canvas->transform());
      go->AddComponent<px::RectTransform>()->Stretch();
      go->AddComponent<px::Image>();
      gameButton = go->AddComponent<px::Button>();
    });
    world.Step();
  }
  // Null until the mediation has made its card object, so tests show an ad and step the world
  // before they call it.
  AdCards* Cards() const { return ads->Cards() ? ads->Cards()->GetComponent<AdCards>() : nullptr; }
};

}  // namespace

TEST(AdCards, FullScreenCardCoversTheGameUntilClosedEvenWhilePaused) {
  CardsWorld w;
  EXPECT_EQ(w.ads->Cards(), nullptr) << "no card object before an ad is shown";
  int closed = 0;
  px::Ads::ShowInterstitial([&] { ++closed; });
  // From here game time stands still, so the close control can only come up below if the card
  // counts real time.
  px::Time::SetTimeScale(0.f);  // the game pauses under the card; the card's clock does not
  w.world.Step();
  AdCards* cards = w.Cards();
  ASSERT_NE(cards, nullptr);
  ASSERT_TRUE(cards->FullScreenCard()->ActiveInHierarchy());
  EXPECT_FALSE(cards->CloseButton()->gameObject().ActiveInHierarchy());
  EXPECT_EQ(cards->Countdown()->GetText(), "Close in 3");
  EXPECT_FALSE(px::ui::Click(*w.gameButton)) << "the card takes the presses meant for the game";

  // The extra 0.1 s carries the clock clearly past the delay, so rounding in the steps cannot
  // leave it just short.
  w.world.StepSeconds(static_cast<float>(w.ads->Timing().closeAfterSeconds) + 0.1f);
  ASSERT_TRUE(cards->CloseButton()->gameObject().ActiveInHierarchy());
  EXPECT_TRUE(px::ui::Click(*cards->CloseButton()));
  // The mediation's state changes at once with the click; the card object follows on the next
  // step, which is why its check comes after one.
  EXPECT_EQ(w.ads->Showing(), FullScreenAd::None);
  EXPECT_EQ(closed, 1);
  w.world.Step();
  EXPECT_FALSE(cards->FullScreenCard()->ActiveInHierarchy());
  EXPECT_TRUE(px::ui::Click(*w.gameButton));
  // The time scale is static and would stay at 0 for later tests in the same process.
  px::Time::SetTimeScale(1.f);
}

TEST(AdCards, BannerAndRectangleSitAtTheirAnchorsAndOutliveTheScene) {
  CardsWorld w;
  px::Ads::ShowBanner(px::AdPosition::BottomLeft, px::BannerKind::Adaptive);
  px::Ads::ShowMediumRectangle(px::AdPosition::TopRight);
  // The new scene is empty, so cards still active after the load cannot have come from it.
  w.world.AddScene("Next", [] {});
  px::SceneManager::LoadScene("Next");
  w.world.Step(2);
  AdCards* cards = w.Cards();
  ASSERT_NE(cards, nullptr);
  ASSERT_TRUE(cards->BannerCard()->ActiveInHierarchy());
  const auto* banner = cards->BannerCard()->GetComponent<px::RectTransform>();
  // Anchors run from 0 to 1 with y upwards: (0, 0) is the bottom left corner, and (1, 1) below is
  // the top right.
  EXPECT_EQ(banner->anchorMin, px::Vector2(0.f, 0.f));
  const auto* rectangle = cards->RectangleCard()->GetComponent<px::RectTransform>();
  ASSERT_TRUE(cards->RectangleCard()->ActiveInHierarchy());
  EXPECT_EQ(rectangle->anchorMin, px::Vector2(1.f, 1.f));
  EXPECT_FALSE(cards->FullScreenCard()->ActiveInHierarchy());

  px::Ads::HideBanner();
  w.world.Step();
  EXPECT_FALSE(cards->BannerCard()->ActiveInHierarchy());
  EXPECT_TRUE(cards->RectangleCard()->ActiveInHierarchy());

  // The mediation gone: nothing of it stays on screen.
  px::Ads::Install(nullptr);
  // The cards pointer is still used after this, so the check relies on the card object staying
  // alive, with its cards only made inactive.
  w.ads.reset();
  w.world.Step();
  EXPECT_FALSE(cards->RectangleCard()->ActiveInHierarchy());
}
