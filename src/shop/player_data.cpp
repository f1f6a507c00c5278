/*
 * Keeps a coin count in static memory, with sums held at the limits of int; only Unlock writes to
 * the preferences.
 */
#include "px/shop/player_data.h"

#include <cstdint>
#include <limits>

#include "px/log.h"
#include "px/state/global_value.h"
#include "px/prefs.h"

namespace {
// Sums stay within the int32 range instead of wrapping.
int Clamped(std::int64_t v) {
  // Callers widen to 64 bits before adding, so 2147483647 + 1 arrives here intact and returns as
  // 2147483647.
  const std::int64_t lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
  return int(v < lo ? lo : v > hi ? hi : v);
}
}  // namespace

void PlayerData::ClearData() {
  currency = startingCurrency;
  px::Log::Info("Player data has been reset.");
}

void PlayerData::SaveCurrency() {}

void PlayerData::AddCurrency(int amount) { currency = Clamped(std::int64_t(currency) + amount); }

void PlayerData::DeductCurrency(int amount) {
  // Asks for one coin, not for the whole amount: 5 less 8 leaves -3.
  if (currency >= 1) currency = Clamped(std::int64_t(currency) - amount);
}

void PlayerData::LoadCurrency() { px::Log::Info("load currency"); }

void PlayerData::Unlock(std::string_view name) { px::PlayerPrefs::Set(keys::Lock(name), 1); }

int PlayerData::GetCurrency() { return currency; }
