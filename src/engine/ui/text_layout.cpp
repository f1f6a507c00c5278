// Greedy line breaking at spaces (a word longer than the line is broken where it overflows),
// then glyph placement per line with the box's alignment.
#include "text_layout.h"

#include <algorithm>
#include <cmath>

namespace px::engine {

char32_t DecodeUtf8(std::string_view s, std::size_t& i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char b0 = byte(i++);
  if (b0 < 0x80) return b0;
  int extra = 0;
  char32_t cp = 0;
  if ((b0 & 0xE0) == 0xC0) { extra = 1; cp = b0 & 0x1F; }
  else if ((b0 & 0xF0) == 0xE0) { extra = 2; cp = b0 & 0x0F; }
  else if ((b0 & 0xF8) == 0xF0) { extra = 3; cp = b0 & 0x07; }
  else return 0xFFFD;
  for (int k = 0; k < extra; ++k) {
    if (i >= s.size() || (byte(i) & 0xC0) != 0x80) return 0xFFFD;
    cp = (cp << 6) | (byte(i++) & 0x3F);
  }
  return cp;
}

namespace {
// Greedy line breaking; `glyphAt(cp, advance, index)` gives a glyph's advance and index, or
// false for a glyph the font cannot give. Says whether a word had to be broken.
template <class GlyphAt>
bool BreakLines(FontAtlas& atlas, std::string_view s, const TextParams& p, GlyphAt glyphAt,
                std::vector<TextLayout::Line>& lines) {
  const bool wrap = p.wrap && p.boxWidth > 0.f;
  bool brokeWord = false;
  std::uint32_t lineBegin = 0;
  float x = 0.f;
  int prevGlyph = 0;
  // Last space on the line: where to break, and the line's width before it.
  std::uint32_t breakAt = 0;
  float breakWidth = 0.f;
  bool haveBreak = false;
  std::size_t i = 0;
  while (i < s.size()) {
    const std::uint32_t at = std::uint32_t(i);
    const char32_t cp = DecodeUtf8(s, i);
    if (cp == U'\n') {
      lines.push_back({lineBegin, at, x});
      lineBegin = std::uint32_t(i);
      x = 0.f;
      prevGlyph = 0;
      haveBreak = false;
      continue;
    }
    if (cp == U'\r') continue;
    float glyphAdvance = 0.f;
    int index = 0;
    if (!glyphAt(cp, glyphAdvance, index)) continue;
    const float advance = atlas.Kerning(p.style, p.pixelSize, prevGlyph, index) + glyphAdvance;
    if (cp == U' ') {
      breakAt = std::uint32_t(i);
      breakWidth = x;
      haveBreak = true;
    } else if (wrap && x + advance > p.boxWidth && at > lineBegin) {
      if (haveBreak) {
        lines.push_back({lineBegin, breakAt - 1, breakWidth});
        lineBegin = breakAt;
        i = breakAt;  // lay the word out again on the next line
      } else {
        lines.push_back({lineBegin, at, x});
        lineBegin = at;
        i = at;
        brokeWord = true;
      }
      x = 0.f;
      prevGlyph = 0;
      haveBreak = false;
      continue;
    }
    x += advance;
    prevGlyph = index;
  }
  lines.push_back({lineBegin, std::uint32_t(s.size()), x});
  return brokeWord;
}

float TextHeight(FontAtlas& atlas, const TextParams& p, int lines) {
  if (lines <= 0) return 0.f;
  const FontMetrics m = atlas.Metrics(p.style, p.pixelSize);
  return m.ascent + m.descent + m.LineHeight() * p.lineSpacing * float(lines - 1);
}

void LayoutOnce(FontAtlas& atlas, std::string_view s, const TextParams& p, TextLayout& out) {
  out.quads.clear();
  out.lineScratch.clear();
  out.lines = 0;
  out.width = 0.f;
  out.height = 0.f;
  out.brokeWord = false;
  out.params = p;
  out.atlasGeneration = atlas.Generation();
  if (!atlas.Loaded(p.style) || p.pixelSize <= 0 || s.empty()) return;

  // 1. Lines.
  out.brokeWord = BreakLines(atlas, s, p, [&](char32_t cp, float& advance, int& index) {
    const Glyph* g = atlas.GetGlyph(p.style, p.pixelSize, cp);
    if (!g) return false;
    advance = g->advance;
    index = g->index;
    return true;
  }, out.lineScratch);

  // 2. Glyphs.
  const FontMetrics m = atlas.Metrics(p.style, p.pixelSize);
  const float lineHeight = m.LineHeight() * p.lineSpacing;
  const int lines = int(out.lineScratch.size());
  const float textHeight = TextHeight(atlas, p, lines);
  const int column = int(p.alignment) % 3;  // 0 left, 1 centre, 2 right
  const int row = int(p.alignment) / 3;     // 0 upper, 1 middle, 2 lower
  float top = 0.f;
  if (row == 1) top = (p.boxHeight - textHeight) * 0.5f;
  if (row == 2) top = p.boxHeight - textHeight;
  const std::uint64_t generation = atlas.Generation();
  for (int li = 0; li < lines; ++li) {
    const TextLayout::Line line = out.lineScratch[std::size_t(li)];
    float x = 0.f;
    if (column == 1) x = (p.boxWidth - line.width) * 0.5f;
    if (column == 2) x = p.boxWidth - line.width;
    x = std::round(x);
    const float baseline = std::round(top + m.ascent + lineHeight * float(li));
    int prevGlyph = 0;
    std::size_t i = line.begin;
    while (i < line.end) {
      const char32_t cp = DecodeUtf8(s, i);
      if (cp == U'\r' || cp == U'\n') continue;
      const Glyph* g = atlas.GetGlyph(p.style, p.pixelSize, cp);
      if (!g) continue;
      x += atlas.Kerning(p.style, p.pixelSize, prevGlyph, g->index);
      if (g->visible)
        out.quads.push_back({x + g->x0, baseline + g->y0, x + g->x1, baseline + g->y1, g->u0, g->v0, g->u1, g->v1});
      x += g->advance;
      prevGlyph = g->index;
    }
    out.width = std::max(out.width, line.width);
  }
  out.lines = lines;
  out.height = textHeight;
  if (atlas.Generation() != generation) out.atlasGeneration = 0;  // placed across a restart
}
}  // namespace

TextMeasure MeasureText(FontAtlas& atlas, std::string_view s, const TextParams& p) {
  TextMeasure m;
  if (!atlas.Loaded(p.style) || p.pixelSize <= 0 || s.empty()) return m;
  std::vector<TextLayout::Line> lines;
  m.brokeWord = BreakLines(atlas, s, p, [&](char32_t cp, float& advance, int& index) {
    return atlas.Advance(p.style, p.pixelSize, cp, advance, index);
  }, lines);
  m.lines = int(lines.size());
  for (const TextLayout::Line& line : lines) m.width = std::max(m.width, line.width);
  m.height = TextHeight(atlas, p, m.lines);
  return m;
}

bool TextMeasure::Fits(const TextParams& p) const {
  constexpr float kSlack = 0.5f;  // pixels: rounding, not overflow
  return !brokeWord && width <= p.boxWidth + kSlack && height <= p.boxHeight + kSlack;
}

int FitPixelSize(FontAtlas& atlas, std::string_view s, const TextParams& p, int smallest) {
  if (p.pixelSize <= smallest || p.boxWidth <= 0.f || p.boxHeight <= 0.f) return std::min(p.pixelSize, smallest);
  TextParams at = p;
  if (MeasureText(atlas, s, at).Fits(at)) return p.pixelSize;
  // The largest size in smallest..asked that fits (wrapping can make a size in between fit
  // where a larger one does not, so this is a good size, not always the best).
  int lo = smallest, hi = p.pixelSize - 1;
  int best = smallest;
  while (lo <= hi) {
    const int mid = (lo + hi) / 2;
    at.pixelSize = mid;
    if (MeasureText(atlas, s, at).Fits(at)) {
      best = mid;
      lo = mid + 1;
    } else {
      hi = mid - 1;
    }
  }
  return best;
}

void LayoutText(FontAtlas& atlas, std::string_view s, const TextParams& p, TextLayout& out) {
  LayoutOnce(atlas, s, p, out);
  // The atlas started over while this text was placed: its first glyphs are gone, so lay it
  // out once more in the fresh atlas, which has room for any one text.
  if (out.atlasGeneration != atlas.Generation()) LayoutOnce(atlas, s, p, out);
}

}  // namespace px::engine
