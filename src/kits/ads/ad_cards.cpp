// Drawing of the local mediation's cards with the game's UI components.
#include "px/kits/ad_cards.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <string>

#include "px/input.h"
#include "px/kits/local_ads.h"

namespace px::kits {

namespace {

// Shows the local mediation's banner, rectangle and full-screen ad as UI cards. Create makes a
// root that outlasts scene changes, and Build lays out all the cards once, hidden. From then on
// Update polls LocalAds each frame and Sync shows, places or hides the cards to match, so the ad
// state lives in LocalAds alone. Closing, by button or by key, goes back through LocalAds, and the
// card disappears at a following Sync. The cards hold LocalAds weakly and hide once it is gone.
constexpr Color kCardColor{0.16f, 0.32f, 0.18f, 0.96f};   // paddock green
constexpr Color kBackdrop{0.05f, 0.09f, 0.06f, 0.97f};
constexpr Color kAccent{0.98f, 0.78f, 0.25f, 1.f};        // straw yellow
constexpr Vector2 kStandardBanner{640.f, 90.f};
constexpr Vector2 kAdaptiveBanner{1280.f, 110.f};         // the full reference width
constexpr Vector2 kRectangle{300.f, 250.f};

// Coordinates run from 0 at the left and bottom to 1 at the right and top, so TopRight is 1, 1. A
// value outside the cases falls back to the top centre.
Vector2 Anchor(AdPosition position) {
  switch (position) {
    case AdPosition::Top: return {0.5f, 1.f};
    case AdPosition::TopRight: return {1.f, 1.f};
    case AdPosition::TopLeft: return {0.f, 1.f};
    case AdPosition::Bottom: return {0.5f, 0.f};
    case AdPosition::BottomRight: return {1.f, 0.f};
    case AdPosition::BottomLeft: return {0.f, 0.f};
  }
  return {0.5f, 1.f};
}

std::string_view Title(FullScreenAd kind) {
  switch (kind) {
    case FullScreenAd::Interstitial: return "Paddock Express";
    case FullScreenAd::AppOpen: return "Welcome back to the paddock";
    case FullScreenAd::RewardedVideo: return "Your reward is on its way";
    case FullScreenAd::RewardedInterstitial: return "A reward for your break";
    case FullScreenAd::None: break;
  }
  return "";
}

GameObject* Panel(std::string name, Transform& parent, Color color) {
  GameObject* go = GameObject::Create(std::move(name), &parent);
  go->AddComponent<RectTransform>();
  go->AddComponent<Image>()->color = color;
  return go;
}

Text* Label(std::string name, Transform& parent, std::string_view text, int size, TextAnchor alignment) {
  GameObject* go = GameObject::Create(std::move(name), &parent);
  go->AddComponent<RectTransform>()->Stretch(16.f, 16.f, 8.f, 8.f);
  Text* label = go->AddComponent<Text>();
  label->SetText(text);
  label->fontSize = size;
  label->alignment = alignment;
  // Text takes no presses, so one on the close button's "X" reaches the button beneath it.
  label->raycastTarget = false;
  return label;
}

// Called on each frame by Sync, so it acts only when the state really differs.
void SetShown(GameObject& go, bool shown) {
  if (go.ActiveSelf() != shown) go.SetActive(shown);
}

}  // namespace

AdCards* AdCards::Create(std::weak_ptr<LocalAds> ads) {
  GameObject* root = GameObject::Create(std::string(kObjectName));
  DontDestroyOnLoad(root);
  root->AddComponent<Canvas>()->sortOrder = kSortOrder;
  auto* cards = root->AddComponent<AdCards>();
  // Has to be set before Build, which copies it into the close button's listener.
  cards->ads_ = std::move(ads);
  cards->Build();
  return cards;
}

void AdCards::Build() {
  Transform& root = transform();

  GameObject* banner = Panel("AdBanner", root, kCardColor);
  Label("Text", banner->transform(), "Paddock Express - new rides every week", 26, TextAnchor::MiddleCenter);
  banner_ = banner;
  bannerRect_ = banner->GetComponent<RectTransform>();

  GameObject* rectangle = Panel("AdRectangle", root, kCardColor);
  Label("Text", rectangle->transform(), "Fly the helicopter levels!", 30, TextAnchor::MiddleCenter);
  rectangle_ = rectangle;
  rectangleRect_ = rectangle->GetComponent<RectTransform>();

  // The full-screen card catches every press, so the game beneath takes none until it closes.
  GameObject* full = Panel("AdFullScreen", root, kBackdrop);
  full->GetComponent<RectTransform>()->Stretch();
  GameObject* card = Panel("Card", full->transform(), kCardColor);
  card->GetComponent<RectTransform>()->Place({0.5f, 0.5f}, {0.f, 0.f}, {760.f, 400.f});
  GameObject* stripe = Panel("Stripe", card->transform(), kAccent);
  stripe->GetComponent<RectTransform>()->Place({0.5f, 1.f}, {0.f, 0.f}, {760.f, 16.f});
  title_ = Label("Title", card->transform(), "", 48, TextAnchor::MiddleCenter);
  // Replaces the insets Label gave it, leaving the lower part of the card to the body text.
  title_->GetComponent<RectTransform>()->Stretch(24.f, 24.f, 150.f, 60.f);
  Label("Body", card->transform(), "Horses, dogs, trucks and a helicopter: new rides every week.", 28,
        TextAnchor::UpperCenter)
      ->GetComponent<RectTransform>()
      ->Stretch(40.f, 40.f, 40.f, 260.f);
  countdown_ = Label("Countdown", full->transform(), "", 28, TextAnchor::LowerCenter);
  GameObject* close = Panel(std::string(kCloseName), full->transform(), kAccent);
  close->GetComponent<RectTransform>()->Place({1.f, 1.f}, {-24.f, -24.f}, {72.f, 72.f});
  Label("Text", close->transform(), "X", 40, TextAnchor::MiddleCenter)->color = Color::Black();
  auto* button = close->AddComponent<Button>();
  // The listener holds a weak pointer as well; a strong one would keep LocalAds alive for as long
  // as the button exists. A press after it has gone does nothing.
  std::weak_ptr<LocalAds> weak = ads_;
  button->onClick.AddListener([weak] {
    if (auto ads = weak.lock()) ads->CloseFullScreen();
  }, button);
  close_ = button;
  fullScreen_ = full;

  // Hidden until the first Sync finds something to show, so no empty card flashes up.
  for (GameObject* shown : {banner, rectangle, full}) shown->SetActive(false);
}

void AdCards::Update() {
  if (auto ads = ads_.lock()) {
    Sync(*ads);
    return;
  }
  // The mediation is gone: nothing of it stays on screen.
  for (const Ref<GameObject>& card : {banner_, rectangle_, fullScreen_})
    if (card) SetShown(*card, false);
}

void AdCards::Sync(LocalAds& ads) {
  const auto banner = ads.Banner();
  SetShown(*banner_, banner.has_value());
  if (banner) {
    // Placed again on each frame, so a change of position or kind while the banner is up takes
    // effect without further notice.
    bannerRect_->Place(Anchor(banner->position), {0.f, 0.f},
                       banner->kind == BannerKind::Adaptive ? kAdaptiveBanner : kStandardBanner);
  }

  const auto rectangle = ads.MediumRectangle();
  SetShown(*rectangle_, rectangle.has_value());
  if (rectangle) rectangleRect_->Place(Anchor(*rectangle), {0.f, 0.f}, kRectangle);

  const FullScreenAd showing = ads.Showing();
  SetShown(*fullScreen_, showing != FullScreenAd::None);
  if (showing == FullScreenAd::None) return;
  title_->SetText(Title(showing));
  const bool canClose = ads.CanClose();
  // The button appears only once closing is allowed; until then the countdown is all the player
  // sees of it.
  SetShown(close_->gameObject(), canClose);
  // The keys and the pad are the card's alone while it is up: back closes it once it may.
  if (canClose && (Input::GetKeyDown(Key::Escape) || Input::GetButtonDown("UiCancel"))) {
    ads.CloseFullScreen();
    // Closing changes what LocalAds reports, so the rest, worked out for the ad just closed, is
    // skipped.
    return;
  }
  int seconds = 0;
  if (!canClose) {
    const bool rewarded = showing == FullScreenAd::RewardedVideo || showing == FullScreenAd::RewardedInterstitial;
    const double wait = rewarded ? ads.Timing().rewardedCloseAfterSeconds : ads.Timing().closeAfterSeconds;
    // Rounded up, so the figure never promises too little: with a wait of 5 seconds and 3.2 shown,
    // 1.8 remain and it says 2. The minimum of 1 avoids "Close in 0" while closing is still
    // refused.
    seconds = std::max(1, int(std::ceil(wait - ads.ShowingSeconds())));
  }
  // The text is rebuilt only when the whole second changes, not on each frame. Zero, meaning the
  // ad can be closed, clears it.
  if (seconds != countdownShown_) {
    countdownShown_ = seconds;
    countdown_->SetText(seconds > 0 ? fmt::format("Close in {}", seconds) : std::string());
  }
}

}  // namespace px::kits
