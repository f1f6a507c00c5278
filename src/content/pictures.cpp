#include "px/content/pictures.h"

#include <algorithm>
#include <cmath>

namespace px::content::pictures {

TexturePtr Draw(int size, const Color& color, const Shape& inside) {
  const std::uint32_t rgba = PackRGBA(color.r, color.g, color.b, color.a);
  auto tex = Texture::Painted(size, size, 0u, [size, rgba, inside](Texture& t) {
    std::uint32_t* row = t.Pixels().data();
    for (int y = 0; y < size; ++y, row += size)
      for (int x = 0; x < size; ++x) {
        int hits = 0;
        for (int s = 0; s < 4; ++s) {
          const float u = ((float(x) + 0.25f + 0.5f * float(s % 2)) / float(size)) * 2.f - 1.f;
          const float v = 1.f - ((float(y) + 0.25f + 0.5f * float(s / 2)) / float(size)) * 2.f;
          hits += inside(u, v) ? 1 : 0;
        }
        if (hits) row[x] = (rgba & 0x00ffffffu) | (std::uint32_t(((rgba >> 24) * unsigned(hits)) / 4) << 24);
      }
  });
  tex->smooth = true;
  tex->repeat = false;
  return tex;
}

bool Arrows(float x, float y) {
  const float ax = std::fabs(x);
  return ax > 0.15f && ax < 0.9f && std::fabs(y) < (0.9f - ax) * 0.9f;
}

bool Wheel(float x, float y) {
  const float r = std::sqrt(x * x + y * y);
  const bool rim = r > 0.68f && r < 0.88f;
  const bool hub = r < 0.2f;
  const bool spokes = r < 0.7f && ((std::fabs(y) < 0.09f) || (y < 0.f && std::fabs(x) < 0.09f));
  return rim || hub || spokes;
}

bool Tilt(float x, float y) {
  const float c = std::cos(0.44f), s = std::sin(0.44f);
  const float u = c * x + s * y, v = -s * x + c * y;
  // An outline: the outer rectangle minus a smaller one inside it.
  const bool phone = std::fabs(u) < 0.32f && std::fabs(v + 0.1f) < 0.62f && !(std::fabs(u) < 0.22f && std::fabs(v + 0.1f) < 0.48f);
  const float r = std::sqrt(x * x + (y + 0.2f) * (y + 0.2f));
  const bool arc = r > 0.8f && r < 0.92f && y > 0.35f;
  return phone || arc;
}

bool Gear(float x, float y) {
  const float r = std::sqrt(x * x + y * y);
  const float a = std::atan2(y, x);
  // The cosine peaks eight times per turn, giving eight teeth.
  const bool tooth = std::cos(a * 8.f) > 0.3f;
  const float outer = tooth ? 0.92f : 0.72f;
  return r < outer && r > 0.3f;
}

bool Tick(float x, float y) {
  // Two strokes: down-right from the left, then up-right.
  auto near = [](float px_, float py, float ax, float ay, float bx, float by) {
    const float dx = bx - ax, dy = by - ay;
    const float t = std::clamp(((px_ - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy), 0.f, 1.f);
    const float ex = ax + t * dx - px_, ey = ay + t * dy - py;
    return ex * ex + ey * ey < 0.16f * 0.16f;
  };
  return near(x, y, -0.7f, 0.05f, -0.2f, -0.5f) || near(x, y, -0.2f, -0.5f, 0.75f, 0.6f);
}

bool Coin(float x, float y) {
  const float r = std::sqrt(x * x + y * y);
  return r < 0.95f && !(r > 0.68f && r < 0.78f);
}

bool Star(float x, float y) {
  // Inside when the radius is below the outline at this angle: 1 at a tip, 0 between tips.
  const float r = std::sqrt(x * x + y * y);
  const float sector = 2.f * mathf::Pi / 5.f;
  float t = std::fmod(std::atan2(x, y) + 2.f * mathf::Pi, sector) / sector;
  t = std::fabs(t - 0.5f) * 2.f;
  return r < 0.42f + 0.53f * t * t;
}

Shape CoinStack(int coins) {
  coins = std::clamp(coins, 1, 7);
  // One coin stands face-on with its rim, as the balance shows it: seen edge-on it would be a
  // thin sliver that reads as an outline.
  if (coins == 1) return [](float x, float y) { return Coin(x / 0.8f, (y + 0.1f) / 0.8f); };
  return [coins](float x, float y) {
    // Flat coins seen a little from above, piled up from a base that keeps the tallest pile in
    // the middle of the picture; a second pile in front of the first from five coins up. Each
    // coin hides the one below it but for a thin gap round its edge, so the coins stay apart.
    constexpr float kHalfHeight = 0.22f, kStep = 0.26f;
    const float base = -0.5f * float(std::min(coins, 4) - 1) * kStep;
    for (int i = coins - 1; i >= 0; --i) {
      const bool second = i >= 4;
      const int level = second ? i - 4 : i;
      const float cx = second ? 0.34f : (coins > 4 ? -0.3f : 0.f);
      const float cy = base + float(level) * kStep - (second ? 0.12f : 0.f);  // nearer, lower
      const float dx = (x - cx) / 0.62f, dy = (y - cy) / kHalfHeight;
      const float r = dx * dx + dy * dy;
      if (r < 1.f) return true;
      if (r < 1.5f) return false;
    }
    return false;
  };
}

}  // namespace px::content::pictures
