// The daily-reward calendar and the local calendar clock.
#include "px/kits/daily_reward.h"

#include <chrono>
#include <ctime>

#include "px/game_object.h"
#include "px/prefs.h"

namespace px {
namespace {
DayClock::Fn& ClockSlot() {
  static DayClock::Fn clock;
  return clock;
}
}  // namespace

int DayClock::LocalToday() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  using namespace std::chrono;
  const year_month_day date{year{local.tm_year + 1900}, month{unsigned(local.tm_mon + 1)}, day{unsigned(local.tm_mday)}};
  return int(sys_days(date).time_since_epoch().count());
}

int DayClock::Today() { return ClockSlot() ? ClockSlot()() : LocalToday(); }

DayClock::Fn DayClock::Install(Fn clock) { return std::exchange(ClockSlot(), std::move(clock)); }

// A date earlier than the last claim (the clock was set back) waits until the clock passes the
// claim again, so turning the clock back and forth gives no extra claims.
bool DailyRewardCalendar::CanClaim() const {
  if (!PlayerPrefs::Has(kDateKey)) return true;
  return DayClock::Today() > PlayerPrefs::Get(kDateKey);
}

int DailyRewardCalendar::TodaysDay() const {
  int last = PlayerPrefs::Get(kDayKey);
  if (last < 1 || last > kDays) last = 0;  // never claimed, or a value no calendar wrote
  if (!CanClaim() && last >= 1) return last;
  return last % kDays + 1;
}

int DailyRewardCalendar::RewardOf(int day) const {
  return day >= 1 && day <= int(rewards.size()) ? rewards[std::size_t(day - 1)] : 0;
}

void DailyRewardCalendar::Start() {
  Refresh();
  if (hideWhenNothingDue && !CanClaim()) hideWhenNothingDue->SetActive(false);
}

bool DailyRewardCalendar::MarkClaimed() {
  if (!CanClaim()) return false;
  const int day = TodaysDay();
  PlayerPrefs::Set(kDayKey, day);
  PlayerPrefs::Set(kDateKey, DayClock::Today());
  Refresh();
  return true;
}

void DailyRewardCalendar::Claim() {
  const int day = TodaysDay();
  if (MarkClaimed()) onClaim.Invoke(day);
}

void DailyRewardCalendar::DoubleClaim() {
  const int day = TodaysDay();
  if (MarkClaimed()) onDoubleClaim.Invoke(day);
}

void DailyRewardCalendar::Refresh() {
  const bool open = CanClaim();
  const int today = TodaysDay();
  for (std::size_t i = 0; i < tiles.size(); ++i) {
    const int day = int(i) + 1;
    // Days before today's in this week are claimed; today's is claimed once taken.
    const bool claimed = day < today || (day == today && !open);
    const Tile& t = tiles[i];
    if (t.face) t.face->color = day == today ? todayColor : claimed ? claimedColor : waitingColor;
    if (t.claimedMark) t.claimedMark->SetActive(claimed);
    if (t.todayMark) t.todayMark->SetActive(day == today && open);
    if (t.caption) t.caption->SetText(std::to_string(RewardOf(day)));
  }
  if (claimButton) claimButton->interactable = open;
}

void DailyRewardCalendar::Bind(BindTable& t) {
  t.Op("Claim", &DailyRewardCalendar::Claim);
  t.Op("DoubleClaim", &DailyRewardCalendar::DoubleClaim);
}

}  // namespace px
