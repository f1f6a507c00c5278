// The level's picture for the minimap, drawn once from a sketch of its shapes, and the map's
// stock icons. Plain CPU drawing into textures; nothing here runs per frame.
#include <algorithm>
#include <array>
#include <cmath>

#include "px/kits/map.h"

namespace px {

namespace {

// Shape calls record boxes, ovals, lines and shades in a list, and most of them also grow the
// bounds of the area in use. Draw turns those bounds into a world rectangle, a scale and a texture
// size, and hands the texture a painter holding its own copy of the sketch. Paint then blends the
// shapes in the order they were added, so later ones cover earlier ones. Icons take a separate
// path: MinimapIcon caches one texture per kind, and PaintIcon fills it by sampling Body and Ink.
// Flat points keep world z in their y.
Vector2 Flat(const Vector3& p) { return {p.x, p.z}; }

// Unpacks a texel, blends `c` over it by `amount` (0..1) and packs it again.
void Blend(std::uint32_t& texel, const Color& c, float amount) {
  if (amount <= 0.f) return;
  const float r = float(texel & 0xffu) / 255.f, g = float((texel >> 8) & 0xffu) / 255.f, b = float((texel >> 16) & 0xffu) / 255.f;
  const float t = std::min(1.f, amount);
  // Red sits in the lowest byte. The result is written fully opaque, whatever the alpha of `c`,
  // which callers pass in through `amount`.
  texel = PackRGBA(r + (c.r - r) * t, g + (c.g - g) * t, b + (c.b - b) * t, 1.f);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Sketch

void MapSketch::Widen(const Vector2& lo, const Vector2& hi) {
  // The first extent replaces the corners outright, because merging with their initial values
  // would pull an unrelated point into the picture.
  if (empty_) {
    lo_ = lo;
    hi_ = hi;
    empty_ = false;
    return;
  }
  lo_ = glm::min(lo_, lo);
  hi_ = glm::max(hi_, hi);
}

// Adds a point to the bounds without drawing anything there.
void MapSketch::Include(const Vector3& at) { Widen(Flat(at), Flat(at)); }

// The bounds grow by the half diagonal, which covers the box at any yaw: a 6 by 8 box has half
// sizes 3 and 4, so it reaches 5 each way.
void MapSketch::Box(const Vector3& at, const Vector2& size, float yawDeg, const Color& color) {
  Shape s;
  s.kind = Kind::Box;
  s.a = Flat(at);
  s.b = size * 0.5f;
  s.cos = std::cos(yawDeg * mathf::Deg2Rad);
  s.sin = std::sin(yawDeg * mathf::Deg2Rad);
  s.color = color;
  shapes_.push_back(s);
  const float reach = glm::length(s.b);
  Widen(s.a - Vector2(reach), s.a + Vector2(reach));
}

// Box halves the doubled size again and widens the bounds; the kind is then changed on the shape
// it has just pushed, so nothing may be pushed in between.
void MapSketch::Oval(const Vector3& at, const Vector2& halfSize, float yawDeg, const Color& color) {
  Box(at, halfSize * 2.f, yawDeg, color);
  shapes_.back().kind = Kind::Oval;
}

// Leaves the bounds alone, so a dot does not enlarge the picture and is cut off where it lies
// outside it.
void MapSketch::Dot(const Vector3& at, float radius, const Color& color) {
  Shape s;
  s.kind = Kind::Oval;
  s.a = Flat(at);
  s.b = Vector2(radius);
  s.color = color;
  shapes_.push_back(s);
}

void MapSketch::Line(const Vector3& from, const Vector3& to, float width, const Color& color) {
  Shape s;
  s.kind = Kind::Line;
  s.a = Flat(from);
  s.b = Flat(to);
  s.width = width;
  s.color = color;
  shapes_.push_back(s);
  const Vector2 r(width * 0.5f);
  Widen(glm::min(s.a, s.b) - r, glm::max(s.a, s.b) + r);
}

// The function is copied along with the sketch and called when the texture is painted, so anything
// it captures by reference must live until then. The bounds are not widened.
void MapSketch::Shade(const Vector2& min, const Vector2& max, std::function<Color(float, float)> shade) {
  Shape s;
  s.kind = Kind::Shade;
  s.a = min;
  s.b = max;
  s.shade = int(shades_.size());
  shades_.push_back(std::move(shade));
  shapes_.push_back(s);
}

MapSketch::Picture MapSketch::Draw(float margin, float texelsPerMetre, int maxTexels, const Vector2& limitMin,
                                   const Vector2& limitMax) const {
  Picture out;
  Vector2 lo = empty_ ? limitMin : glm::max(lo_ - Vector2(margin), limitMin);
  Vector2 hi = empty_ ? limitMax : glm::min(hi_ + Vector2(margin), limitMax);
  // At least one metre each way, so a single point or crossed limits cannot give a zero or
  // negative span to divide by.
  hi = glm::max(hi, lo + Vector2(1.f));
  const Vector2 span = hi - lo;
  // One scale serves both axes, lowered when the longer side would pass `maxTexels`. For 400 by
  // 200 m at 4 texels per metre with a limit of 1024, it is 1024 / 400 = 2.56, giving 1024 by 512
  // texels.
  const float perMetre = std::max(1e-3f, std::min(texelsPerMetre, float(std::max(1, maxTexels)) / std::max(span.x, span.y)));
  const int w = std::clamp(int(std::ceil(span.x * perMetre)), 1, std::max(1, maxTexels));
  const int h = std::clamp(int(std::ceil(span.y * perMetre)), 1, std::max(1, maxTexels));
  out.min = lo;
  // Taken from the rounded-up texel counts, so the rectangle matches the texture exactly: 10.3 m
  // at 2 per metre needs 21 texels, which cover 10.5 m.
  out.max = lo + Vector2(float(w), float(h)) / perMetre;
  // Drawn when the map first shows it (never, headless), from a copy of the sketch as it is now.
  out.texture = Texture::Painted(w, h, PackRGBA(ground.r, ground.g, ground.b, 1.f),
                                 [sketch = *this, min = out.min, max = out.max, perMetre](Texture& t) {
                                   sketch.Paint(t, min, max, perMetre);
                                 });
  out.texture->name = "MinimapPicture";
  out.texture->repeat = false;
  return out;
}

void MapSketch::Paint(Texture& texture, const Vector2& min, const Vector2& max, float perMetre) const {
  const int w = texture.Width(), h = texture.Height();
  std::vector<std::uint32_t>& texels = texture.Pixels();
  const float step = 1.f / perMetre;
  // Texel (i, j), row j from the top, covers world x from min.x + i * step and z down from the top.
  const auto worldX = [&](float i) { return min.x + i * step; };
  const auto worldZ = [&](float j) { return max.y - j * step; };

  for (const Shape& s : shapes_) {
    Vector2 smin, smax;
    if (s.kind == Kind::Shade) {
      smin = s.a;
      smax = s.b;
    } else if (s.kind == Kind::Line) {
      smin = glm::min(s.a, s.b) - Vector2(s.width * 0.5f);
      smax = glm::max(s.a, s.b) + Vector2(s.width * 0.5f);
    } else {
      const float reach = glm::length(s.b);
      smin = s.a - Vector2(reach);
      smax = s.a + Vector2(reach);
    }
    // Rounded outwards and clipped to the picture. Rows count down from the top, so the first row
    // comes from the largest z. A shape wholly outside leaves an empty range and is skipped.
    const int i0 = std::max(0, int(std::floor((smin.x - min.x) * perMetre)));
    const int i1 = std::min(w - 1, int(std::ceil((smax.x - min.x) * perMetre)));
    const int j0 = std::max(0, int(std::floor((max.y - smax.y) * perMetre)));
    const int j1 = std::min(h - 1, int(std::ceil((max.y - smin.y) * perMetre)));
    if (i0 > i1 || j0 > j1) continue;

    if (s.kind == Kind::Shade) {
      const auto& shade = shades_[std::size_t(s.shade)];
      for (int j = j0; j <= j1; ++j)
        for (int i = i0; i <= i1; ++i) {
          // Sampled once, at the texel's centre; the returned alpha sets how strongly it covers
          // what is there.
          const Color c = shade(worldX(float(i) + 0.5f), worldZ(float(j) + 0.5f));
          Blend(texels[std::size_t(j) * std::size_t(w) + std::size_t(i)], c, c.a);
        }
      continue;
    }
    // Thin shapes (a fence) still show: at least one whole texel wide, wherever they fall.
    const float minHalf = 0.75f * step;
    // With 2 texels per metre the minimum half is 0.375 m, so a fence 0.1 m thick is drawn 0.75 m
    // wide. For a line `b` is its end point, and `halfWidth` is used instead.
    const Vector2 half = glm::max(s.b, Vector2(minHalf));
    const float halfWidth = std::max(s.width * 0.5f, minHalf);
    const Vector2 d = s.b - s.a;
    const float len2 = glm::dot(d, d);
    const auto inside = [&](float x, float z) {
      const Vector2 p(x - s.a.x, z - s.a.y);
      if (s.kind == Kind::Line) {
        // The nearest point on the segment, clamped to its ends, which gives lines round caps. A
        // line of zero length becomes a disc.
        const float t = len2 > 0.f ? std::clamp(glm::dot(p, d) / len2, 0.f, 1.f) : 0.f;
        const Vector2 q = p - d * t;
        return glm::dot(q, q) <= halfWidth * halfWidth;
      }
      // Into the shape's own axes: across (its local X) and along (its local Z).
      const float u = p.x * s.cos - p.y * s.sin, v = p.x * s.sin + p.y * s.cos;
      // At yaw 90 a point 2 m along world x has u = 0 and v = 2, so the box's length then runs
      // along x.
      if (s.kind == Kind::Box) return std::fabs(u) <= half.x && std::fabs(v) <= half.y;
      const float nu = u / half.x, nv = v / half.y;
      return nu * nu + nv * nv <= 1.f;
    };
    // Four samples a texel: smooth edges once the map magnifies the picture.
    for (int j = j0; j <= j1; ++j)
      for (int i = i0; i <= i1; ++i) {
        int hits = 0;
        for (float oy : {0.25f, 0.75f})
          for (float ox : {0.25f, 0.75f}) hits += inside(worldX(float(i) + ox), worldZ(float(j) + oy)) ? 1 : 0;
        // Coverage scales the alpha: three hits of four at alpha 0.8 blend by 0.6.
        if (hits) Blend(texels[std::size_t(j) * std::size_t(w) + std::size_t(i)], s.color, s.color.a * float(hits) * 0.25f);
      }
  }
}

// ---------------------------------------------------------------------------------------------
// Icons

namespace {

constexpr int kIconSize = 48;
// On a 48-texel icon, 0.13 of the 24-texel half is an outline about 3 texels wide.
constexpr float kOutline = 0.13f;  // of the half size

bool InPolygon(const Vector2& p, const Vector2* poly, int n, float grow) {
  bool in = false;
  for (int i = 0, j = n - 1; i < n; j = i++) {
    const Vector2 a = poly[i], b = poly[j];
    // Even-odd crossing count, which also handles the arrow's notch. The first test rejects level
    // edges, so the division never meets a zero height.
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
  }
  if (in || grow <= 0.f) return in;
  for (int i = 0, j = n - 1; i < n; j = i++) {
    // Outside the polygon, a point still counts within `grow` of an edge, which rounds the
    // outline's corners.
    const Vector2 a = poly[j], d = poly[i] - poly[j];
    const float t = std::clamp(glm::dot(p - a, d) / std::max(glm::dot(d, d), 1e-9f), 0.f, 1.f);
    if (glm::length(p - (a + d * t)) <= grow) return true;
  }
  return false;
}

bool InRect(const Vector2& p, float x0, float y0, float x1, float y1, float grow) {
  return p.x >= x0 - grow && p.x <= x1 + grow && p.y >= y0 - grow && p.y <= y1 + grow;
}

// What covers a point of the icon ([-1, 1] on both axes, +Y up): its white body (grown by
// `grow` for the outline) and the dark ink drawn on it.
bool Body(MapIcon kind, const Vector2& p, float grow) {
  const float r = glm::length(p);
  switch (kind) {
    case MapIcon::Arrow: {
      static const Vector2 arrow[] = {{0.f, 0.86f}, {0.66f, -0.74f}, {0.f, -0.36f}, {-0.66f, -0.74f}};
      return InPolygon(p, arrow, 4, grow);
    }
    case MapIcon::Pointer: {
      // Turned any way it still reads: the tip sticks out farther than the wings or the tail,
      // which the bare arrowhead's wings do not.
      static const Vector2 pointer[] = {{0.f, 0.9f},     {0.62f, 0.1f},  {0.22f, 0.1f},   {0.22f, -0.7f},
                                        {-0.22f, -0.7f}, {-0.22f, 0.1f}, {-0.62f, 0.1f}};
      return InPolygon(p, pointer, 7, grow);
    }
    case MapIcon::Truck:
      // The gap between the two parts is 0.08 high, less than the outline's growth, so the outline
      // fills it and it comes out dark.
      return InRect(p, -0.42f, -0.86f, 0.42f, 0.36f, grow) || InRect(p, -0.36f, 0.44f, 0.36f, 0.84f, grow);
    // Grows inwards as well as outwards, so the hole gets an outline too.
    case MapIcon::Ring: return r <= 0.84f + grow && r >= 0.46f - grow;
    case MapIcon::Pin: {
      static const Vector2 tip[] = {{-0.46f, 0.1f}, {0.46f, 0.1f}, {0.f, -0.88f}};
      return glm::length(p - Vector2(0.f, 0.3f)) <= 0.52f + grow || InPolygon(p, tip, 3, grow);
    }
    case MapIcon::Flag:
      return InRect(p, -0.7f, -0.9f, -0.54f, 0.84f, grow) || InRect(p, -0.54f, 0.0f, 0.74f, 0.84f, grow);
    case MapIcon::Parking: return InRect(p, -0.76f, -0.76f, 0.76f, 0.76f, grow);
    case MapIcon::Pad: return r <= 0.84f + grow;
    case MapIcon::Square: break;
  }
  return InRect(p, -0.62f, -0.62f, 0.62f, 0.62f, grow);
}

bool Ink(MapIcon kind, const Vector2& p) {
  switch (kind) {
    case MapIcon::Truck: return InRect(p, -0.42f, 0.36f, 0.42f, 0.44f, 0.f);  // between cab and box
    case MapIcon::Pin: return glm::length(p - Vector2(0.f, 0.3f)) <= 0.2f;
    case MapIcon::Flag: {
      if (!InRect(p, -0.54f, 0.0f, 0.74f, 0.84f, 0.f)) return false;
      // Four columns by three rows of checks. The rectangle test above keeps both indices from
      // going negative, where an odd sum would give -1 and fail the comparison.
      const int cx = int(std::floor((p.x + 0.54f) / 0.32f)), cy = int(std::floor(p.y / 0.28f));
      return (cx + cy) % 2 == 1;
    }
    case MapIcon::Parking:
      // Four bars forming a letter P: stem, top, middle and right side.
      return InRect(p, -0.36f, -0.56f, -0.16f, 0.56f, 0.f) || InRect(p, -0.16f, 0.38f, 0.22f, 0.56f, 0.f) ||
             InRect(p, -0.16f, -0.04f, 0.22f, 0.14f, 0.f) || InRect(p, 0.22f, -0.04f, 0.4f, 0.56f, 0.f);
    case MapIcon::Pad:
      return InRect(p, -0.4f, -0.46f, -0.22f, 0.46f, 0.f) || InRect(p, 0.22f, -0.46f, 0.4f, 0.46f, 0.f) ||
             InRect(p, -0.22f, -0.09f, 0.22f, 0.09f, 0.f);
    default: return false;
  }
}

void PaintIcon(MapIcon kind, Texture& icon) {
  Texture* t = &icon;
  constexpr int kSub = 4;
  for (int y = 0; y < kIconSize; ++y)
    for (int x = 0; x < kIconSize; ++x) {
      int white = 0, dark = 0;
      for (int sy = 0; sy < kSub; ++sy)
        for (int sx = 0; sx < kSub; ++sx) {
          // Sixteen samples a texel, mapped to [-1, 1] with y flipped because row 0 is the top.
          const Vector2 p((float(x) + (float(sx) + 0.5f) / kSub) / kIconSize * 2.f - 1.f,
                          1.f - (float(y) + (float(sy) + 0.5f) / kSub) / kIconSize * 2.f);
          // The body is tested before its grown form, so the outline only takes samples the body
          // leaves free, and ink only shows on the body.
          if (Body(kind, p, 0.f))
            ++(Ink(kind, p) ? dark : white);
          else if (Body(kind, p, kOutline))
            ++dark;
        }
      const float n = float(kSub * kSub), alpha = float(white + dark) / n;
      if (alpha <= 0.f) continue;
      // Dark where the outline and ink are, white elsewhere: the marker's colour tints the white.
      const float v = float(white) / float(white + dark) * 0.95f + 0.05f;
      // The shade is averaged over covered samples only, so edges fade through alpha without
      // darkening. With 8 white and 4 dark of 16, alpha is 0.75 and v about 0.68.
      t->SetPixel(x, y, PackRGBA(v, v, v, alpha));
    }
}

TexturePtr DrawIcon(MapIcon kind) {
  TexturePtr icon = Texture::Painted(kIconSize, kIconSize, 0u, [kind](Texture& t) { PaintIcon(kind, t); });
  icon->name = "MapIcon";
  icon->repeat = false;
  return icon;
}

}  // namespace

TexturePtr MinimapIcon(MapIcon kind) {
  // Callers asking for the same kind share one texture, kept for the program's run. The array must
  // grow with the icon kinds: a value of 9 would wrap to slot 0 and share its icon.
  static std::array<TexturePtr, 9> made;
  TexturePtr& icon = made[std::size_t(kind) % made.size()];
  if (!icon) icon = DrawIcon(kind);
  return icon;
}

}  // namespace px
