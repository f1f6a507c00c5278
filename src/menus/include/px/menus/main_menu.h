// The main menu: GameStart drives it (sound and music, steering style, coins for an ad, the rate
// and exit dialogs, the mode buttons and the first-run defaults); privacy shows the consent panel
// until the player agrees; ModeSelecton is the stand-alone mode screen.
#pragma once

#include <string>
#include <vector>

#include "px/audio.h"
#include "px/binding.h"
#include "px/game_object.h"
#include "px/kits/vehicle.h"
#include "px/state/web_links.h"
#include "px/ui.h"

class GameStart : public px::Component {
 public:
  // Dialogs and sound controls
  px::Ref<px::GameObject> RateWind;
  px::Ref<px::GameObject> ExitWind;
  px::Ref<px::GameObject> VolumeOff;          // shown while sound is on: the control that turns it off
  px::Ref<px::GameObject> VolumeOn;           // shown while sound is off
  px::Ref<px::GameObject> MusicSliderPanel;   // shown only while sound is on
  px::Ref<px::AudioSource> BGSound;           // the menu's music
  px::Ref<px::Slider> BGSlider;               // music volume 0..1
  // Daily reward
  int index = 0;                              // 0 at creation: the daily-reward screen is shown
  px::Ref<px::GameObject> DailyRewardCanvas;
  // Rating: set 3 s after a menu start on every run but the first; then closing the rate
  // dialog does not lead on to the exit dialog.
  bool startRate = false;
  // Coins
  px::Ref<px::Text> coins;
  int m_TotalCash = 0;
  // Pages
  std::string PrivacyPolicy = links::PrivacyPolicy;
  std::string StorePage = links::StorePage;
  std::string MoreGames = links::MoreGames;
  std::string RatingPage = links::RatingPage;

  void Awake() override;
  void Start() override;
  void Update() override;

  px::VehicleKitSettings* Settings();

  void btnsimplemode();
  void btnhelicoptermode();
  void PlayLevel();
  void Tilt();
  void Stearing();
  void Buttons();
  void BTNSoundON();
  void BTNSoundOFF();
  void WatchVideoCoins();
  void AfterVideoCoins();
  void Exit();
  void RateLater();
  void RateNow();
  void ExitNow();
  void ExitLater();
  void Rate();
  void More();
  void PrivacyPolicyLink();
  void RateStart();
  static void Bind(px::BindTable& t);

 private:
  void ShowCoins();
  px::VehicleKitSettings* settings_ = nullptr;  // the kit's one instance, fetched once
};

// Marks the stored steering style ("Controls"): the chosen style's frame in `chosen`, the others
// in `other`. Frames in the order buttons, steering wheel, tilt.
class SteeringStyleMarks : public px::Component {
 public:
  std::vector<px::Ref<px::Image>> frames;
  std::vector<px::Ref<px::GameObject>> ticks;  // one per frame, shown on the chosen one only
  px::Color chosen{0.98f, 0.66f, 0.12f, 1.f};
  px::Color other{0.13f, 0.13f, 0.16f, 1.f};

  void Update() override;
};

// Privacy consent: the panel shows until the player agrees ("Policy" 1 = not yet, 2 = agreed).
class privacy : public px::Component {
 public:
  px::Ref<px::GameObject> priv_Policy;
  std::string PrivacyPolicy = links::PrivacyPolicy;

  void Start() override;
  void Agree();
  void link();
  void Exit();
  static void Bind(px::BindTable& t);
};

// The stand-alone mode screen. Its choice goes under "Mode" and also under "Modeselection",
// the key the following screens read, so that the screen actually picks the mode.
class ModeSelecton : public px::Component {
 public:
  void btnsimple();
  void btnhelicopter();
  static void Bind(px::BindTable& t);
};
