// Ad placements designers put on a screen's objects to show ads without code: one that readies
// the mediation, three that show a banner or a medium rectangle while their object is on, one that
// shows an interstitial when its object comes on or its button is pressed, and one that shows an
// app-open ad when the program is paused. They keep no state beyond their flags: what is on screen
// is the mediation's, and whether an ad is on hand is the mediation's to decide.
#pragma once

#include "px/ads.h"
#include "px/binding.h"
#include "px/component.h"
#include "px/object.h"
#include "px/ui.h"

// Asks the mediation to initialise when its scene starts.
class InitAds : public px::Component {
 public:
  void Start() override;
};

// Shared by the banner and rectangle placements: shows 0.25 s after it comes on (a delayed call by
// name, "ShowAd"), hides when it goes off or goes. A "ShowAd" still pending when it goes off is
// dropped, since the screen that asked for it is gone.
class StripAdPlacement : public px::Component {
 public:
  static constexpr float kShowDelaySeconds = 0.25f;

  bool onEnable = true;

  static void Bind(px::BindTable& t);
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  virtual void ShowAd() = 0;
  virtual void HideAd() = 0;
};

// Standard banners at the top anchors; hiding takes no position, so any banner placement that
// goes off hides whichever banner is up.
class ShowBannerAd : public StripAdPlacement {
 public:
  bool bannerTop = false;
  bool bannerTopRight = false;
  bool bannerTopLeft = false;

  void ShowAd() override;
  void HideAd() override;
};

// Adaptive banners (the width of the screen) at any of the six anchors.
class ShowAdaptiveBannerAd : public StripAdPlacement {
 public:
  bool adaptiveTop = false;
  bool adaptiveTopRight = false;
  bool adaptiveTopLeft = false;
  bool adaptiveBottom = false;
  bool adaptiveBottomRight = false;
  bool adaptiveBottomLeft = false;

  void ShowAd() override;
  void HideAd() override;
};

// Medium rectangles at the four corners.
class ShowMRecAd : public StripAdPlacement {
 public:
  bool MrecBottonLeft = false;
  bool MrecBottonRight = false;
  bool MrecTopLeft = false;
  bool MrecTopRight = false;

  void ShowAd() override;
  void HideAd() override;
};

// An interstitial when its object comes on (`onEnable`) and on each press of the button on its
// object (`onButtonClick`).
class ShowInterstitialAd : public px::Component {
 public:
  bool onButtonClick = false;
  bool onEnable = false;
  px::Ref<px::Button> _btnComp;  // found when created; may be none

  static void Bind(px::BindTable& t);
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  void ShowAd();
  void HideAd() {}  // a full-screen card is closed by the player
};

// Kept across scenes from the first one: an app-open ad each time the program is paused, to greet
// the player on coming back.
class ShowOpenAppAp : public px::Component {
 public:
  void Awake() override;
  void OnApplicationPause(bool haspause) override;
};
