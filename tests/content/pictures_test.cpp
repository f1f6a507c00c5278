// The menus' small pictures read as what they show.
#include <gtest/gtest.h>

#include "px/content/pictures.h"

namespace px::content {
namespace {

// Opaque runs down the picture's column `x` (pixels with some cover), top to bottom.
int RunsDown(const Texture& t, int x) {
  int runs = 0;
  bool in = false;
  for (int y = 0; y < t.Height(); ++y) {
    const bool cover = (t.Pixels()[std::size_t(y * t.Width() + x)] >> 24) > 127;
    if (cover && !in) ++runs;
    in = cover;
  }
  return runs;
}

double Cover(const Texture& t) {
  int n = 0;
  for (std::uint32_t p : t.Pixels()) n += (p >> 24) > 127;
  return double(n) / double(t.Pixels().size());
}

// The daily reward shows day 1 as one coin and the later days as piles: a coin seen edge-on
// alone is a sliver that reads as an outline, and coins melted into one blob cannot be counted.
TEST(Pictures, ACoinReadsAsACoinAndAPileShowsItsCoins) {
  const TexturePtr one = pictures::Draw(96, Color::White(), pictures::CoinStack(1));
  EXPECT_GT(Cover(*one), 0.3) << "the lone coin fills its tile like the balance's coin";
  for (int coins = 2; coins <= 4; ++coins) {
    const TexturePtr pile = pictures::Draw(96, Color::White(), pictures::CoinStack(coins));
    EXPECT_EQ(RunsDown(*pile, 48), coins) << coins << " coins piled, counted down the middle";
  }
}

}  // namespace
}  // namespace px::content
