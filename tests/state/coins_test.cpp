// The coin balance: grants and spendings land on the balance as stored when they are made.
#include "px/state/coins.h"

#include <gtest/gtest.h>

#include <limits>

#include "px/prefs.h"
#include "px/test/test_world.h"

namespace {

using px::PlayerPrefs;

TEST(Coins, GrantsAddToTheStoredBalanceAndStayInRange) {
  px::test::TestWorld world;
  constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
  struct Case {
    bool stored;
    int start, amount, result;
  };
  // The sums stop at the ends of int: kMax - 10 plus 500 gives kMax, and kMin + 10 less 500 gives
  // kMin. A negative grant takes coins away, 100 to 70.
  for (const Case& c : {Case{false, 0, 250, 250}, Case{true, 700, 1000, 1700}, Case{true, kMax - 10, 500, kMax},
                        Case{true, kMin + 10, -500, kMin}, Case{true, 100, -30, 70}}) {
    // A missing key counts as 0, so the first grant of 250 gives 250.
    if (c.stored) PlayerPrefs::SetInt("TotalScore", c.start);
    else PlayerPrefs::DeleteKey("TotalScore");
    EXPECT_EQ(Coins::Grant(c.amount), c.result) << c.start << " + " << c.amount;
    EXPECT_EQ(PlayerPrefs::GetInt("TotalScore"), c.result);
    EXPECT_EQ(Coins::Balance(), c.result);
  }
}

TEST(Coins, TwoScreensGrantingInTurnKeepBoth) {
  px::test::TestWorld world;
  PlayerPrefs::SetInt("TotalScore", 100);
  Coins::Grant(500);                      // the menu's coin video
  PlayerPrefs::SetInt("TotalScore", PlayerPrefs::GetInt("TotalScore") + 250);  // another screen's own write
  // 100 + 500 + 250 + 1000 = 1850. A balance cached at the first grant would lose the 250.
  EXPECT_EQ(Coins::Grant(1000), 1850);    // the shop's ad reward sees both
}

TEST(Coins, SpendingNeedsTheWholePrice) {
  px::test::TestWorld world;
  struct Case {
    int balance, price;
    bool spent;
    int after;
  };
  // A negative price is refused, as 50 less -100 would pay out 100 coins. At the lowest int,
  // subtracting even 1 would overflow, so the refusal has to come first.
  for (const Case& c : {Case{1000, 1000, true, 0}, Case{1000, 999, true, 1}, Case{999, 1000, false, 999},
                        Case{0, 0, true, 0}, Case{50, -100, false, 50},
                        Case{std::numeric_limits<int>::min(), 1, false, std::numeric_limits<int>::min()}}) {
    PlayerPrefs::SetInt("TotalScore", c.balance);
    EXPECT_EQ(Coins::Spend(c.price), c.spent) << c.balance << " - " << c.price;
    EXPECT_EQ(Coins::Balance(), c.after);
  }
}

}  // namespace
