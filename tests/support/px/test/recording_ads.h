// An ad mediation that records every request in order (its kind, and the position and kind of a
// banner or rectangle) and puts nothing on screen. Interstitials and app-open ads are never
// ready; the rewarded kinds are when the test says so.
#pragma once

#include <algorithm>
#include <utility>
#include <vector>

#include "px/ads.h"

namespace px::test {

class RecordingAds final : public AdMediation {
 public:
  bool videoReady = false;
  bool interstitialReady = false;
  std::vector<AdRequest> requests;

  void Initialize() override { Record(AdRequestKind::Initialize); }
  void ShowBanner(AdPosition p, BannerKind kind) override { Record(AdRequestKind::ShowBanner, p, kind); }
  void HideBanner() override { Record(AdRequestKind::HideBanner); }
  void ShowMediumRectangle(AdPosition p) override { Record(AdRequestKind::ShowMediumRectangle, p); }
  void HideMediumRectangle() override { Record(AdRequestKind::HideMediumRectangle); }
  bool IsInterstitialAvailable() override { return false; }
  void ShowInterstitial(AdClosed) override { Record(AdRequestKind::ShowInterstitial); }
  bool IsAppOpenAvailable() override { return false; }
  void ShowAppOpen(AdClosed) override { Record(AdRequestKind::ShowAppOpen); }
  bool IsRewardedVideoAvailable() override { return videoReady; }
  void ShowRewardedVideo(AdClosed) override { Record(AdRequestKind::ShowRewardedVideo); }
  bool IsRewardedInterstitialAvailable() override { return interstitialReady; }
  void ShowRewardedInterstitial(AdClosed) override { Record(AdRequestKind::ShowRewardedInterstitial); }

  int Count(AdRequestKind kind) const {
    return static_cast<int>(std::count_if(requests.begin(), requests.end(), [kind](const AdRequest& r) { return r.kind == kind; }));
  }
  // The requests since the last call.
  std::vector<AdRequest> Take() { return std::exchange(requests, {}); }

 private:
  void Record(AdRequestKind kind, AdPosition p = AdPosition::Top, BannerKind banner = BannerKind::Standard) {
    requests.push_back({kind, p, banner, false});
  }
};

}  // namespace px::test
