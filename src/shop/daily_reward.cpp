/*
 * Turns the calendar's claim events into coins and a message on the reward panel. Start subscribes
 * OnClaim and OnDoubleClaim; for a valid day both show the reward, note it in lastReward and pay
 * through TopUpTo, which the doubler's button calls later too. Because granted_ remembers what has
 * been paid, these paths can follow one another without paying the same coins twice.
 */
#include "px/shop/daily_reward.h"

#include "px/ads.h"
#include "px/state/coins.h"

std::string DailyRewardScreen::Message(int coins) { return "Congratulations! You got " + std::to_string(coins) + " coins"; }

void DailyRewardScreen::Start() {
  baseBalance = Coins::Balance();
  calendar->onClaim.AddListener([this](int day) { OnClaim(day); }, this);
  calendar->onDoubleClaim.AddListener([this](int day) { OnDoubleClaim(day); }, this);
}

void DailyRewardScreen::ShowReward(int day, int coins, bool known) {
  if (rewardPanel) rewardPanel->SetActive(true);
  // Days count from 1 and pictures from 0, so day 1 takes entry 0; a day with no entry leaves the
  // previous picture.
  if (rewardPicture && day >= 1 && day <= int(dayPictures.size())) rewardPicture->sprite = dayPictures[std::size_t(day - 1)];
  if (!rewardText) return;
  if (known) rewardText->SetText(Message(coins));
  else rewardText->SetText("Congratulations! You've go" + std::to_string(coins) + " Coins");
}

// Pays only the difference: after a claim of 100, TopUpTo(200) grants 100 and a repeated
// TopUpTo(200) nothing. A smaller total takes nothing back.
void DailyRewardScreen::TopUpTo(int total) {
  if (total > granted_) {
    Coins::Grant(total - granted_);
    granted_ = total;
  }
}

void DailyRewardScreen::OnClaim(int day) {
  if (day < 1 || day > px::DailyRewardCalendar::kDays) {
    ShowReward(day, calendar ? calendar->RewardOf(day) : 0, false);
    return;
  }
  const int n = calendar->RewardOf(day);
  ShowReward(day, n, true);
  lastReward = n;
  TopUpTo(n);
}

void DailyRewardScreen::OnDoubleClaim(int day) {
  if (day < 1 || day > px::DailyRewardCalendar::kDays) {
    ShowReward(day, calendar ? calendar->RewardOf(day) : 0, false);
    return;
  }
  const int n = calendar->RewardOf(day);
  ShowReward(day, 2 * n, true);
  // Keeps the single reward, not the doubled one, since the doubler multiplies lastReward by 2
  // itself.
  lastReward = n;
  TopUpTo(2 * n);
  if (doubleButton) doubleButton->SetActive(false);
}

void DailyRewardScreen::DoubleRewardButton() {
  if (!calendar->CanClaim()) return;
  px::Ads::GrantAndShowRewarded([this] { calendar->DoubleClaim(); });
}

void DailyRewardScreen::DoubleLastReward() {
  // Before any claim both amounts are 0, so this test ends the call then as well as after a
  // doubling.
  if (!doubler || !doubler->btn || granted_ >= 2 * lastReward) return;
  if (!px::Ads::GrantAndShowRewarded([this] { doubler->btn->onClick.Invoke(); })) return;
  if (doubleButton) doubleButton->SetActive(false);
}

void DailyRewardScreen::Bind(px::BindTable& t) {
  t.Op("OnClaim", &DailyRewardScreen::OnClaim);
  t.Op("OnDoubleClaim", &DailyRewardScreen::OnDoubleClaim);
  t.Op("DoubleRewardButton", &DailyRewardScreen::DoubleRewardButton);
  t.Op("DoubleLastReward", &DailyRewardScreen::DoubleLastReward);
}

void DailyRewardDoubleReward::Start() {
  btn->onClick.AddListener([this] { DoulbeReward(); }, this);
  m_TotalCash = Coins::Balance();
}

void DailyRewardDoubleReward::DoulbeReward() {
  // Ends at the balance before the claim + 2 x the reward, whatever was granted in between
  // elsewhere staying on top.
  if (screen) {
    screen->TopUpTo(2 * screen->lastReward);
    if (screen->rewardText && screen->lastReward > 0) screen->rewardText->SetText(DailyRewardScreen::Message(2 * screen->lastReward));
  }
  btn->gameObject().SetActive(false);
}

void DailyRewardDoubleReward::Bind(px::BindTable& t) { t.Op("DoulbeReward", &DailyRewardDoubleReward::DoulbeReward); }
