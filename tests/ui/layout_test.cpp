// Rectangle layout, canvas scale and filled-image geometry.
#include <gtest/gtest.h>

#include <cmath>

#include "layout.h"

namespace px::engine {
namespace {

TEST(CanvasScale, FollowsTheWindowAgainstTheReference) {
  struct Case {
    float w, h, match, scale;
  } cases[] = {
      {1280, 720, 0.5f, 1.f},   {2560, 1440, 0.5f, 2.f}, {640, 360, 0.f, 0.5f},
      {1280, 1440, 0.f, 1.f},   {1280, 1440, 1.f, 2.f},  {2560, 720, 0.5f, std::sqrt(2.f)},
      {0, 0, 0.5f, 1.f},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(CanvasScale(c.w, c.h, c.match), c.scale, 1e-5f) << c.w << "x" << c.h << " match " << c.match;
}

// The whole reference stays in view: a squarer window keeps its width, a wider one its height.
TEST(CanvasScale, ExpandKeepsTheReferenceInTheWindow) {
  struct Case {
    float w, h, scale;
  } cases[] = {{1280, 720, 1.f}, {2560, 1440, 2.f}, {960, 720, 0.75f}, {1680, 720, 1.f}, {640, 720, 0.5f}, {0, 0, 1.f}};
  Canvas canvas;
  for (const Case& c : cases) {
    const float s = CanvasScale(c.w, c.h, canvas);
    EXPECT_NEAR(s, c.scale, 1e-5f) << c.w << "x" << c.h;
    if (c.w > 0.f) {
      EXPECT_GE(c.w / s, kReferenceWidth - 1e-3f) << c.w << "x" << c.h;
      EXPECT_GE(c.h / s, kReferenceHeight - 1e-3f) << c.w << "x" << c.h;
    }
  }
  canvas.screenMatch = Canvas::ScreenMatch::MatchWidthOrHeight;
  EXPECT_NEAR(CanvasScale(2560, 720, canvas), std::sqrt(2.f), 1e-5f);
}

// Lower-left and upper-right corners in the parent's space.
std::pair<Vector2, Vector2> Bounds(const RectResult& r) {
  return {r.toParent.Apply(r.min), r.toParent.Apply(r.max)};
}

TEST(LayoutRect, AnchorsPivotsAndOffsets) {
  const Vector2 pMin{0.f, 0.f}, pMax{1280.f, 720.f};
  struct Case {
    const char* what;
    RectInput in;
    Vector2 lo, hi;
  } cases[] = {
      {"centred", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}}, {540, 310}, {740, 410}},
      {"upper-right corner, inset",
       {{1, 1}, {1, 1}, {1, 1}, {-20, -10}, {100, 50}}, {1160, 660}, {1260, 710}},
      {"lower-left pivot", {{0, 0}, {0, 0}, {0, 0}, {30, 40}, {10, 20}}, {30, 40}, {40, 60}},
      {"stretched with margins", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -20}}, {20, 10}, {1260, 710}},
      {"stretched across, fixed height at the top",
       {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 80}}, {0, 640}, {1280, 720}},
      {"scaled about the pivot",
       {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}, {2, 0.5f}}, {540, 335}, {740, 385}},
  };
  for (const Case& c : cases) {
    auto [lo, hi] = Bounds(LayoutRect(c.in, pMin, pMax));
    EXPECT_NEAR(lo.x, c.lo.x, 1e-3f) << c.what;
    EXPECT_NEAR(lo.y, c.lo.y, 1e-3f) << c.what;
    EXPECT_NEAR(hi.x, c.hi.x, 1e-3f) << c.what;
    EXPECT_NEAR(hi.y, c.hi.y, 1e-3f) << c.what;
  }
}

TEST(LayoutRect, RotationTurnsAboutThePivotAndInverts) {
  RectInput in;
  in.sizeDelta = {100, 20};
  in.pivot = {0, 0.5f};
  in.rotationDeg = 90.f;
  RectResult r = LayoutRect(in, {0, 0}, {200, 200});
  Vector2 tip = r.toParent.Apply({r.max.x, 0.f});  // the far end of a needle pointing right
  EXPECT_NEAR(tip.x, 100.f, 1e-3f);
  EXPECT_NEAR(tip.y, 200.f, 1e-3f);
  Affine2 inv;
  ASSERT_TRUE(r.toParent.Invert(inv));
  Vector2 back = inv.Apply(tip);
  EXPECT_NEAR(back.x, 100.f, 1e-3f);
  EXPECT_NEAR(back.y, 0.f, 1e-3f);
}

float Area(const std::vector<Corner>& q) {
  float total = 0.f;
  for (std::size_t i = 0; i + 3 < q.size(); i += 4) {
    // Two triangles (0,1,2) and (0,2,3), as the renderer draws them.
    auto tri = [](Vector2 a, Vector2 b, Vector2 c) { return std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f; };
    total += tri(q[i].pos, q[i + 1].pos, q[i + 2].pos) + tri(q[i].pos, q[i + 2].pos, q[i + 3].pos);
  }
  return total;
}

TEST(FillQuads, CoversTheFilledShareOfTheRectangle) {
  const Vector2 lo{0, 0}, hi{200, 100};
  struct Case {
    FillMethod method;
    float amount;
    int origin;
    bool clockwise;
  } cases[] = {
      {FillMethod::None, 0.3f, 0, true},         {FillMethod::Horizontal, 0.25f, 0, true},
      {FillMethod::Horizontal, 0.25f, 1, true},  {FillMethod::Vertical, 0.6f, 0, true},
      {FillMethod::Radial360, 0.f, 0, true},     {FillMethod::Radial360, 0.1f, 0, true},
      {FillMethod::Radial360, 0.25f, 1, false},  {FillMethod::Radial360, 0.5f, 2, true},
      {FillMethod::Radial360, 0.8f, 3, false},   {FillMethod::Radial360, 0.999f, 0, true},
      {FillMethod::Radial360, 1.f, 0, true},     {FillMethod::Horizontal, 1.5f, 0, true},
  };
  for (const Case& c : cases) {
    std::vector<Corner> q;
    FillQuads(lo, hi, {c.method, c.amount, c.origin, c.clockwise}, q);
    const float share = c.method == FillMethod::None ? 1.f : std::clamp(c.amount, 0.f, 1.f);
    // A radial sweep over a non-square rectangle covers its share of the angle, not of the area,
    // except at the quarter marks that meet corners symmetrically; compare where exact.
    const bool exact = c.method != FillMethod::Radial360 || c.amount == 0.f || c.amount >= 1.f || c.amount == 0.5f;
    if (exact) {
      EXPECT_NEAR(Area(q), share * 200.f * 100.f, 1.f) << int(c.method) << " " << c.amount;
    }
    EXPECT_EQ(q.size() % 4, 0u);
  }
}

TEST(FillQuads, HorizontalFromTheRightKeepsTheRightEdgeAndItsTexture) {
  std::vector<Corner> q;
  FillQuads({0, 0}, {200, 100}, {FillMethod::Horizontal, 0.25f, 1, true}, q);
  ASSERT_EQ(q.size(), 4u);
  EXPECT_FLOAT_EQ(q[0].pos.x, 150.f);
  EXPECT_FLOAT_EQ(q[0].uv.x, 0.75f);
  EXPECT_FLOAT_EQ(q[1].pos.x, 200.f);
  EXPECT_FLOAT_EQ(q[1].uv.x, 1.f);
  EXPECT_FLOAT_EQ(q[0].uv.y, 0.f);  // the top row of the sprite at the top edge
}

TEST(FillQuads, RadialStartsAtItsOriginAndTurnsTheAskedWay) {
  // A square, so the swept area is the share of the angle: a quarter from the bottom, clockwise
  // (on screen, with +Y up), covers the lower-left quarter.
  std::vector<Corner> q;
  FillQuads({-50, -50}, {50, 50}, {FillMethod::Radial360, 0.25f, 0, true}, q);
  EXPECT_NEAR(Area(q), 2500.f, 1.f);
  for (const Corner& c : q) {
    EXPECT_LE(c.pos.x, 1e-3f);
    EXPECT_LE(c.pos.y, 1e-3f);
  }
  q.clear();
  FillQuads({-50, -50}, {50, 50}, {FillMethod::Radial360, 0.25f, 0, false}, q);
  for (const Corner& c : q) EXPECT_GE(c.pos.x, -1e-3f);
}

TEST(SlicedQuads, CornersKeepTheirSizeAndTheMiddleStretches) {
  struct Case {
    Vector2 size;
    float border, corner;  // asked, drawn
    std::size_t quads;     // a middle of no width is left out
  } cases[] = {{{200, 100}, 20, 20, 9}, {{600, 60}, 20, 20, 9}, {{30, 100}, 20, 15, 6}};
  for (const Case& c : cases) {
    std::vector<Corner> q;
    SlicedQuads({0, 0}, c.size, c.border, {0.25f, 0.25f}, q);
    ASSERT_EQ(q.size(), 4 * c.quads);
    EXPECT_NEAR(Area(q), c.size.x * c.size.y, 0.01f);
    // The top-left quad: the sprite's top-left quarter on a corner of the drawn size.
    EXPECT_EQ(q[0].pos, Vector2(0, c.size.y));
    EXPECT_EQ(q[2].pos, Vector2(c.corner, c.size.y - c.corner));
    EXPECT_EQ(q[2].uv, Vector2(0.25f, 0.25f));
    const Corner& lowerRight = q[q.size() - 2];  // of the last quad
    EXPECT_EQ(lowerRight.pos, Vector2(c.size.x, 0));
    EXPECT_EQ(lowerRight.uv, Vector2(1, 1));
  }
}

TEST(FitAspect, CentresTheSpriteInsideTheRectangle) {
  Vector2 lo{0, 0}, hi{200, 100};
  FitAspect(lo, hi, 1.f);
  EXPECT_FLOAT_EQ(lo.x, 50.f);
  EXPECT_FLOAT_EQ(hi.x, 150.f);
  EXPECT_FLOAT_EQ(hi.y, 100.f);
}

}  // namespace
}  // namespace px::engine
