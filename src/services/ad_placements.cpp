// The ad placements: each request goes to the mediation as the component's flags ask.
#include "px/services/ad_placements.h"

#include "px/game_object.h"

// Turns component callbacks and button clicks into px::Ads calls, with inspector-style flags
// choosing which requests go out. Strip placements wait a short delay after being enabled before
// ShowAd runs, and withdraw through HideAd when disabled or destroyed. Interstitial and app-open
// requests go out at once, on enable, click or application pause.
void InitAds::Start() { px::Ads::Initialize(); }

// --- Banners and rectangles

void StripAdPlacement::Bind(px::BindTable& t) {
  // OnEnable schedules and OnDisable cancels by this same string, so a rename must change them
  // all.
  t.Op("ShowAd", &StripAdPlacement::ShowAd);
  t.Op("HideAd", &StripAdPlacement::HideAd);
}

void StripAdPlacement::OnEnable() {
  if (onEnable) Invoke("ShowAd", kShowDelaySeconds);
}

void StripAdPlacement::OnDisable() {
  // Drops a show still waiting out kShowDelaySeconds, so a placement disabled early does not
  // request its ad after HideAd.
  CancelInvoke("ShowAd");
  HideAd();
}

void StripAdPlacement::OnDestroy() {
  CancelInvoke("ShowAd");
  HideAd();
}

void ShowBannerAd::ShowAd() {
  using px::AdPosition;
  // The flags are independent: with bannerTop and bannerTopLeft both set, two requests go out, Top
  // first.
  if (bannerTop) px::Ads::ShowBanner(AdPosition::Top, px::BannerKind::Standard);
  if (bannerTopRight) px::Ads::ShowBanner(AdPosition::TopRight, px::BannerKind::Standard);
  if (bannerTopLeft) px::Ads::ShowBanner(AdPosition::TopLeft, px::BannerKind::Standard);
}

void ShowBannerAd::HideAd() { px::Ads::HideBanner(); }

void ShowAdaptiveBannerAd::ShowAd() {
  using px::AdPosition;
  const struct {
    bool on;
    AdPosition at;
  } order[] = {{adaptiveTop, AdPosition::Top},       {adaptiveTopRight, AdPosition::TopRight},
               {adaptiveTopLeft, AdPosition::TopLeft}, {adaptiveBottom, AdPosition::Bottom},
               {adaptiveBottomRight, AdPosition::BottomRight}, {adaptiveBottomLeft, AdPosition::BottomLeft}};
  // Requests follow table order, so adaptiveTop with adaptiveBottom asks for Top, then Bottom.
  for (const auto& o : order)
    if (o.on) px::Ads::ShowBanner(o.at, px::BannerKind::Adaptive);
}

// Same call as ShowBannerAd::HideAd; it carries neither position nor kind.
void ShowAdaptiveBannerAd::HideAd() { px::Ads::HideBanner(); }

void ShowMRecAd::ShowAd() {
  using px::AdPosition;
  if (MrecBottonLeft) px::Ads::ShowMediumRectangle(AdPosition::BottomLeft);
  if (MrecBottonRight) px::Ads::ShowMediumRectangle(AdPosition::BottomRight);
  if (MrecTopLeft) px::Ads::ShowMediumRectangle(AdPosition::TopLeft);
  if (MrecTopRight) px::Ads::ShowMediumRectangle(AdPosition::TopRight);
}

void ShowMRecAd::HideAd() { px::Ads::HideMediumRectangle(); }

// --- Interstitial

void ShowInterstitialAd::Bind(px::BindTable& t) {
  t.Op("ShowAd", &ShowInterstitialAd::ShowAd);
  t.Op("HideAd", &ShowInterstitialAd::HideAd);
}

void ShowInterstitialAd::Awake() { _btnComp = GetComponent<px::Button>(); }

void ShowInterstitialAd::OnEnable() {
  // Added on each enable and cleared in OnDisable, so reopening the screen does not stack up
  // requests per click. Without a Button, only onEnable applies here.
  if (_btnComp && onButtonClick) _btnComp->onClick.AddListener([this] { ShowAd(); }, this);
  if (onEnable) px::Ads::ShowInterstitial();
}

void ShowInterstitialAd::OnDisable() {
  // Every listener added in code goes, not only this one's: the button starts afresh when the
  // screen comes back.
  if (_btnComp && onButtonClick) _btnComp->onClick.RemoveAllListeners();
}

void ShowInterstitialAd::ShowAd() { px::Ads::ShowInterstitial(); }

// --- App-open

void ShowOpenAppAp::Awake() { px::DontDestroyOnLoad(&gameObject()); }

void ShowOpenAppAp::OnApplicationPause(bool haspause) {
  // The later call with false, on resuming, requests nothing.
  if (haspause) px::Ads::ShowAppOpen();
}
