// The daily-reward calendar: seven days of rising rewards, one claim per local calendar day.
// Claims are remembered in the preference store under "DailyRewardDay" (the calendar day last
// claimed, 1..7) and "DailyRewardDate" (the local date of that claim, as days since 1970-01-01).
// A missed day costs nothing: the next claim is simply the next day of the calendar, and after
// day 7 the calendar starts again at day 1. The game's claim handlers listen on onClaim and
// onDoubleClaim; both receive the day claimed (1-based). Implemented in src/kits.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "px/component.h"
#include "px/event.h"
#include "px/math.h"
#include "px/prefs.h"
#include "px/ui.h"

namespace px {

// Today's local calendar date, as days since 1970-01-01. Tests move the days with
// ScopedDayClock.
class DayClock {
 public:
  using Fn = std::function<int()>;
  static int Today();
  static int LocalToday();  // the real clock
  static Fn Install(Fn clock);  // null: the real clock; returns the one it replaces
};

class ScopedDayClock {
 public:
  explicit ScopedDayClock(DayClock::Fn clock) : previous_(DayClock::Install(std::move(clock))) {}
  ~ScopedDayClock() { DayClock::Install(std::move(previous_)); }
  ScopedDayClock(const ScopedDayClock&) = delete;
  ScopedDayClock& operator=(const ScopedDayClock&) = delete;

 private:
  DayClock::Fn previous_;
};

class DailyRewardCalendar : public Component {
 public:
  static constexpr int kDays = 7;
  // The calendar's own stored keys.
  static constexpr Pref<int> kDayKey{"DailyRewardDay"};    // the last day claimed, 0 none
  static constexpr Pref<int> kDateKey{"DailyRewardDate"};  // the day number it was claimed on

  std::vector<int> rewards = {250, 500, 1000, 1500, 2000, 2500, 3000};  // coins of days 1..7, shown on the tiles

  // One tile per day: its face (coloured by state), its caption, the mark shown once claimed
  // and the mark shown on today's tile while its reward waits.
  struct Tile {
    Ref<Image> face;
    Ref<Text> caption;
    Ref<GameObject> claimedMark;
    Ref<GameObject> todayMark;
  };
  std::vector<Tile> tiles;
  Ref<Button> claimButton;                 // pressable only while today's reward waits
  Ref<GameObject> hideWhenNothingDue;      // hidden at start when today is already claimed
  Color todayColor{0.98f, 0.66f, 0.12f, 1.f};
  Color claimedColor{0.55f, 0.75f, 0.5f, 1.f};
  Color waitingColor{0.99f, 0.96f, 0.88f, 1.f};

  EventOf<int> onClaim;        // the day claimed
  EventOf<int> onDoubleClaim;  // the day claimed twice over

  void Start() override;

  bool CanClaim() const;
  int TodaysDay() const;  // the day (1..7) a claim now gives, or the day claimed today
  int RewardOf(int day) const;  // 0 for a day the calendar does not have
  void Claim();        // bindable; nothing when today is claimed already
  void DoubleClaim();  // the game calls it once it has shown its ad
  void Refresh();      // tiles and claim button from the stored claims
  static void Bind(BindTable& t);

 private:
  bool MarkClaimed();
};

}  // namespace px
