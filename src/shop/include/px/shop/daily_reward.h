// The game's side of the daily-reward calendar: what a claim gives (the coins of the day and the
// message on the reward panel), the double claim behind a rewarded ad, and
// DailyRewardDoubleReward, the button that doubles the reward just claimed.
//
// Coins follow the balance rule of Coins: each grant lands on the balance as stored at that
// moment. A double claim, or doubling after a single claim, still ends at the balance before
// the claim + 2 x the day's reward: the screen grants only what the claim has not given yet.
#pragma once

#include <string>
#include <vector>

#include "px/binding.h"
#include "px/game_object.h"
#include "px/kits/daily_reward.h"
#include "px/texture.h"
#include "px/ui.h"

class DailyRewardDoubleReward;

class DailyRewardScreen : public px::Component {
 public:
  px::Ref<px::DailyRewardCalendar> calendar;
  px::Ref<px::GameObject> rewardPanel;       // shown with the reward of a claim
  px::Ref<px::Image> rewardPicture;          // the day's picture on the panel
  std::vector<px::TexturePtr> dayPictures;   // one per day, 1..7
  px::Ref<px::Text> rewardText;

  // After a single claim the reward panel offers to double it behind a rewarded ad, through
  // the doubler's own button.
  px::Ref<DailyRewardDoubleReward> doubler;
  px::Ref<px::GameObject> doubleButton;  // that offer; it goes once the reward is doubled

  int baseBalance = 0;  // "TotalScore" when the screen started
  int lastReward = 0;   // N of the day last claimed

  void Start() override;
  void OnClaim(int day);
  void OnDoubleClaim(int day);
  // The double-reward button: with a rewarded ad on hand, the double claim is made first and
  // then the ad shown; with none, nothing happens.
  void DoubleRewardButton();
  void DoubleLastReward();
  // Coins of today's claim so far; TopUpTo grants what is missing to reach `total`.
  int Granted() const { return granted_; }
  void TopUpTo(int total);
  static void Bind(px::BindTable& t);

  static std::string Message(int coins);

 private:
  void ShowReward(int day, int coins, bool known);
  int granted_ = 0;
};

// Doubles the reward just claimed when its button is pressed; shows no ad of its own.
class DailyRewardDoubleReward : public px::Component {
 public:
  px::Ref<px::Button> btn;
  px::Ref<DailyRewardScreen> screen;  // where the last reward is kept
  int m_TotalCash = 0;                // "TotalScore" when the scene started

  void Start() override;
  void DoulbeReward();
  static void Bind(px::BindTable& t);
};
