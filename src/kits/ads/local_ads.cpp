// The local ad mediation's state: what is loaded, what is on screen, what was asked for.
#include "px/kits/local_ads.h"

#include <utility>

#include "px/kits/ad_cards.h"
#include "px/time.h"

namespace px::kits {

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

LocalAds::LocalAds(AdAvailability mode, Clock clock, AdTiming timing)
    : mode_(mode), clock_(std::move(clock)), timing_(timing) {}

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
  if (requests_.size() >= kMaxRecorded) requests_.pop_front();
  requests_.push_back({kind, position, banner, served});
}

void LocalAds::Initialize() {
  Record(AdRequestKind::Initialize, !initialized_);
  if (initialized_) return;
  initialized_ = true;
  const double now = Now();
  bannersReadyAt_ = now + timing_.bannerLoadSeconds;
  for (std::size_t i = 1; i < readyAt_.size(); ++i) readyAt_[i] = now + timing_.loadSeconds;
}

void LocalAds::ShowBanner(AdPosition position, BannerKind kind) {
  Record(AdRequestKind::ShowBanner, BannersLoaded(), position, kind);
  if (mode_ == AdAvailability::Never) return;
  banner_ = Placement{position, kind};
  EnsureCards();
}

void LocalAds::HideBanner() {
  Record(AdRequestKind::HideBanner, banner_.has_value());
  banner_.reset();
}

void LocalAds::ShowMediumRectangle(AdPosition position) {
  Record(AdRequestKind::ShowMediumRectangle, BannersLoaded(), position);
  if (mode_ == AdAvailability::Never) return;
  rectangle_ = position;
  EnsureCards();
}

void LocalAds::HideMediumRectangle() {
  Record(AdRequestKind::HideMediumRectangle, rectangle_.has_value());
  rectangle_.reset();
}

std::optional<LocalAds::Placement> LocalAds::Banner() const {
  return banner_ && BannersLoaded() ? banner_ : std::nullopt;
}

std::optional<AdPosition> LocalAds::MediumRectangle() const {
  return rectangle_ && BannersLoaded() ? rectangle_ : std::nullopt;
}

void LocalAds::ShowFullScreen(FullScreenAd kind, AdRequestKind request, AdClosed onClosed) {
  // One card at a time; a request while one is up is not served.
  const bool served = showing_ == FullScreenAd::None && Ready(kind);
  Record(request, served);
  if (!served) return;
  showing_ = kind;
  shownAt_ = Now();
  onClosed_ = std::move(onClosed);
  readyAt_[std::size_t(kind)] = kNotLoading;
  EnsureCards();
}

void LocalAds::EnsureCards() {
  if (!drawCards_ || cards_) return;
  std::weak_ptr<LocalAds> self = weak_from_this();
  if (self.expired()) return;
  cards_ = &AdCards::Create(std::move(self))->gameObject();
}

void LocalAds::ShowInterstitial(AdClosed onClosed) {
  ShowFullScreen(FullScreenAd::Interstitial, AdRequestKind::ShowInterstitial, std::move(onClosed));
}
void LocalAds::ShowAppOpen(AdClosed onClosed) {
  ShowFullScreen(FullScreenAd::AppOpen, AdRequestKind::ShowAppOpen, std::move(onClosed));
}
void LocalAds::ShowRewardedVideo(AdClosed onWatched) {
  ShowFullScreen(FullScreenAd::RewardedVideo, AdRequestKind::ShowRewardedVideo, std::move(onWatched));
}
void LocalAds::ShowRewardedInterstitial(AdClosed onWatched) {
  ShowFullScreen(FullScreenAd::RewardedInterstitial, AdRequestKind::ShowRewardedInterstitial, std::move(onWatched));
}

double LocalAds::ShowingSeconds() const { return showing_ == FullScreenAd::None ? 0.0 : Now() - shownAt_; }

bool LocalAds::CanClose() const {
  if (showing_ == FullScreenAd::None) return false;
  const bool rewarded = showing_ == FullScreenAd::RewardedVideo || showing_ == FullScreenAd::RewardedInterstitial;
  return ShowingSeconds() >= (rewarded ? timing_.rewardedCloseAfterSeconds : timing_.closeAfterSeconds);
}

void LocalAds::CloseFullScreen() {
  if (!CanClose()) return;
  const FullScreenAd closed = std::exchange(showing_, FullScreenAd::None);
  readyAt_[std::size_t(closed)] = Now() + timing_.loadSeconds;
  // The callback may ask for the next ad at once; the card is already down.
  if (AdClosed done = std::exchange(onClosed_, {})) done();
}

}  // namespace px::kits
