// The level clock and the end of a level: the countdown and its text, the complete and failed
// sequences with the score and coins they award, the end screens' actions, pause and resume,
// the rate panel and the put-back button. Uses the preference store, the ad mediation, the
// progress manager and the checkpoint course.
#include <cmath>
#include <limits>
#include <string>

#include "px/ads.h"
#include "px/state/global_value.h"
#include "px/state/mode.h"
#include "px/application.h"
#include "px/audio.h"
#include "px/level/checkpoint.h"
#include "px/level/gameplay.h"
#include "px/level/level_handler.h"
#include "px/log.h"
#include "px/physics.h"
#include "px/prefs.h"
#include "px/scene.h"
#include "px/services/analytics_manager.h"
#include "px/state/coins.h"
#include "px/state/level_manger.h"
#include "px/time.h"


namespace {

// Whole units of a clock reading; the clock is never negative when it is drawn, and a huge
// reading is capped rather than wrapped.
unsigned WholeUnits(float value) {
  if (!(value > 0.f)) return 0u;
  const float capped = std::fmin(value, static_cast<float>(std::numeric_limits<unsigned>::max() / 2));
  return static_cast<unsigned>(capped);
}

// The sound switch of the settings screen, as a level start applies it.
void ApplySoundSetting() {
  const int volum = px::PlayerPrefs::Get(keys::volum);
  if (volum == 1) px::AudioListener::SetVolume(1.f);
  if (volum == 0) px::AudioListener::SetVolume(0.f);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The clock

void GamePlay::UpdateClock() {
  if (!clock.showTimeForLevel) return;
  if (clock.interval < 0.f) {
    // Time is up: the vehicle stops dead where it is, then the failed screen follows.
    clock.interval = 0.f;
    outcome.failReason = "Time is up";
    if (auto* body = Entry(players.PlayerVehicle, players.vehicleIndex, "PlayerVehicle").GetComponent<px::Rigidbody>())
      body->constraints = px::RigidbodyConstraints::FreezeAll;
    LevelFail(true);
  }
  // Held while the hint is up; counts only on frames it is redrawn.
  if (clock.interval > 0.f && !clock.time_Check) clock.timeText->SetText(clock.convertToHHMMSS(clock.interval));
}

std::string GamePlay::Clock::convertToHHMMSS(float seconds) {
  interval -= px::Time::DeltaTime();
  sec = std::floor(interval);

  // The reading shown is the one from before this frame's count.
  const float shown = seconds > 0.f ? seconds : 0.f;
  const unsigned h = WholeUnits(std::floor(shown / 3600.f));
  const unsigned m = WholeUnits(std::floor(std::fmod(shown, 3600.f) / 60.f));
  const float x = std::fmod(shown, 60.f);

  std::string text;
  if (h != 0) text += doubleDigitFormat(h) + ":";  // hours only from one hour up
  text += m > 0 ? doubleDigitFormat(m) : "00";
  text += x > 0.f ? ":" + doubleDigitFormat(WholeUnits(x)) : ":00";
  return text;
}

std::string GamePlay::Clock::doubleDigitFormat(unsigned value) const {
  return value <= 9 ? "0" + std::to_string(value) : std::to_string(value);
}

// ---------------------------------------------------------------------------------------------
// Level complete

namespace {
// The level's reward lands on the balance as stored now, so coins earned elsewhere meanwhile are
// kept; only what the level has not given yet is added, so a repeat never adds twice and the
// double reward ends at the start balance + 2 x the score.
void GrantUpTo(GamePlay& gp, int total) {
  if (total <= gp.outcome.grantedCoins) return;
  Coins::Grant(total - gp.outcome.grantedCoins);
  gp.outcome.grantedCoins = total;
}
}  // namespace

void GamePlay::LevelUpFunc() {
  // A completion after the failed screen shows nothing, but is still reported.
  if (!panels.levelFailCanvas->gameObject().ActiveSelf()) {
    outcome.isLevelUp = true;
    StartCoroutine(ILevelUp());
  }
  // Reported once per level play, however often the goal calls.
  if (completionReported_) return;
  completionReported_ = true;
  AnalyticsManager::Ins()->LogLevelComplete("LevelNo" + std::to_string(table.indexLevel));
}

px::Routine GamePlay::ILevelUp() {
  TellAds("level end", false);
  panels.BannerAd->SetActive(false);
  co_await px::WaitSeconds{1.f};
  clock.time_Check = true;
  ActivatePanelsAndControlls(false);
  StartCoroutine(LevelScoreSeting());
  Entry(players.PlayerVehicle, players.vehicleIndex, "PlayerVehicle").SetActive(false);
}

px::Routine GamePlay::LevelScoreSeting() {
  panels.levelUpCanvas->gameObject().SetActive(true);
  outcome.isLevelUp = false;
  outcome.lavelUpScore->SetText(std::to_string(outcome.levelScore));
  // The coins first, in memory: recording the level saves its progress and the preferences
  // together, so a crash on the complete screen keeps the whole win or none of it.
  GrantUpTo(*this, outcome.levelScore + 130);
  RecordLevelWon(px::PlayerPrefs::Get(keys::Complete));
  co_return;
}

// ---------------------------------------------------------------------------------------------
// Level failed

void GamePlay::LevelFail(bool level) {
  StartCoroutine(ILevelFail(level));
  AnalyticsManager::Ins()->LogLevelFail(table.indexLevel);
}

px::Routine GamePlay::ILevelFail(bool level) {
  TellAds("level end", false);
  panels.BannerAd->SetActive(false);
  co_await px::WaitSeconds{0.5f};
  ActivatePanelsAndControlls(false);
  clock.showTimeForLevel = false;
  outcome.levelFail = true;
  co_await px::WaitSeconds{0.5f};
  panels.levelFailCanvas->gameObject().SetActive(level);
  outcome.levelFailScore->SetText("0");
  if (outcome.levelFailReason) outcome.levelFailReason->SetText(outcome.failReason.empty() ? std::string("Try again!") : outcome.failReason);
  Entry(players.PlayerVehicle, players.vehicleIndex, "PlayerVehicle").SetActive(false);
  co_await px::WaitSeconds{1.5f};
}

// ---------------------------------------------------------------------------------------------
// Double reward

void GamePlay::WatchVideoCoins() {
  px::Ads::GrantAndShowRewarded([this] { DoubleReward(); });
}

void GamePlay::DoubleReward() {
  const int doubled = 2 * outcome.levelScore;  // the fixed 130 is not doubled
  outcome.lavelUpScore->SetText(std::to_string(doubled));
  GrantUpTo(*this, doubled);
}

// ---------------------------------------------------------------------------------------------
// Leaving the level

void GamePlay::NextLevel() {
  px::PlayerPrefs::Set(keys::Complete, px::PlayerPrefs::Get(keys::Complete) + 1);
  RecordLevelWon(px::PlayerPrefs::Get(keys::Complete) - 1);  // already done when the screen showed

  // The next level of the same mode: the next flight after a helicopter level.
  const bool flight = SavedMode() == Mode::helicopter;
  const int next = flight ? table.indexLevel - table.helicopterSlotOffset + 1 : table.indexLevel + 2;
  table.indexLevel += 2;
  if (next > (flight ? table.helicopterLevelCount : table.simpleLevelCount)) {
    px::SceneManager::LoadScene(1);  // the main menu
  } else {
    px::PlayerPrefs::Set(keys::CurrentLevel, next);
    px::SceneManager::LoadScene(px::SceneManager::ActiveSceneIndex());
  }
}

void GamePlay::RecordLevelWon(int level) {
  if (levelRecorded_) return;
  levelRecorded_ = true;
  if (LevelManger::ins)
    LevelManger::ins->RecordWonLevel(level, 3);
  else  // started without the selection screen: play on, with nothing recorded
    px::Log::Error("no progress manager, level {} is not recorded", table.indexLevel + 1);
}

void GamePlay::Restart() {
  px::SceneManager::LoadScene(px::SceneManager::ActiveSceneName());
  px::Time::SetTimeScale(1.f);
}

void GamePlay::LoadScene(std::string sceneName) { px::SceneManager::LoadScene(sceneName); }

// ---------------------------------------------------------------------------------------------
// Pause and resume

void GamePlay::Pause() {
  TellAds("pause", false);
  px::Ads::ShowMediumRectangle(px::AdPosition::BottomLeft);
  // Waiting at its start panel (which holds the truck too), the level goes back to it on resuming.
  if (panels.HintWindow->ActiveSelf() && !controls.CanDrive) hintHiddenByPause_ = true;
  controls.CanDrive = false;
  panels.HintWindow->SetActive(false);
  px::Time::SetTimeScale(0.f);
  px::AudioListener::SetVolume(0.f);
}

void GamePlay::Resume() {
  px::Time::SetTimeScale(1.f);
  px::Ads::HideMediumRectangle();
  TellAds("level", !clock.time_Check && !outcome.levelFail);  // back to the level, in play once started
  controls.CanDrive = true;
  panels.pauseCanvas->gameObject().SetActive(false);
  ApplySoundSetting();
  if (hintHiddenByPause_) {
    hintHiddenByPause_ = false;
    panels.HintWindow->SetActive(true);
    controls.CanDrive = false;
  }
}

void GamePlay::OnDestroy() { px::Ads::HideMediumRectangle(); }

void GamePlay::TellAds(const char* place, bool inPlay) const {
  const int level = table.indexLevel >= 20 ? table.indexLevel - 19 : table.indexLevel + 1;  // as numbered on screen
  px::Ads::SetPlace({place, level, inPlay});
}

// ---------------------------------------------------------------------------------------------
// Rate panel

void GamePlay::AfterRateCanvas() {
  if (outcome.isLevelUp) StartCoroutine(LevelScoreSeting());
}

void GamePlay::RateNow() {
  StartCoroutine(LevelScoreSeting());
  panels.RatePanel->gameObject().SetActive(false);
}

void GamePlay::RateLatter() { RateNow(); }

void GamePlay::Rate() { links::Open(panels.storePageLink); }

// ---------------------------------------------------------------------------------------------
// Put back on the course

void GamePlay::reinstentiate() {
  if (LevelHandler* course = LevelHandler::ins.Get()) {
    const int passed = course->currentCheckPoint;
    if (passed > 0 && passed <= static_cast<int>(course->checkpoints.size())) {
      px::Transform& gate = course->checkpoints[static_cast<std::size_t>(passed - 1)]->transform();
      px::Transform& vehicle = Entry(players.PlayerVehicle, players.vehicleIndex, "PlayerVehicle").transform();
      vehicle.SetPosition(gate.Position() + px::vec::Up * 2.5f);  // dropped just above the last gate
    }
  }
  controls.ReInstentiateBtn->interactable = false;
  Invoke("delayinReinstentiateBtn", 1.f);  // one put-back a second
}

void GamePlay::delayinReinstentiateBtn() { controls.ReInstentiateBtn->interactable = true; }

void GamePlay::NativeDestroy() {}
