// The local ad mediation: serves the game's own cards in place of network advertisements. Each
// kind "loads" a short while after initialisation (and again after each full-screen showing);
// availability follows a mode chosen on the command line (--ads=always|never|normal). Every
// request is recorded so tests can read what the game asked for. It pauses nothing: the game
// keeps running under a full-screen card until the player closes it.
#pragma once

#include <array>
#include <cstddef>
#include <deque>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string_view>

#include "px/ads.h"
#include "px/game_object.h"
#include "px/object.h"

namespace px::kits {

enum class AdAvailability {
  Normal,  // each kind becomes available a short while after it is loaded
  Always,  // everything is on hand at once, initialised or not
  Never,   // nothing is ever on hand
};

std::optional<AdAvailability> ParseAdAvailability(std::string_view text);
std::string_view ToString(AdAvailability mode);

enum class FullScreenAd { None, Interstitial, AppOpen, RewardedVideo, RewardedInterstitial };

struct AdTiming {
  double loadSeconds = 2.0;        // full-screen kinds, after initialising and after each showing
  double bannerLoadSeconds = 1.0;  // banners and medium rectangles, after initialising
  double closeAfterSeconds = 3.0;  // the close control of an interstitial or app-open card
  double rewardedCloseAfterSeconds = 5.0;
};

// Draws its cards (AdCards) only when owned by a shared_ptr, as when installed with Ads::Install.
class LocalAds final : public AdMediation, public std::enable_shared_from_this<LocalAds> {
 public:
  // The clock is real seconds; by default the engine's unscaled time, so cards and loading go on
  // while the game is paused.
  using Clock = std::function<double()>;

  explicit LocalAds(AdAvailability mode = AdAvailability::Normal, Clock clock = {}, AdTiming timing = AdTiming());

  void SetMode(AdAvailability mode) { mode_ = mode; }
  // Off: state only, no card objects (tests of the state without a scene).
  void SetDrawCards(bool draw) { drawCards_ = draw; }
  GameObject* Cards() const { return cards_.Get(); }
  AdAvailability Mode() const { return mode_; }
  const AdTiming& Timing() const { return timing_; }

  void Initialize() override;
  void ShowBanner(AdPosition position, BannerKind kind) override;
  void HideBanner() override;
  void ShowMediumRectangle(AdPosition position) override;
  void HideMediumRectangle() override;
  bool IsInterstitialAvailable() override { return Ready(FullScreenAd::Interstitial); }
  void ShowInterstitial(AdClosed onClosed = {}) override;
  bool IsAppOpenAvailable() override { return Ready(FullScreenAd::AppOpen); }
  void ShowAppOpen(AdClosed onClosed = {}) override;
  bool IsRewardedVideoAvailable() override { return Ready(FullScreenAd::RewardedVideo); }
  void ShowRewardedVideo(AdClosed onWatched = {}) override;
  bool IsRewardedInterstitialAvailable() override { return Ready(FullScreenAd::RewardedInterstitial); }
  void ShowRewardedInterstitial(AdClosed onWatched = {}) override;

  // What is on screen, for the cards and for tests.
  struct Placement {
    AdPosition position = AdPosition::Top;
    BannerKind kind = BannerKind::Standard;
  };
  // The banner (and rectangle) asked for, drawn once its kind has loaded.
  std::optional<Placement> Banner() const;
  std::optional<AdPosition> MediumRectangle() const;
  FullScreenAd Showing() const { return showing_; }
  // Seconds the full-screen card has been up.
  double ShowingSeconds() const;
  // Whether the close control of the full-screen card is up yet.
  bool CanClose() const;
  // The card's close control: ends the showing, calls its callback and starts the next load.
  // Does nothing before the close control is up.
  void CloseFullScreen();

  const std::deque<AdRequest>& Requests() const { return requests_; }
  void ClearRequests() { requests_.clear(); }
  // The recording keeps the newest requests only, so a long session does not grow it forever.
  static constexpr std::size_t kMaxRecorded = 4096;

 private:
  static constexpr double kNotLoading = std::numeric_limits<double>::infinity();
  double Now() const;
  bool Ready(FullScreenAd kind) const;
  bool BannersLoaded() const;
  void Record(AdRequestKind kind, bool served, AdPosition position = AdPosition::Top,
              BannerKind banner = BannerKind::Standard);
  void ShowFullScreen(FullScreenAd kind, AdRequestKind request, AdClosed onClosed);
  void EnsureCards();

  AdAvailability mode_;
  Clock clock_;
  AdTiming timing_;
  bool initialized_ = false;
  double bannersReadyAt_ = kNotLoading;
  std::array<double, 5> readyAt_{kNotLoading, kNotLoading, kNotLoading, kNotLoading, kNotLoading};  // by FullScreenAd
  std::optional<Placement> banner_;
  std::optional<AdPosition> rectangle_;
  FullScreenAd showing_ = FullScreenAd::None;
  double shownAt_ = 0.0;
  AdClosed onClosed_;
  std::deque<AdRequest> requests_;
  bool drawCards_ = true;
  Ref<GameObject> cards_;
};

}  // namespace px::kits
