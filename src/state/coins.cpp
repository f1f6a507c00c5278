#include "px/state/coins.h"

#include <cstdint>
#include <limits>

#include "px/prefs.h"
#include "px/state/global_value.h"

int Coins::Balance() { return px::PlayerPrefs::Get(keys::TotalScore); }

int Coins::Grant(int amount) {
  const std::int64_t sum = std::int64_t(Balance()) + amount;
  const std::int64_t lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
  const int balance = int(sum < lo ? lo : sum > hi ? hi : sum);
  px::PlayerPrefs::Set(keys::TotalScore, balance);
  return balance;
}

bool Coins::Spend(int price) {
  // A negative price would be a grant in disguise; nothing on sale costs less than nothing.
  const int balance = Balance();
  if (price < 0 || balance < price) return false;
  px::PlayerPrefs::Set(keys::TotalScore, balance - price);
  return true;
}
