// Rectangle layout, canvas scale and filled-image geometry.
#include "layout.h"

#include <algorithm>
#include <cmath>

namespace px::engine {

// The inverse 2x2 part is the adjugate over the determinant, and the new translation is the old
// one sent through it and negated. A map flattened by a zero scale has no inverse: the result is
// false and `out` is untouched. `out` must be a different object, because a to d are still read
// after out.a is written.
bool Affine2::Invert(Affine2& out) const {
  const float det = a * d - b * c;
  if (std::fabs(det) < 1e-12f) return false;
  const float inv = 1.f / det;
  out.a = d * inv;
  out.b = -b * inv;
  out.c = -c * inv;
  out.d = a * inv;
  out.tx = -(out.a * tx + out.c * ty);
  out.ty = -(out.b * tx + out.d * ty);
  return true;
}

// A width ratio of 4 and a height ratio of 1 at match 0.5 give logs 2 and 0, blended to 1, so the
// scale is 2; a plain average would give 2.5. An empty window returns 1, which keeps the logarithm
// away from zero and callers from dividing by it.
float CanvasScale(float screenWidth, float screenHeight, float match) {
  if (screenWidth <= 0.f || screenHeight <= 0.f) return 1.f;
  match = mathf::Clamp01(match);
  const float lw = std::log2(screenWidth / kReferenceWidth);
  const float lh = std::log2(screenHeight / kReferenceHeight);
  return std::exp2(lw + (lh - lw) * match);
}

float CanvasScale(float screenWidth, float screenHeight, const Canvas& canvas) {
  if (canvas.screenMatch == Canvas::ScreenMatch::MatchWidthOrHeight)
    return CanvasScale(screenWidth, screenHeight, canvas.matchWidthOrHeight);
  if (screenWidth <= 0.f || screenHeight <= 0.f) return 1.f;
  // The smaller ratio lets the whole reference area fit in the window; the other direction gets
  // extra room.
  return std::min(screenWidth / kReferenceWidth, screenHeight / kReferenceHeight);
}

// In a parent from (0,0) to (200,100), centred anchors, a centred pivot, size delta (40,20) and
// position (10,0) put the pivot at (110,50) and the own rectangle at (-20,-10) to (20,10). With
// anchors apart, sizeDelta is added to the span between them.
RectResult LayoutRect(const RectInput& in, const Vector2& parentMin, const Vector2& parentMax) {
  const Vector2 parentSize = parentMax - parentMin;
  const Vector2 lo = parentMin + in.anchorMin * parentSize;
  const Vector2 hi = parentMin + in.anchorMax * parentSize;
  const Vector2 size = (hi - lo) + in.sizeDelta;
  const Vector2 pivotAt = lo + (hi - lo) * in.pivot + in.anchoredPosition;
  RectResult r;
  r.min = -in.pivot * size;
  r.max = (Vector2(1.f) - in.pivot) * size;
  const float rad = in.rotationDeg * mathf::Deg2Rad;
  // Without rotation the sine is exactly zero, so Affine2::AxisAligned, which compares with zero,
  // holds and text can snap to whole pixels.
  const float cs = in.rotationDeg == 0.f ? 1.f : std::cos(rad);
  const float sn = in.rotationDeg == 0.f ? 0.f : std::sin(rad);
  r.toParent = {cs * in.scale.x, sn * in.scale.x, -sn * in.scale.y, cs * in.scale.y, pivotAt.x, pivotAt.y};
  return r;
}

namespace {

// Texture rows run down while y runs up, so v is flipped. A side without length gives 0 instead of
// a division by zero.
Corner At(const Vector2& p, const Vector2& min, const Vector2& max) {
  const Vector2 size = max - min;
  const float u = size.x != 0.f ? (p.x - min.x) / size.x : 0.f;
  const float v = size.y != 0.f ? 1.f - (p.y - min.y) / size.y : 0.f;
  return {p, {u, v}};
}

// lo..hi is the part drawn and min..max the whole rectangle. Taking uv from the whole crops the
// sprite in a partial fill instead of squeezing it.
void Quad(const Vector2& lo, const Vector2& hi, const Vector2& min, const Vector2& max, std::vector<Corner>& out) {
  out.push_back(At({lo.x, hi.y}, min, max));  // top-left, then clockwise on screen
  out.push_back(At({hi.x, hi.y}, min, max));
  out.push_back(At({hi.x, lo.y}, min, max));
  out.push_back(At({lo.x, lo.y}, min, max));
}

// Where a ray from the centre at `angle` leaves the rectangle.
Vector2 OnEdge(const Vector2& centre, const Vector2& half, float angle) {
  // The nearer of the vertical and horizontal sides stops the ray. A direction almost parallel to
  // a side skips that side, which would otherwise mean dividing by nearly zero.
  const float dx = std::cos(angle), dy = std::sin(angle);
  float t = 1e30f;
  if (std::fabs(dx) > 1e-7f) t = std::min(t, half.x / std::fabs(dx));
  if (std::fabs(dy) > 1e-7f) t = std::min(t, half.y / std::fabs(dy));
  return {centre.x + dx * t, centre.y + dy * t};
}

}  // namespace

void FillQuads(const Vector2& min, const Vector2& max, const FillInput& fill, std::vector<Corner>& out) {
  const float amount = mathf::Clamp01(fill.amount);
  if (fill.method == FillMethod::None || amount >= 1.f) {
    Quad(min, max, min, max, out);
    return;
  }
  if (amount <= 0.f) return;
  Vector2 lo = min, hi = max;
  switch (fill.method) {
    case FillMethod::Horizontal:
      // Origin 1 fills from the far side: 0 to 200 at amount 0.25 draws 150 to 200, while another
      // origin draws 0 to 50.
      if (fill.origin == 1) lo.x = max.x - (max.x - min.x) * amount;
      else hi.x = min.x + (max.x - min.x) * amount;
      Quad(lo, hi, min, max, out);
      return;
    case FillMethod::Vertical:
      if (fill.origin == 1) lo.y = max.y - (max.y - min.y) * amount;
      else hi.y = min.y + (max.y - min.y) * amount;
      Quad(lo, hi, min, max, out);
      return;
    case FillMethod::Radial360: break;
    case FillMethod::None: return;
  }
  // A fan from the centre; the rectangle's corners split it so each triangle has one straight
  // edge of the rectangle as its far side.
  const Vector2 centre = (min + max) * 0.5f;
  const Vector2 half = (max - min) * 0.5f;
  // Origins 0 to 3 start at the bottom, right, top and left, as angles with y up.
  static constexpr float kOriginAngle[4] = {-mathf::Pi / 2.f, 0.f, mathf::Pi / 2.f, mathf::Pi};
  const float start = kOriginAngle[std::clamp(fill.origin, 0, 3)];
  const float dir = fill.clockwise ? -1.f : 1.f;  // +Y up: clockwise turns the angle down
  const float sweep = amount * 2.f * mathf::Pi;
  const float cornerAngle = std::atan2(half.y, half.x);
  const float corners[4] = {cornerAngle, mathf::Pi - cornerAngle, mathf::Pi + cornerAngle, 2.f * mathf::Pi - cornerAngle};
  // Room for the start, four corners and the end of the sweep. On a square, origin 2 clockwise at
  // amount 0.25 sweeps from the top to the right and passes one corner, so the cuts are 0, pi/4
  // and pi/2: two triangles.
  float cuts[6];
  int n = 0;
  cuts[n++] = 0.f;
  // Corners in sweep order: distance from the start along the sweep direction, 0..2pi.
  float along[4];
  for (int i = 0; i < 4; ++i) {
    float t = dir * (corners[i] - start);
    t = std::fmod(t, 2.f * mathf::Pi);
    if (t < 0.f) t += 2.f * mathf::Pi;
    along[i] = t;
  }
  std::sort(along, along + 4);
  for (float t : along)
    if (t > 1e-5f && t < sweep - 1e-5f) cuts[n++] = t;
  cuts[n++] = sweep;
  const Corner c = At(centre, min, max);
  for (int i = 0; i + 1 < n; ++i) {
    const Corner p0 = At(OnEdge(centre, half, start + dir * cuts[i]), min, max);
    const Corner p1 = At(OnEdge(centre, half, start + dir * cuts[i + 1]), min, max);
    out.push_back(c);
    out.push_back(p0);
    out.push_back(p1);
    out.push_back(p1);
  }
}

void SlicedQuads(const Vector2& min, const Vector2& max, float border, const Vector2& uvBorder, std::vector<Corner>& out) {
  const Vector2 size = max - min;
  // Limiting the border to half of each side keeps opposite corners from overlapping. A 100 by 20
  // rectangle with border 16 uses 10, which leaves the middle row without height, and the loop
  // skips it.
  const float b = std::max(0.f, std::min({border, size.x * 0.5f, size.y * 0.5f}));
  const float xs[4] = {min.x, min.x + b, max.x - b, max.x};
  const float ys[4] = {max.y, max.y - b, min.y + b, min.y};  // top down, as the texture rows
  const float us[4] = {0.f, uvBorder.x, 1.f - uvBorder.x, 1.f};
  const float vs[4] = {0.f, uvBorder.y, 1.f - uvBorder.y, 1.f};
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) {
      if (xs[col + 1] <= xs[col] || ys[row] <= ys[row + 1]) continue;
      out.push_back({{xs[col], ys[row]}, {us[col], vs[row]}});
      out.push_back({{xs[col + 1], ys[row]}, {us[col + 1], vs[row]}});
      out.push_back({{xs[col + 1], ys[row + 1]}, {us[col + 1], vs[row + 1]}});
      out.push_back({{xs[col], ys[row + 1]}, {us[col], vs[row + 1]}});
    }
}

// Shrinks one side and keeps the centre: aspect 2 turns 300 by 100 into 200 by 100, and 100 by 100
// into 100 by 50. Non-positive input leaves the rectangle alone.
void FitAspect(Vector2& min, Vector2& max, float aspect) {
  const Vector2 size = max - min;
  if (aspect <= 0.f || size.x <= 0.f || size.y <= 0.f) return;
  const Vector2 centre = (min + max) * 0.5f;
  Vector2 fit = size;
  if (size.x / size.y > aspect) fit.x = size.y * aspect;
  else fit.y = size.x / aspect;
  min = centre - fit * 0.5f;
  max = centre + fit * 0.5f;
}

}  // namespace px::engine
