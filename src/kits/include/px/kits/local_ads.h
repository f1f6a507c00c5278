// The local ad mediation: serves the game's own cards in place of network advertisements. Each
// kind "loads" a short while after initialisation (and again after each full-screen showing);
// availability follows a mode chosen on the command line (--ads=always|never|normal). Every
// request is recorded so tests can read what the game asked for, and each ad shown or not served
// is one line of the log ("ad: interstitial shown at level end"). It pauses nothing: the game
// keeps running under a full-screen card until the player closes it.
//
// Its policy, so that ads never get in the way of play:
//  - nothing covers a level in play: banners and rectangles are held back and full-screen ads
//    are not served while the game says a level is being played;
//  - in normal mode an interstitial comes at most once every 90 s, and never in the first three
//    levels; always mode serves each kind on every request (still one card at a time, and
//    still never over a level in play); never mode serves nothing;
//  - every full-screen card can be closed after at most 5 s.
#pragma once

#include <array>
#include <cstddef>
#include <deque>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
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

// Longest wait before a full-screen card's close control comes up; longer timings are cut to it.
constexpr double kLongestCloseWaitSeconds = 5.0;

struct AdPolicy {
  double interstitialGapSeconds = 90.0;  // normal mode: from one interstitial shown to the next
  int firstLevelsWithout = 3;            // normal mode: no interstitial in levels 1 to this
};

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
  // The active scene's name, which names a place the game has not named. By default the
  // engine's; a test that brings its own clock brings its own scene too (or none).
  using SceneName = std::function<std::string()>;

  explicit LocalAds(AdAvailability mode = AdAvailability::Normal, Clock clock = {}, AdTiming timing = AdTiming(),
                    SceneName scene = {});

  void SetMode(AdAvailability mode) { mode_ = mode; }
  // Off: state only, no card objects (tests of the state without a scene).
  void SetDrawCards(bool draw) { drawCards_ = draw; }
  GameObject* Cards() const { return cards_.Get(); }
  AdAvailability Mode() const { return mode_; }
  const AdTiming& Timing() const { return timing_; }
  const AdPolicy& Policy() const { return policy_; }

  void Initialize() override;
  void SetPlace(const AdPlace& place) override;
  // Where the player is now: what the game said in this scene, else a place named after it.
  AdPlace Place() const;
  void ShowBanner(AdPosition position, BannerKind kind) override;
  void HideBanner() override;
  void ShowMediumRectangle(AdPosition position) override;
  void HideMediumRectangle() override;
  // Availability: loaded and allowed here by the policy (a card on screen does not count).
  bool IsInterstitialAvailable() override { return Refusal(FullScreenAd::Interstitial).empty(); }
  void ShowInterstitial(AdClosed onClosed = {}) override;
  bool IsAppOpenAvailable() override { return Refusal(FullScreenAd::AppOpen).empty(); }
  void ShowAppOpen(AdClosed onClosed = {}) override;
  bool IsRewardedVideoAvailable() override { return Refusal(FullScreenAd::RewardedVideo).empty(); }
  void ShowRewardedVideo(AdClosed onWatched = {}) override;
  bool IsRewardedInterstitialAvailable() override { return Refusal(FullScreenAd::RewardedInterstitial).empty(); }
  void ShowRewardedInterstitial(AdClosed onWatched = {}) override;

  // What is on screen, for the cards and for tests.
  struct Placement {
    AdPosition position = AdPosition::Top;
    BannerKind kind = BannerKind::Standard;
  };
  // The banner (and rectangle) asked for, drawn once its kind has loaded and while no level is in
  // play.
  std::optional<Placement> Banner() const;
  std::optional<AdPosition> MediumRectangle() const;
  FullScreenAd Showing() const { return showing_; }
  // Up, or closed this frame: the key that closed it is not passed on to the screen beneath.
  bool FullScreenShowing() const override;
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
  // Why a full-screen ad would not be served here now, a card on screen aside; empty when it
  // would.
  std::string_view Refusal(FullScreenAd kind) const;
  std::string PlaceName() const;
  void Record(AdRequestKind kind, bool served, AdPosition position = AdPosition::Top,
              BannerKind banner = BannerKind::Standard);
  void ShowFullScreen(FullScreenAd kind, AdRequestKind request, AdClosed onClosed);
  void ShowStrip(AdRequestKind request, std::string_view what, AdPosition position, BannerKind kind);
  void EnsureCards();

  AdAvailability mode_;
  Clock clock_;
  AdTiming timing_;
  AdPolicy policy_;
  SceneName scene_;
  AdPlace place_;
  std::string placeScene_;  // the scene the game named the place in
  bool placeSet_ = false;
  double lastInterstitialAt_ = -std::numeric_limits<double>::infinity();
  bool initialized_ = false;
  double bannersReadyAt_ = kNotLoading;
  std::array<double, 5> readyAt_{kNotLoading, kNotLoading, kNotLoading, kNotLoading, kNotLoading};  // by FullScreenAd
  std::optional<Placement> banner_;
  std::optional<AdPosition> rectangle_;
  FullScreenAd showing_ = FullScreenAd::None;
  double shownAt_ = 0.0;
  long closedFrame_ = -1;
  AdClosed onClosed_;
  std::deque<AdRequest> requests_;
  bool drawCards_ = true;
  Ref<GameObject> cards_;
};

}  // namespace px::kits
