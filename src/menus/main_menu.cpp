/*
 * Runs the main menu: start-up defaults, sound, coins, mode and steering choices, and the rate,
 * exit and privacy windows. Choices travel through PlayerPrefs, where one handler stores a value
 * and another reads it later: SteeringStyleMarks marks what Tilt, Stearing or Buttons stored, and
 * the slider panel follows the sound buttons at the next Update. The mode buttons save the mode
 * before they load the level selection, because the level buttons read it back when pressed.
 */
#include "px/menus/main_menu.h"

#include <string>

#include "px/ads.h"
#include "px/application.h"
#include "px/log.h"
#include "px/prefs.h"
#include "px/scene.h"
#include "px/state/coins.h"
#include "px/state/global_value.h"
#include "px/state/mode.h"
#include "px/time.h"

using px::PlayerPrefs;

namespace {
constexpr int kVideoCoins = 500;
constexpr float kFirstMusic = 0.4f;
constexpr float kRateDelaySeconds = 3.f;
}  // namespace

// ---------------------------------------------------------------------------------------------
// Start-up: first-run defaults, sound, the rate flag

void GameStart::Awake() {
  px::Time::SetTimeScale(1.f);
  // Setting index to 1 keeps a later Awake from opening the canvas again for as long as the value
  // lasts.
  if (index == 0) {
    DailyRewardCanvas->SetActive(true);
    index = 1;
  }
}

void GameStart::Start() {
  px::Time::SetTimeScale(1.f);
  ExitWind->SetActive(false);
  // These defaults must be written before the slider and the volume below read the same keys.
  if (PlayerPrefs::Get(keys::FirstTime) == 0) {
    PlayerPrefs::Set(keys::Music, kFirstMusic);
    PlayerPrefs::Set(keys::FirstTime, 1);
    PlayerPrefs::Set(keys::volum, 1);
  }
  // Update copies the slider into the prefs on each frame, so the stored level has to be on the
  // slider first; otherwise the slider's own initial value would replace the player's choice.
  BGSlider->SetValue(PlayerPrefs::Get(keys::Music));
  // Once the menu has been opened before, the stored volum decides between full sound and silence.
  // The first opening takes the other branch, which forces full sound and stores 1 to match.
  if (PlayerPrefs::Get(keys::Firstimemenu) == 1) {
    px::Log::Info("sound is not running");
    const int volum = PlayerPrefs::Get(keys::volum);
    if (volum == 1) px::AudioListener::SetVolume(1.f);
    if (volum == 0) px::AudioListener::SetVolume(0.f);
    PlayerPrefs::Set(keys::Sound, 1);
  } else {
    px::Log::Info("sound is running");
    px::AudioListener::SetVolume(1.f);
    PlayerPrefs::Set(keys::Firstimemenu, 1);
    PlayerPrefs::Set(keys::volum, 1);
  }
  // Read again because the first-opening branch above may just have changed it. A value other than
  // 0 or 1 leaves both icons and the panel as they were.
  const int volum = PlayerPrefs::Get(keys::volum);
  if (volum == 1) {
    VolumeOff->SetActive(true);
    MusicSliderPanel->SetActive(true);
  } else if (volum == 0) {
    VolumeOn->SetActive(true);
    MusicSliderPanel->SetActive(false);
  }
  // The first run only leaves its mark; from the second run on, RateStart is called three seconds
  // after the menu starts.
  if (PlayerPrefs::Get(keys::FirstRun) != 0) Invoke("RateStart", kRateDelaySeconds);
  else PlayerPrefs::Set(keys::FirstRun, 1);
  ShowCoins();
}

void GameStart::Update() {
  // A reward granted as its ad starts is counted once the ad is closed.
  if (!px::Ads::FullScreenShowing()) m_TotalCash = Coins::Balance();
  ShowCoins();
  const float music = BGSlider->Value();
  BGSound->volume = music;
  PlayerPrefs::Set(keys::Music, music);
  const int volum = PlayerPrefs::Get(keys::volum);
  if (volum == 1) MusicSliderPanel->SetActive(true);
  else if (volum == 0) MusicSliderPanel->SetActive(false);
}

void GameStart::ShowCoins() {
  if (coins) coins->SetText(std::to_string(m_TotalCash));
}

void GameStart::RateStart() { startRate = true; }

// ---------------------------------------------------------------------------------------------
// Mode, showroom, steering

px::VehicleKitSettings* GameStart::Settings() {
  // Looked up on first use and kept; a null result is not remembered, so the next call asks again.
  if (!settings_) settings_ = px::VehicleKitSettings::Get();
  return settings_;
}

void GameStart::btnsimplemode() {
  SaveMode(Mode::Free);
  px::SceneManager::LoadScene("LevelSelection");
}

void GameStart::btnhelicoptermode() {
  SaveMode(Mode::helicopter);
  px::SceneManager::LoadScene("LevelSelection");
}

void GameStart::PlayLevel() { px::SceneManager::LoadScene("InAppPurchase"); }

// The choice is kept as "Controls" (0 buttons, 1 wheel, 2 tilt), the style every level starts
// with; "buttons" are the level's left and right touch buttons.
void GameStart::Tilt() {
  // The settings object and the stored number must change together. The number also serves
  // SteeringStyleMarks as an index into its frames and ticks, so renumbering the styles means
  // reordering those lists.
  Settings()->mobileController = px::MobileControllerType::Gyroscope;
  PlayerPrefs::Set(keys::Controls, 2);
}
void GameStart::Stearing() {
  Settings()->mobileController = px::MobileControllerType::SteeringWheel;
  PlayerPrefs::Set(keys::Controls, 1);
}
void GameStart::Buttons() {
  Settings()->mobileController = px::MobileControllerType::TouchScreen;
  PlayerPrefs::Set(keys::Controls, 0);
}

// ---------------------------------------------------------------------------------------------
// Sound

void GameStart::BTNSoundON() {
  px::AudioListener::SetVolume(1.f);
  PlayerPrefs::Set(keys::volum, 1);
}

// Stores the choice as well as muting, so that the next Start restores the silence and Update
// hides the slider panel.
void GameStart::BTNSoundOFF() {
  px::AudioListener::SetVolume(0.f);
  PlayerPrefs::Set(keys::volum, 0);
}

// ---------------------------------------------------------------------------------------------
// Coins for an ad: granted when the ad is asked for, not when it has been watched.

void GameStart::WatchVideoCoins() {
  px::Ads::GrantAndShowRewarded([this] { AfterVideoCoins(); });
}

// Runs before the ad appears, and GrantAndShowRewarded does not call it when no ad is ready, so no
// coins are given then.
void GameStart::AfterVideoCoins() {
  m_TotalCash = Coins::Grant(kVideoCoins);
  ShowCoins();
}

// ---------------------------------------------------------------------------------------------
// Rate and exit

void GameStart::Exit() {
  // Clearing the flag makes this rate window a step on the way out: RateLater and RateNow then
  // open the exit window after closing it. With the flag set they only close the rate window.
  startRate = false;
  RateWind->SetActive(true);
}

void GameStart::RateLater() {
  RateWind->SetActive(false);
  if (!startRate) ExitWind->SetActive(true);
}

void GameStart::RateNow() {
  links::Open(RatingPage);
  RateWind->SetActive(false);
  if (!startRate) ExitWind->SetActive(true);
}

void GameStart::ExitNow() { px::Application::Quit(); }
void GameStart::ExitLater() { ExitWind->SetActive(false); }
void GameStart::Rate() { links::Open(StorePage); }
void GameStart::More() { links::Open(MoreGames); }
void GameStart::PrivacyPolicyLink() { links::Open(PrivacyPolicy); }

void GameStart::Bind(px::BindTable& t) {
  t.Op("btnsimplemode", &GameStart::btnsimplemode);
  t.Op("btnhelicoptermode", &GameStart::btnhelicoptermode);
  t.Op("PlayLevel", &GameStart::PlayLevel);
  t.Op("Tilt", &GameStart::Tilt);
  t.Op("Stearing", &GameStart::Stearing);
  t.Op("Buttons", &GameStart::Buttons);
  t.Op("BTNSoundON", &GameStart::BTNSoundON);
  t.Op("BTNSoundOFF", &GameStart::BTNSoundOFF);
  t.Op("WatchVideoCoins", &GameStart::WatchVideoCoins);
  t.Op("AfterVideoCoins", &GameStart::AfterVideoCoins);
  t.Op("Exit", &GameStart::Exit);
  t.Op("RateLater", &GameStart::RateLater);
  t.Op("RateNow", &GameStart::RateNow);
  t.Op("ExitNow", &GameStart::ExitNow);
  t.Op("ExitLater", &GameStart::ExitLater);
  t.Op("Rate", &GameStart::Rate);
  t.Op("More", &GameStart::More);
  t.Op("PrivacyPolicyLink", &GameStart::PrivacyPolicyLink);
  t.Op("RateStart", &GameStart::RateStart);
}

// ---------------------------------------------------------------------------------------------

void SteeringStyleMarks::Update() {
  // The stored choice, so the style every level will use is marked from the first opening.
  const int stored = PlayerPrefs::Get(keys::Controls);
  // A stored number outside 0 to 2 becomes -1, which matches no index: a stored 5 leaves all
  // frames in the other color and all ticks off.
  const int pick = stored >= 0 && stored <= 2 ? stored : -1;
  for (std::size_t i = 0; i < frames.size(); ++i)
    if (frames[i]) frames[i]->color = int(i) == pick ? chosen : other;
  // SetActive is called only on a tick whose state has to change, since this runs on every frame;
  // empty entries are skipped.
  for (std::size_t i = 0; i < ticks.size(); ++i)
    if (ticks[i] && ticks[i]->ActiveSelf() != (int(i) == pick)) ticks[i]->SetActive(int(i) == pick);
}

// ---------------------------------------------------------------------------------------------

void privacy::Start() {
  // The panel opens only while Policy is exactly 1. Agree stores 2, which keeps it closed from the
  // next Start on, but does not itself hide the open panel.
  priv_Policy->SetActive(PlayerPrefs::Get(keys::Policy) == 1);
}

void privacy::Agree() { PlayerPrefs::Set(keys::Policy, 2); }
void privacy::link() { links::Open(PrivacyPolicy); }
void privacy::Exit() { px::Application::Quit(); }

void privacy::Bind(px::BindTable& t) {
  t.Op("Agree", &privacy::Agree);
  t.Op("link", &privacy::link);
  t.Op("Exit", &privacy::Exit);
}

// ---------------------------------------------------------------------------------------------

void ModeSelecton::btnsimple() {
  // The mode name is written under its own key in addition to SaveMode, which is all the GameStart
  // mode buttons use. Both writes come before the scene change.
  PlayerPrefs::Set(keys::Mode, ModeName(Mode::Free));
  SaveMode(Mode::Free);
  px::SceneManager::LoadScene("LevelSelection");
}

void ModeSelecton::btnhelicopter() {
  PlayerPrefs::Set(keys::Mode, ModeName(Mode::helicopter));
  SaveMode(Mode::helicopter);
  px::SceneManager::LoadScene("LevelSelection");
}

void ModeSelecton::Bind(px::BindTable& t) {
  t.Op("btnsimple", &ModeSelecton::btnsimple);
  t.Op("btnhelicopter", &ModeSelecton::btnhelicopter);
}
