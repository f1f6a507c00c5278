// The automated player: plays through the input layer only, as a person would with the
// on-screen controls (it may read where the targets are). From the level selection it presses
// level N, starts the level from the hint window, rides or walks the animal to the truck, loads
// it, drives through the checkpoints, parks, and presses "next level" on the complete screen.
#pragma once

#include <string>

#include "px/component.h"
#include "px/content/autoplay_flight.h"
#include "px/math.h"
#include "px/ui.h"

class Levels;

namespace px::content {

// What the automated player reports when the program ends.
struct AutoPlayReport {
  enum class Result { Playing, Completed, Failed, TimedOut };
  Result result = Result::Playing;
  int level = 0;
  double gameSeconds = 0.0;  // scaled time since it took over
  long frames = 0;
  // "level 3: completed, 74 s, 4480 frames"
  std::string Summary() const;
};

// Lives on an object kept across scenes; decides each frame's input in its late step, so the
// input layer latches it at the start of the next frame.
class AutoPlayer final : public Component {
 public:
  using Result = AutoPlayReport::Result;
  AutoPlayer* Setup(int level, AutoPlayReport* report, double maxGameSeconds = 900.0) {
    level_ = level;
    report_ = report;
    maxSeconds_ = maxGameSeconds;
    if (report_) report_->level = level;
    return this;
  }
  // In the vehicle shop, first buy the next vehicle along when the balance covers it.
  AutoPlayer* Buying(bool on) {
    buy_ = on;
    return this;
  }
  // Makes the player on its own kept object.
  static AutoPlayer* Launch(int level, AutoPlayReport* report, std::string mode = "free");
  // "free" (simple mode) or "helicopter": the mode button it presses in the main menu.
  void SetMode(std::string mode) { mode_ = std::move(mode); }

  void LateUpdate() override;
  Result result() const { return result_; }
  double GameSeconds() const { return gameSeconds_; }
  long Frames() const { return frames_; }

 private:
  // `checked`: a press that changes nothing on screen ends the run (see PressChangedNothing).
  void Click(Button& button, bool checked = true);
  bool PressButtonWithOperation(const char* op);
  void OnLevelSelection();
  // Menus (autoplay_menus.cpp): agrees to the consent panel, claims the daily reward, presses
  // the mode button.
  void OnMainMenu();
  bool PressNamed(std::string_view name);
  // A press that changed nothing on screen ends the run at once (it would change nothing again):
  // true when it did.
  bool PressChangedNothing();
  std::uint64_t ScreenSignature() const;
  void OnLevel();
  void OnShop();  // autoplay_shop.cpp
  // autoplay_tutorial.cpp: the zone the tutorial's current step asks the animal to reach, if
  // any; the inputs its step waits for; whether a fence to jump lies just ahead.
  GameObject* TutorialZone() const;
  void DoWhatTheTutorialAsks();
  bool FenceAhead(const GameObject& animal) const;
  void Steer(const Vector3& from, const Vector3& forward, const Vector3& target, bool animal);
  void Finish(Result r);
  // The ads (autoplay_ads.cpp): closes a full-screen card; presses a locked level's rewarded-ad
  // unlock. Each returns whether it took this frame.
  bool HandleAdCard();
  bool UnlockWithAd(Levels& entry);
  void ReleaseControls();

  int level_ = 0;
  double maxSeconds_ = 900.0;
  AutoPlayReport* report_ = nullptr;
  Result result_ = Result::Playing;
  double gameSeconds_ = 0.0;
  long frames_ = 0;
  // A click in progress: pressed on one frame, released on the next.
  int clickPhase_ = 0;
  Vector2 clickAt_{0.f};
  int cooldown_ = 0;
  int sceneFrames_ = 0;
  int dragPhase_ = 0;
  Vector2 dragFrom_{0.f}, dragTo_{0.f};
  bool pressedNext_ = false;
  std::uint64_t levelController_ = 0;  // the level whose next control was pressed
  // Stuck detection while moving.
  Vector3 lastPosition_{0.f};
  float stuckSeconds_ = 0.f;
  float reverseSeconds_ = 0.f;
  float jumpSeconds_ = 0.f;
  int quitIn_ = -1;
  // The vehicle shop: which visit, how far through it.
  bool buy_ = false;
  std::uint64_t shopVisit_ = 0;
  int shopStep_ = 0;
  int shopFrames_ = 0;
  int adPresses_ = 0;
  int adWaitFrames_ = 0;
  int tutorialPulse_ = 0;
  AutoFlight flight_;
  std::string mode_ = "free";
  std::string lastScene_;
  std::string pressed_;  // the control of the press being checked
  std::uint64_t pressSignature_ = 0;
  bool checkPress_ = false;
};

}  // namespace px::content
