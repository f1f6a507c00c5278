// The showroom's coin counter: memory only, apart from the main balance.
#include "px/shop/player_data.h"

#include <gtest/gtest.h>

#include "px/prefs.h"
#include "px/test/test_world.h"

namespace {

// The test on the balance comes before the subtraction and ignores the amount: 100 less 300 gives
// -200, while 0 less 300 stays 0 and -5 less 1 stays -5.
TEST(PlayerData, DeductsOnlyFromAPositiveBalanceAndMayGoBelowZero) {
  px::test::TestWorld world;
  struct Case {
    int start, amount, after;
  };
  for (const Case& c : {Case{100, 300, -200}, Case{0, 300, 0}, Case{-5, 1, -5}, Case{1, 1, 0}}) {
    PlayerData::currency = c.start;
    PlayerData::DeductCurrency(c.amount);
    EXPECT_EQ(PlayerData::GetCurrency(), c.after) << c.start << " - " << c.amount;
  }
}

TEST(PlayerData, AddsClearsAndUnlocksWithoutTouchingTheMainBalance) {
  px::test::TestWorld world;
  // The main balance is stored under TotalScore; it has to read 4000 again at the end, whatever is
  // done to the coins held in memory.
  px::PlayerPrefs::SetInt("TotalScore", 4000);
  PlayerData::currency = 0;
  PlayerData::AddCurrency(100);
  PlayerData::AddCurrency(100);
  EXPECT_EQ(PlayerData::GetCurrency(), 200);
  PlayerData::Unlock("Truck_Red");
  EXPECT_EQ(px::PlayerPrefs::GetInt("Truck_Red"), 1);
  PlayerData::ClearData();
  EXPECT_EQ(PlayerData::GetCurrency(), 0);
  EXPECT_TRUE(world.log().Contains("Player data has been reset."));
  EXPECT_EQ(px::PlayerPrefs::GetInt("TotalScore"), 4000);
}

}  // namespace
