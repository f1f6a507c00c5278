// Small flat pictures for menus, drawn from a coverage test in -1..1 coordinates: the steering
// styles, coins and coin stacks, a gear, a tick.
#pragma once

#include <functional>

#include "px/math.h"
#include "px/texture.h"

namespace px::content::pictures {

using Shape = std::function<bool(float x, float y)>;  // y up
// `size` square, 4x supersampled so edges are smooth.
TexturePtr Draw(int size, const Color& color, const Shape& inside);

bool Arrows(float x, float y);  // steering by buttons: two arrows pointing out
bool Wheel(float x, float y);   // steering wheel
bool Tilt(float x, float y);    // a leaning phone
bool Gear(float x, float y);
bool Tick(float x, float y);
bool Coin(float x, float y);    // a coin with a rim
bool Star(float x, float y);    // five points
// A pile of `coins` coins (1..7), higher for more; a single coin face-on.
Shape CoinStack(int coins);

}  // namespace px::content::pictures
