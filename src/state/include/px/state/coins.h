// The coin balance "TotalScore" and the one rule every screen follows to change it: a grant or a
// spending is applied to the balance as stored at that moment, never to a copy read earlier, so
// coins earned on another screen in between are kept.
#pragma once

class Coins {
 public:
  static int Balance();             // "TotalScore"; 0 when absent
  static int Grant(int amount);     // adds to the stored balance, clamped to the int32 range; the new balance
  static bool Spend(int price);     // only when Balance() >= price; false and no change otherwise
};
