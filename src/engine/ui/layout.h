// Rectangle layout and image geometry for the UI, as plain math (no scene objects), so it can
// be checked case by case.
#pragma once

#include <vector>

#include "px/math.h"
#include "px/ui.h"

namespace px::engine {

// 2D affine map: p' = (a*x + c*y + tx, b*x + d*y + ty).
struct Affine2 {
  float a = 1.f, b = 0.f, c = 0.f, d = 1.f, tx = 0.f, ty = 0.f;
  Vector2 Apply(const Vector2& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  Affine2 operator*(const Affine2& o) const {  // this after o
    return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
            a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }
  bool Invert(Affine2& out) const;
  bool AxisAligned() const { return b == 0.f && c == 0.f; }
};

// Window pixels per reference pixel: the width and height ratios blended in log space, so a
// window twice as wide and as tall is exactly twice the scale whatever the blend.
float CanvasScale(float screenWidth, float screenHeight, float matchWidthOrHeight);
// The canvas's own scale in that window, by its screen match.
float CanvasScale(float screenWidth, float screenHeight, const Canvas& canvas);

struct RectInput {
  Vector2 anchorMin{0.5f}, anchorMax{0.5f}, pivot{0.5f}, anchoredPosition{0.f}, sizeDelta{100.f};
  Vector2 scale{1.f};
  float rotationDeg = 0.f;  // about Z, counter-clockwise
};

struct RectResult {
  Vector2 min{0.f}, max{0.f};  // own rectangle in own space, pivot at the origin
  Affine2 toParent;            // own space to the parent's space
  Vector2 Size() const { return max - min; }
};

// Lays one rectangle inside its parent's rectangle (parent space, pivot at the origin).
RectResult LayoutRect(const RectInput& in, const Vector2& parentMin, const Vector2& parentMax);

struct Corner {
  Vector2 pos;  // own space
  Vector2 uv;   // (0,0) the sprite's top-left
};

struct FillInput {
  FillMethod method = FillMethod::None;
  float amount = 1.f;
  int origin = 0;
  bool clockwise = true;
};

// Appends quads, four corners each, covering the filled part of the rectangle min..max; a
// triangle is a quad with its last corner repeated. Nothing for an empty fill.
void FillQuads(const Vector2& min, const Vector2& max, const FillInput& fill, std::vector<Corner>& out);

// Nine quads of a sliced sprite: corners of `border` own units (at most half the rectangle),
// their texture taken from the outer `uvBorder` (fraction of the sprite) on each side.
void SlicedQuads(const Vector2& min, const Vector2& max, float border, const Vector2& uvBorder, std::vector<Corner>& out);

// The sprite's aspect fitted inside min..max, centred.
void FitAspect(Vector2& min, Vector2& max, float spriteAspect);

}  // namespace px::engine
