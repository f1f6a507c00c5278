// The local ad mediation's state: what is loaded, what is on screen, what was asked for.
#include "px/kits/local_ads.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "px/kits/ad_cards.h"
#include "px/log.h"
#include "px/scene.h"
#include "px/time.h"

namespace px::kits {

namespace {

// Plays the part of an ad service from timers and rules alone, with no network. Each show request
// is checked against the run's mode, the current place and the load timers, then recorded and
// logged. A full-screen ad holds showing_ from ShowFullScreen until CloseFullScreen, which starts
// its reload and runs the caller's callback. Banners and rectangles are only remembered as
// placements, and their getters decide at each call whether they are visible. Initialize has to
// run for the load timers of Normal mode to start.
std::string_view KindName(FullScreenAd kind) {
  switch (kind) {
    case FullScreenAd::Interstitial: return "interstitial";
    case FullScreenAd::AppOpen: return "app-open ad";
    case FullScreenAd::RewardedVideo: return "rewarded video";
    case FullScreenAd::RewardedInterstitial: return "rewarded interstitial";
    case FullScreenAd::None: break;
  }
  return "?";
}

std::string_view KindName(BannerKind kind) { return kind == BannerKind::Standard ? "banner" : "adaptive banner"; }

// "LevelSelection" reads "level selection" in the log.
std::string SceneLabel(std::string_view scene) {
  if (scene.empty()) return "no scene";
  std::string out;
  for (std::size_t i = 0; i < scene.size(); ++i) {
    // The cast matters: isupper and tolower are undefined for negative char values, which bytes
    // beyond ASCII can be.
    const auto c = static_cast<unsigned char>(scene[i]);
    // A space goes in only where a capital follows a non-capital, so "Level2Map" gives "level2
    // map" while "UIMenu" stays one word, "uimenu".
    if (std::isupper(c) && i > 0 && !std::isupper(static_cast<unsigned char>(scene[i - 1]))) out += ' ';
    out += char(std::tolower(c));
  }
  return out;
}

}  // namespace

// The match is exact, so "Normal" or an empty text gives nullopt and the caller picks the
// fallback.
std::optional<AdAvailability> ParseAdAvailability(std::string_view text) {
  if (text == "normal") return AdAvailability::Normal;
  if (text == "always") return AdAvailability::Always;
  if (text == "never") return AdAvailability::Never;
  return std::nullopt;
}

std::string_view ToString(AdAvailability mode) {
  switch (mode) {
    case AdAvailability::Normal: return "normal";
    case AdAvailability::Always: return "always";
    case AdAvailability::Never: return "never";
  }
  return "?";
}

LocalAds::LocalAds(AdAvailability mode, Clock clock, AdTiming timing, SceneName scene)
    : mode_(mode), clock_(std::move(clock)), timing_(timing), scene_(std::move(scene)) {
  // The engine's scene is asked only when the engine's clock is used too. With a clock of its own
  // and no scene source, the scene name stays empty.
  if (!scene_ && !clock_) scene_ = [] { return SceneManager::ActiveSceneName(); };
  timing_.closeAfterSeconds = std::min(timing_.closeAfterSeconds, kLongestCloseWaitSeconds);
  timing_.rewardedCloseAfterSeconds = std::min(timing_.rewardedCloseAfterSeconds, kLongestCloseWaitSeconds);
}

// The scene's name is kept with the place, so the place stops applying once another scene is
// active, without anyone clearing it.
void LocalAds::SetPlace(const AdPlace& place) {
  place_ = place;
  placeScene_ = scene_ ? scene_() : std::string();
  placeSet_ = true;
}

AdPlace LocalAds::Place() const {
  const std::string scene = scene_ ? scene_() : std::string();
  AdPlace place;
  // A place set in another scene is ignored and the defaults are used. It applies again if a scene
  // of the same name comes back.
  if (placeSet_ && scene == placeScene_) place = place_;
  if (place.name.empty()) place.name = SceneLabel(scene);
  return place;
}

std::string LocalAds::PlaceName() const { return Place().name; }

// An empty result means the ad may be shown. The first reason that fits wins, so the order decides
// what the log says. Always skips the pacing rules and the load wait, but a level in play still
// blocks it.
std::string_view LocalAds::Refusal(FullScreenAd kind) const {
  if (mode_ == AdAvailability::Never) return "no ads in this run";
  const AdPlace place = Place();
  if (place.inPlay) return "a level is in play";
  if (kind == FullScreenAd::Interstitial && mode_ == AdAvailability::Normal) {
    // With firstLevelsWithout at 3, levels 1 to 3 are refused and level 4 passes. Levels below 1
    // are not held back by this rule.
    if (place.level >= 1 && place.level <= policy_.firstLevelsWithout) return "none in the first levels";
    // The gap runs from when the last one was shown, not closed: with a gap of 60, one shown at
    // 100 blocks the next until 160.
    if (Now() - lastInterstitialAt_ < policy_.interstitialGapSeconds) return "too soon after the last one";
  }
  if (!Ready(kind)) return "none loaded yet";
  return {};
}

double LocalAds::Now() const { return clock_ ? clock_() : Time::UnscaledTime(); }

bool LocalAds::BannersLoaded() const {
  switch (mode_) {
    case AdAvailability::Always: return true;
    case AdAvailability::Never: return false;
    case AdAvailability::Normal: return Now() >= bannersReadyAt_;
  }
  return false;
}

bool LocalAds::Ready(FullScreenAd kind) const {
  switch (mode_) {
    case AdAvailability::Always: return true;
    case AdAvailability::Never: return false;
    case AdAvailability::Normal: return Now() >= readyAt_[std::size_t(kind)];
  }
  return false;
}

void LocalAds::Record(AdRequestKind kind, bool served, AdPosition position, BannerKind banner) {
  // Dropping the oldest entry before adding keeps the list within kMaxRecorded.
  if (requests_.size() >= kMaxRecorded) requests_.pop_front();
  requests_.push_back({kind, position, banner, served});
}

void LocalAds::Initialize() {
  Record(AdRequestKind::Initialize, !initialized_);
  // A repeated call is recorded as not served and leaves the timers alone, so it cannot push back
  // ads that are already loading.
  if (initialized_) return;
  initialized_ = true;
  const double now = Now();
  bannersReadyAt_ = now + timing_.bannerLoadSeconds;
  for (std::size_t i = 1; i < readyAt_.size(); ++i) readyAt_[i] = now + timing_.loadSeconds;
}

void LocalAds::ShowBanner(AdPosition position, BannerKind kind) {
  ShowStrip(AdRequestKind::ShowBanner, KindName(kind), position, kind);
  if (mode_ == AdAvailability::Never || Place().inPlay) return;
  // Stored even while banners are still loading, so Banner() can return it later. A refused
  // request leaves an earlier placement standing.
  banner_ = Placement{position, kind};
  EnsureCards();
}

// Banners and rectangles: held back over a level in play; asked for before they load, they
// come up once loaded.
void LocalAds::ShowStrip(AdRequestKind request, std::string_view what, AdPosition position, BannerKind kind) {
  const std::string where = PlaceName();
  std::string_view refusal;
  if (mode_ == AdAvailability::Never) refusal = "no ads in this run";
  else if (Place().inPlay) refusal = "a level is in play";
  // Served means visible right now: a request made before loading is recorded as not served,
  // though its placement is kept and comes up later.
  Record(request, refusal.empty() && BannersLoaded(), position, kind);
  if (!refusal.empty()) {
    Log::Info("ad: {} not served at {} ({}): {}", what, where, ToString(position), refusal);
  } else if (BannersLoaded()) {
    Log::Info("ad: {} shown at {} ({})", what, where, ToString(position));
  } else {
    Log::Info("ad: {} asked for at {} ({}), shown once loaded", what, where, ToString(position));
  }
}

void LocalAds::HideBanner() {
  // Recorded before the reset, which would otherwise make it read as not served. Hiding also
  // cancels a banner still waiting to load.
  Record(AdRequestKind::HideBanner, banner_.has_value());
  banner_.reset();
}

void LocalAds::ShowMediumRectangle(AdPosition position) {
  ShowStrip(AdRequestKind::ShowMediumRectangle, "medium rectangle", position, BannerKind::Standard);
  if (mode_ == AdAvailability::Never || Place().inPlay) return;
  rectangle_ = position;
  EnsureCards();
}

void LocalAds::HideMediumRectangle() {
  Record(AdRequestKind::HideMediumRectangle, rectangle_.has_value());
  rectangle_.reset();
}

std::optional<LocalAds::Placement> LocalAds::Banner() const {
  // Worked out at each call, so a level in play hides the banner without forgetting it, and it
  // returns afterwards.
  return banner_ && BannersLoaded() && !Place().inPlay ? banner_ : std::nullopt;
}

std::optional<AdPosition> LocalAds::MediumRectangle() const {
  return rectangle_ && BannersLoaded() && !Place().inPlay ? rectangle_ : std::nullopt;
}

// On a refusal onClosed is dropped without being called, so a caller must not wait for it to
// continue.
void LocalAds::ShowFullScreen(FullScreenAd kind, AdRequestKind request, AdClosed onClosed) {
  // One card at a time; a request while one is up is not served.
  const std::string_view refusal = showing_ != FullScreenAd::None ? "another ad is on screen" : Refusal(kind);
  const bool served = refusal.empty();
  Record(request, served);
  if (!served) {
    Log::Info("ad: {} not served at {}: {}", KindName(kind), PlaceName(), refusal);
    return;
  }
  Log::Info("ad: {} shown at {}", KindName(kind), PlaceName());
  showing_ = kind;
  shownAt_ = Now();
  if (kind == FullScreenAd::Interstitial) lastInterstitialAt_ = shownAt_;
  onClosed_ = std::move(onClosed);
  // The loaded ad is used up. CloseFullScreen sets the next ready time.
  readyAt_[std::size_t(kind)] = kNotLoading;
  EnsureCards();
}

void LocalAds::EnsureCards() {
  if (!drawCards_ || cards_) return;
  std::weak_ptr<LocalAds> self = weak_from_this();
  // Cards need this object to be owned by a shared_ptr. Without one nothing is drawn, but the ad
  // state works the same.
  if (self.expired()) return;
  cards_ = &AdCards::Create(std::move(self))->gameObject();
}

void LocalAds::ShowInterstitial(AdClosed onClosed) {
  ShowFullScreen(FullScreenAd::Interstitial, AdRequestKind::ShowInterstitial, std::move(onClosed));
}
void LocalAds::ShowAppOpen(AdClosed onClosed) {
  ShowFullScreen(FullScreenAd::AppOpen, AdRequestKind::ShowAppOpen, std::move(onClosed));
}
// onWatched runs on closing, which CanClose allows only after the rewarded wait, so an ad cannot
// be left early for its reward.
void LocalAds::ShowRewardedVideo(AdClosed onWatched) {
  ShowFullScreen(FullScreenAd::RewardedVideo, AdRequestKind::ShowRewardedVideo, std::move(onWatched));
}
void LocalAds::ShowRewardedInterstitial(AdClosed onWatched) {
  ShowFullScreen(FullScreenAd::RewardedInterstitial, AdRequestKind::ShowRewardedInterstitial, std::move(onWatched));
}

// Stays true for the rest of the frame in which the ad closed, so code running later in that frame
// still sees it as up.
bool LocalAds::FullScreenShowing() const {
  // Frames are the engine's: a mediation on a clock of its own (a test's) has none.
  return showing_ != FullScreenAd::None || (!clock_ && closedFrame_ == Time::FrameCount());
}

double LocalAds::ShowingSeconds() const { return showing_ == FullScreenAd::None ? 0.0 : Now() - shownAt_; }

bool LocalAds::CanClose() const {
  if (showing_ == FullScreenAd::None) return false;
  const bool rewarded = showing_ == FullScreenAd::RewardedVideo || showing_ == FullScreenAd::RewardedInterstitial;
  // With a wait of 5 seconds, an ad shown at 100 can be closed from 105 on.
  return ShowingSeconds() >= (rewarded ? timing_.rewardedCloseAfterSeconds : timing_.closeAfterSeconds);
}

void LocalAds::CloseFullScreen() {
  // Closing too early changes nothing: the ad stays up and the callback stays pending.
  if (!CanClose()) return;
  // Logged before showing_ is cleared, after which the kind would be lost and the seconds would
  // read 0.
  Log::Info("ad: {} closed after {:.1f} s", KindName(showing_), ShowingSeconds());
  const FullScreenAd closed = std::exchange(showing_, FullScreenAd::None);
  if (!clock_) closedFrame_ = Time::FrameCount();
  readyAt_[std::size_t(closed)] = Now() + timing_.loadSeconds;
  // The callback may ask for the next ad at once; the card is already down.
  if (AdClosed done = std::exchange(onClosed_, {})) done();
}

}  // namespace px::kits
