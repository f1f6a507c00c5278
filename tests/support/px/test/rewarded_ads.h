// A stand-in ad mediation for screens that offer rewarded ads: the test says whether a rewarded
// video or a rewarded interstitial is available, and reads how many were shown and the coin
// balance as the last one started (rewards are granted before the ad plays). Banners,
// rectangles, interstitials and app-open ads are never available.
#pragma once

#include "px/prefs.h"
#include "px/test/silent_ads.h"

namespace px::test {

class RewardedAds final : public SilentAds {
 public:
  bool video = false;
  bool interstitial = false;
  int videosShown = 0;
  int interstitialsShown = 0;
  int balanceWhenShown = -1;  // "TotalScore" as the last rewarded ad started; -1: none shown

  bool IsRewardedVideoAvailable() override { return video; }
  void ShowRewardedVideo(AdClosed) override {
    ++videosShown;
    balanceWhenShown = PlayerPrefs::GetInt("TotalScore");
  }
  bool IsRewardedInterstitialAvailable() override { return interstitial; }
  void ShowRewardedInterstitial(AdClosed) override {
    ++interstitialsShown;
    balanceWhenShown = PlayerPrefs::GetInt("TotalScore");
  }
};

}  // namespace px::test
