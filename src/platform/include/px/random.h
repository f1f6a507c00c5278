// The game's one random generator, seedable (--seed N) so a run can be repeated exactly.
#pragma once

#include <cstdint>

namespace px {

class Random {
 public:
  static void InitState(std::uint64_t seed);
  static int Range(int minInclusive, int maxExclusive);          // max excluded; empty -> min
  static float Range(float minInclusive, float maxInclusive);   // both ends included
  static float Value();                                         // 0..1, both included
};

}  // namespace px
