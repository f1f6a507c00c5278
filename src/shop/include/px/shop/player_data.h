// PlayerData: a coin counter in memory only (0 at every start of the program) that never meets
// the balance "TotalScore". No screen counts on it any more: the showroom buys with the one
// balance every screen shares (px/state/coins.h), which outlives the program.
#pragma once

#include <string_view>

class PlayerData {
 public:
  static inline int startingCurrency = 0;  // what ClearData restores; nothing assigns it
  static inline int currency = 0;          // the showroom balance

  static void ClearData();
  static void SaveCurrency();
  static void AddCurrency(int amount);
  static void DeductCurrency(int amount);  // only while currency >= 1; may go below 0
  static void LoadCurrency();
  static void Unlock(std::string_view name);  // lock key `name` := 1 (owned)
  static int GetCurrency();
};
