// Glyph atlas and text layout with the real DejaVu Sans.
#include <gtest/gtest.h>

#include <algorithm>

#include "font.h"
#include "px/engine/log_sink.h"
#include "text_layout.h"

namespace px::engine {
namespace {

// Loads the default fonts for each test and skips the test when the normal style is missing, since
// the expected widths and line counts hold only for that font.
class TextLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    atlas.LoadDefaults();
    if (!atlas.Loaded(FontStyle::Normal)) GTEST_SKIP() << "DejaVu Sans is not installed";
  }
  // Lays out at pixel size 32. The result keeps the parameters it was made with in params, which
  // lets a test measure the same text under the same conditions.
  TextLayout Lay(std::string_view s, float w, float h, TextAnchor a = TextAnchor::UpperLeft, bool wrap = true) {
    TextLayout out;
    LayoutText(atlas, s, {32, w, h, a, FontStyle::Normal, wrap, 1.f}, out);
    return out;
  }
  FontAtlas atlas;
};

TEST_F(TextLayoutTest, GlyphsAreRasterisedIntoTheAtlas) {
  const Glyph* g = atlas.GetGlyph(FontStyle::Normal, 32, U'A');
  ASSERT_NE(g, nullptr);
  EXPECT_TRUE(g->visible);
  EXPECT_GT(g->advance, 10.f);
  // Coverage somewhere inside the glyph's cell.
  const auto& px = atlas.Texture()->Pixels();
  int covered = 0;
  // The glyph's u and v are used as texel positions, not fractions. The atlas is square, so a row
  // is Size() texels long, and the top byte of each texel holds the coverage.
  for (int y = int(g->v0); y < int(g->v1); ++y)
    for (int x = int(g->u0); x < int(g->u1); ++x) covered += (px[std::size_t(y) * std::size_t(atlas.Size()) + std::size_t(x)] >> 24) > 128;
  EXPECT_GT(covered, 20);
  // A space has a glyph with an advance but nothing to draw. That differs from a null glyph, which
  // is what a missing font gives.
  const Glyph* space = atlas.GetGlyph(FontStyle::Normal, 32, U' ');
  ASSERT_NE(space, nullptr);
  EXPECT_FALSE(space->visible);
  EXPECT_GT(space->advance, 0.f);
}

TEST_F(TextLayoutTest, WrapsAtSpacesAndBreaksLongWords) {
  struct Case {
    const char* text;
    float width;
    bool wrap;
    int lines;
  } cases[] = {
      {"Level complete", 2000.f, true, 1},
      {"Level complete", 150.f, true, 2},
      {"Level complete", 150.f, false, 1},
      {"one\ntwo\nthree", 2000.f, true, 3},
      {"Supercalifragilistic", 100.f, true, 4},  // no space: broken where it overflows
      {"", 100.f, true, 0},
  };
  for (const Case& c : cases) {
    TextLayout t = Lay(c.text, c.width, 400.f, TextAnchor::UpperLeft, c.wrap);
    EXPECT_EQ(t.lines, c.lines) << c.text << " in " << c.width;
    // Measuring without glyphs (for the player's text size) breaks the lines the same way.
    const TextMeasure m = MeasureText(atlas, c.text, t.params);
    // The measurement goes through its own function, so each figure is compared with the full
    // layout; if the two drifted apart, a size chosen by measuring would not fit when drawn.
    EXPECT_EQ(m.lines, t.lines) << c.text;
    EXPECT_NEAR(m.width, t.width, 0.01f) << c.text;
    EXPECT_NEAR(m.height, t.height, 0.01f) << c.text;
    EXPECT_EQ(m.brokeWord, t.brokeWord) << c.text;
    // The flag reports a word split in the middle, so wrapping at a space or at a newline must
    // leave it false.
    EXPECT_EQ(t.brokeWord, std::string_view(c.text) == "Supercalifragilistic" && c.wrap) << c.text;
    if (c.wrap && c.lines > 1) {
      // Two pixels of slack, because a glyph's quad may reach a little past its advance.
      for (const auto& q : t.quads) EXPECT_LE(q.x1, c.width + 2.f) << c.text;
    }
  }
}

// Looks for the largest size from smallest to asked at which the text fits. When even the smallest
// does not fit, that size is returned anyway and the text overflows its box.
TEST_F(TextLayoutTest, AGrownTextShrinksToItsBoxButNotBelowItsOwnSize) {
  struct Case {
    const char* what;
    float width, height;
    int asked, smallest, expected;  // expected 0: below asked, above smallest
  } cases[] = {
      {"room for the asked size", 600.f, 80.f, 48, 32, 48},
      {"shrinks to one line that fits", 170.f, 40.f, 48, 20, 0},
      {"never below its own size", 40.f, 20.f, 48, 32, 32},
      {"a word never broken to fit", 120.f, 400.f, 60, 16, 0},
  };
  for (const Case& c : cases) {
    const TextParams p{c.asked, c.width, c.height, TextAnchor::UpperLeft, FontStyle::Normal, true, 1.f};
    // In the last case the box is 400 high, so the height leaves room for more lines and the width
    // of a single word sets the limit.
    const int size = FitPixelSize(atlas, "Open door", p, c.smallest);
    if (c.expected) {
      EXPECT_EQ(size, c.expected) << c.what;
      continue;
    }
    EXPECT_LT(size, c.asked) << c.what;
    EXPECT_GT(size, c.smallest) << c.what;
    TextParams at = p;
    at.pixelSize = size;
    EXPECT_TRUE(MeasureText(atlas, "Open door", at).Fits(at)) << c.what;
    // Fitting at size alone would also pass for a needlessly small answer; failing at size + 1
    // shows that it is the largest.
    at.pixelSize = size + 1;
    EXPECT_FALSE(MeasureText(atlas, "Open door", at).Fits(at)) << c.what << ": one size larger would still fit";
  }
}

TEST_F(TextLayoutTest, AlignmentPlacesTheTextInTheBox) {
  const float w = 400.f, h = 200.f;
  // Gives left, right, top and bottom of all quads, with y growing downwards. A layout without
  // quads would leave the huge starting values and fail the checks.
  auto bounds = [](const TextLayout& t) {
    float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
    for (const auto& q : t.quads) {
      x0 = std::min(x0, q.x0), x1 = std::max(x1, q.x1), y0 = std::min(y0, q.y0), y1 = std::max(y1, q.y1);
    }
    return std::array<float, 4>{x0, x1, y0, y1};
  };
  auto ul = bounds(Lay("01:30", w, h, TextAnchor::UpperLeft));
  auto mc = bounds(Lay("01:30", w, h, TextAnchor::MiddleCenter));
  auto lr = bounds(Lay("01:30", w, h, TextAnchor::LowerRight));
  EXPECT_LT(ul[0], 5.f);
  EXPECT_LT(ul[2], 15.f);
  EXPECT_NEAR((mc[0] + mc[1]) * 0.5f, w * 0.5f, 3.f);
  EXPECT_NEAR((mc[2] + mc[3]) * 0.5f, h * 0.5f, 6.f);
  EXPECT_NEAR(lr[1], w, 4.f);
  EXPECT_GT(lr[3], h - 15.f);
  EXPECT_LE(lr[3], h + 1.f);
}

TEST_F(TextLayoutTest, RelayoutOfAChangingTextKeepsItsBuffers) {
  TextLayout t;
  LayoutText(atlas, "00:00:00", {32, 400.f, 100.f}, t);
  // All the texts have eight characters, up to 00:03:19 at i = 199, so the first layout already
  // makes enough room. An unchanged data pointer shows that the quads were never reallocated.
  const auto* quads = t.quads.data();
  const auto capacity = t.quads.capacity();
  for (int i = 0; i < 200; ++i) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "00:%02d:%02d", i / 60, i % 60);
    LayoutText(atlas, buf, {32, 400.f, 100.f}, t);
  }
  EXPECT_EQ(t.quads.data(), quads);
  EXPECT_EQ(t.quads.capacity(), capacity);
}

TEST_F(TextLayoutTest, AtlasGrowsThenStartsOverWithoutLosingAText) {
  // Many sizes of the whole printable range fill even the largest atlas.
  std::string all;
  // The 94 printable characters without the space, so that every character must yield a quad and
  // the count at the end can be exact.
  for (char c = 33; c < 127; ++c) all += c;
  const std::uint64_t first = atlas.Generation();
  TextLayout t;
  // The sizes go 8, 11, 14 and so on, each needing new glyphs, until the generation changes. The
  // bound of 400 ends the loop if it never does.
  for (int size = 8; size < 400 && atlas.Generation() == first; size += 3)
    LayoutText(atlas, all, {size, 0.f, 0.f, TextAnchor::UpperLeft, FontStyle::Normal, false, 1.f}, t);
  // The atlas must have grown to its largest size before it starts over.
  EXPECT_EQ(atlas.Size(), FontAtlas::kMaxSize);
  EXPECT_NE(atlas.Generation(), first);
  // The text laid out across the restart was placed again in the fresh atlas.
  EXPECT_EQ(t.atlasGeneration, atlas.Generation());
  EXPECT_EQ(t.quads.size(), all.size());
}

TEST(FontAtlas, MissingFontDrawsNoTextAndDoesNotFail) {
  FontAtlas atlas;
  // Must exist before Load so that it catches the error.
  LogCapture log;
  EXPECT_FALSE(atlas.Load(FontStyle::Normal, "/nonexistent/NoSuchFont.ttf"));
  EXPECT_EQ(log.Errors(), 1);
  EXPECT_TRUE(log.Contains("NoSuchFont.ttf"));
  EXPECT_FALSE(atlas.Loaded(FontStyle::Normal));
  EXPECT_EQ(atlas.GetGlyph(FontStyle::Normal, 20, U'A'), nullptr);
  TextLayout t;
  LayoutText(atlas, "Play", {20, 200.f, 50.f}, t);
  EXPECT_TRUE(t.quads.empty());
  EXPECT_EQ(log.Errors(), 1);  // one line, not one per text
}

TEST(Utf8, DecodesAndSurvivesBrokenBytes) {
  // Characters of one, two, three and four bytes, then a lead byte with nothing after it: i goes
  // 0, 1, 3, 6, 10, 11. The broken byte gives the replacement character and still moves i on, so a
  // decoding loop always ends.
  std::string s = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x90\x8E\xC3";
  std::size_t i = 0;
  EXPECT_EQ(DecodeUtf8(s, i), U'a');
  EXPECT_EQ(DecodeUtf8(s, i), U'\u00e9');
  EXPECT_EQ(DecodeUtf8(s, i), U'\u20ac');
  EXPECT_EQ(DecodeUtf8(s, i), U'\U0001F40E');
  EXPECT_EQ(DecodeUtf8(s, i), char32_t(0xFFFD));
  EXPECT_EQ(i, s.size());
}

}  // namespace
}  // namespace px::engine
