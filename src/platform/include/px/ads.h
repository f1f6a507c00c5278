// The ad mediation the game shows its advertisements through: banners and medium rectangles at
// six screen anchors, interstitials, app-open ads, rewarded videos and rewarded interstitials.
// Game code calls the static `Ads` facade; the program installs an implementation at start-up
// (the local mediation in src/kits) and tests may install a recording double. With nothing
// installed every request is dropped and nothing is ever available.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace px {

// Screen anchors of banners and medium rectangles.
enum class AdPosition { Top, TopRight, TopLeft, Bottom, BottomRight, BottomLeft };
enum class BannerKind { Standard, Adaptive };

// What a request asks of the mediation; tests read these back from a recording.
enum class AdRequestKind {
  Initialize,
  ShowBanner,
  HideBanner,
  ShowMediumRectangle,
  HideMediumRectangle,
  ShowInterstitial,
  ShowAppOpen,
  ShowRewardedVideo,
  ShowRewardedInterstitial,
};

constexpr std::string_view ToString(AdPosition position) {
  switch (position) {
    case AdPosition::Top: return "top";
    case AdPosition::TopRight: return "top right";
    case AdPosition::TopLeft: return "top left";
    case AdPosition::Bottom: return "bottom";
    case AdPosition::BottomRight: return "bottom right";
    case AdPosition::BottomLeft: return "bottom left";
  }
  return "?";
}
constexpr std::string_view ToString(BannerKind kind) {
  return kind == BannerKind::Standard ? "standard" : "adaptive";
}
constexpr std::string_view ToString(AdRequestKind kind) {
  switch (kind) {
    case AdRequestKind::Initialize: return "initialize";
    case AdRequestKind::ShowBanner: return "show banner";
    case AdRequestKind::HideBanner: return "hide banner";
    case AdRequestKind::ShowMediumRectangle: return "show medium rectangle";
    case AdRequestKind::HideMediumRectangle: return "hide medium rectangle";
    case AdRequestKind::ShowInterstitial: return "show interstitial";
    case AdRequestKind::ShowAppOpen: return "show app-open";
    case AdRequestKind::ShowRewardedVideo: return "show rewarded video";
    case AdRequestKind::ShowRewardedInterstitial: return "show rewarded interstitial";
  }
  return "?";
}

// One request as a mediation records it. `served`: the ad was on hand and went on screen (for a
// hide: something was shown).
struct AdRequest {
  AdRequestKind kind = AdRequestKind::Initialize;
  AdPosition position = AdPosition::Top;  // banners and medium rectangles only
  BannerKind banner = BannerKind::Standard;  // banners only
  bool served = false;
  friend bool operator==(const AdRequest&, const AdRequest&) = default;
};

// Where the player is, as the game tells the mediation, so that it keeps its ads off a level in
// play, holds interstitials back in the first levels and names each placement in its log. Told
// again as the level's screens change; a new scene starts unnamed (the mediation names the place
// after the scene) until the game says otherwise.
struct AdPlace {
  std::string name;     // "level", "pause", "level end"; empty: named after the active scene
  int level = 0;        // the level played or just finished, as numbered on screen; 0: none
  bool inPlay = false;  // a level is being played: no ad may cover it
};

// Called when a full-screen ad has been closed (for rewarded kinds: watched). The game relies on
// none of these; they may be empty.
using AdClosed = std::function<void()>;

class AdMediation {
 public:
  virtual ~AdMediation() = default;

  virtual void Initialize() = 0;
  // A mediation that keeps no policy may ignore where the player is.
  virtual void SetPlace(const AdPlace& /*place*/) {}

  // One banner at a time: showing another replaces it. Hiding takes no position.
  virtual void ShowBanner(AdPosition position, BannerKind kind) = 0;
  virtual void HideBanner() = 0;
  // One medium rectangle at a time, independent of the banner.
  virtual void ShowMediumRectangle(AdPosition position) = 0;
  virtual void HideMediumRectangle() = 0;

  // Full-screen kinds: a request while none is ready does nothing and calls nothing.
  virtual bool IsInterstitialAvailable() = 0;
  virtual void ShowInterstitial(AdClosed onClosed = {}) = 0;
  virtual bool IsAppOpenAvailable() = 0;
  virtual void ShowAppOpen(AdClosed onClosed = {}) = 0;
  virtual bool IsRewardedVideoAvailable() = 0;
  virtual void ShowRewardedVideo(AdClosed onWatched = {}) = 0;
  virtual bool IsRewardedInterstitialAvailable() = 0;
  virtual void ShowRewardedInterstitial(AdClosed onWatched = {}) = 0;
  // A full-screen ad is on screen: the keys and the pad go to it alone.
  virtual bool FullScreenShowing() const { return false; }
};

// Static access to the installed mediation: `px::Ads::IsRewardedVideoAvailable()`.
class Ads {
 public:
  // Installs `mediation` (null: none) and returns the one it replaces, so a test can put it
  // back.
  static std::shared_ptr<AdMediation> Install(std::shared_ptr<AdMediation> mediation) {
    return std::exchange(Slot(), std::move(mediation));
  }
  static AdMediation* Current() { return Slot().get(); }

  static void Initialize() {
    if (auto* m = Current()) m->Initialize();
  }
  static void SetPlace(const AdPlace& place) {
    if (auto* m = Current()) m->SetPlace(place);
  }
  static void ShowBanner(AdPosition position, BannerKind kind) {
    if (auto* m = Current()) m->ShowBanner(position, kind);
  }
  static void HideBanner() {
    if (auto* m = Current()) m->HideBanner();
  }
  static void ShowMediumRectangle(AdPosition position) {
    if (auto* m = Current()) m->ShowMediumRectangle(position);
  }
  static void HideMediumRectangle() {
    if (auto* m = Current()) m->HideMediumRectangle();
  }
  static bool IsInterstitialAvailable() { return Current() && Current()->IsInterstitialAvailable(); }
  static void ShowInterstitial(AdClosed onClosed = {}) {
    if (auto* m = Current()) m->ShowInterstitial(std::move(onClosed));
  }
  static bool IsAppOpenAvailable() { return Current() && Current()->IsAppOpenAvailable(); }
  static void ShowAppOpen(AdClosed onClosed = {}) {
    if (auto* m = Current()) m->ShowAppOpen(std::move(onClosed));
  }
  static bool IsRewardedVideoAvailable() { return Current() && Current()->IsRewardedVideoAvailable(); }
  static void ShowRewardedVideo(AdClosed onWatched = {}) {
    if (auto* m = Current()) m->ShowRewardedVideo(std::move(onWatched));
  }
  static bool IsRewardedInterstitialAvailable() {
    return Current() && Current()->IsRewardedInterstitialAvailable();
  }
  static void ShowRewardedInterstitial(AdClosed onWatched = {}) {
    if (auto* m = Current()) m->ShowRewardedInterstitial(std::move(onWatched));
  }
  static bool FullScreenShowing() { return Current() && Current()->FullScreenShowing(); }

  // The game's one rule for a reward bought with a video: `reward` is granted as the video is
  // asked for, not once it has been watched, and then the rewarded video shows, or a rewarded
  // interstitial when no video is ready. Neither ready: no reward, and false.
  static bool GrantAndShowRewarded(const std::function<void()>& reward) {
    if (IsRewardedVideoAvailable()) {
      reward();
      ShowRewardedVideo();
    } else if (IsRewardedInterstitialAvailable()) {
      reward();
      ShowRewardedInterstitial();
    } else {
      return false;
    }
    return true;
  }

 private:
  static std::shared_ptr<AdMediation>& Slot() {
    static std::shared_ptr<AdMediation> slot;
    return slot;
  }
};

// Lets a test swap the mediation for its own scope.
class ScopedAds {
 public:
  explicit ScopedAds(std::shared_ptr<AdMediation> mediation) : previous_(Ads::Install(std::move(mediation))) {}
  ~ScopedAds() { Ads::Install(std::move(previous_)); }
  ScopedAds(const ScopedAds&) = delete;
  ScopedAds& operator=(const ScopedAds&) = delete;

 private:
  std::shared_ptr<AdMediation> previous_;
};

}  // namespace px
