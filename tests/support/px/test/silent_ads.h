// An ad mediation that has nothing ready and drops every request: the base of the test doubles,
// each of which overrides only the kinds its tests are about.
#pragma once

#include "px/ads.h"

namespace px::test {

class SilentAds : public AdMediation {
 public:
  void Initialize() override {}
  void ShowBanner(AdPosition, BannerKind) override {}
  void HideBanner() override {}
  void ShowMediumRectangle(AdPosition) override {}
  void HideMediumRectangle() override {}
  bool IsInterstitialAvailable() override { return false; }
  void ShowInterstitial(AdClosed) override {}
  bool IsAppOpenAvailable() override { return false; }
  void ShowAppOpen(AdClosed) override {}
  bool IsRewardedVideoAvailable() override { return false; }
  void ShowRewardedVideo(AdClosed) override {}
  bool IsRewardedInterstitialAvailable() override { return false; }
  void ShowRewardedInterstitial(AdClosed) override {}
};

}  // namespace px::test
