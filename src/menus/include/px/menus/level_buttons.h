// The level-selection screen's buttons: Levels shows one level (number, lock, stars, current
// mark) and starts it when pressed; WatchAdToUnlock offers, on the lowest locked level only, a
// rewarded ad that completes the current level. Both read their level number from the button
// object's name ("1", "2", ...) and the progress from LevelManger::ins.
#pragma once

#include <vector>

#include "px/component.h"
#include "px/game_object.h"
#include "px/ui.h"

class Levels : public px::Component {
 public:
  bool Unlock = false;                   // the level's unlock flag, taken at set-up
  px::Ref<px::Button> btn;               // not interactable in the template
  px::Ref<px::Text> LevelNo;             // its object hidden in the template
  std::vector<px::Ref<px::GameObject>> Stars;  // one shown per earned star
  px::Ref<px::GameObject> CurrentLevel;  // mark on the current level
  px::Ref<px::GameObject> LockIcon;      // shown in the template
  std::vector<int> shopLevels;           // levels of mode "Free" that the vehicle shop comes before

  void Start() override;
  void InitializeLevel();
  void InitializeIcons();
  void Play();

  static void Bind(px::BindTable& t);

 private:
  void SetUp(bool withIcon);
};

class WatchAdToUnlock : public px::Component {
 public:
  px::Ref<px::Button> btnWatchVideo;  // hidden in the template
  bool Unlock = false;

  void Start() override { InitWatchVideoBtn(); }
  void InitWatchVideoBtn();
  void CheckForWatchVideo();
  void AfterWatchVideo();

  static void Bind(px::BindTable& t);
};

// The button object's name as a level number; a name that is not one is a scene error.
int LevelNumberOf(const px::GameObject& button);
