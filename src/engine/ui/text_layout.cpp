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
void LayoutOnce(FontAtlas& atlas, std::string_view s, const TextParams& p, TextLayout& out) {
  out.quads.clear();
  out.lineScratch.clear();
  out.lines = 0;
  out.width = 0.f;
  out.params = p;
  out.atlasGeneration = atlas.Generation();
  if (!atlas.Loaded(p.style) || p.pixelSize <= 0 || s.empty()) return;

  const bool wrap = p.wrap && p.boxWidth > 0.f;
  // 1. Lines.
  {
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
        out.lineScratch.push_back({lineBegin, at, x});
        lineBegin = std::uint32_t(i);
        x = 0.f;
        prevGlyph = 0;
        haveBreak = false;
        continue;
      }
      if (cp == U'\r') continue;
      const Glyph* g = atlas.GetGlyph(p.style, p.pixelSize, cp);
      if (!g) continue;
      const float kern = atlas.Kerning(p.style, p.pixelSize, prevGlyph, g->index);
      const float advance = kern + g->advance;
      if (cp == U' ') {
        breakAt = std::uint32_t(i);
        breakWidth = x;
        haveBreak = true;
      } else if (wrap && x + advance > p.boxWidth && at > lineBegin) {
        if (haveBreak) {
          out.lineScratch.push_back({lineBegin, breakAt - 1, breakWidth});
          lineBegin = breakAt;
          i = breakAt;  // lay the word out again on the next line
        } else {
          out.lineScratch.push_back({lineBegin, at, x});
          lineBegin = at;
          i = at;
        }
        x = 0.f;
        prevGlyph = 0;
        haveBreak = false;
        continue;
      }
      x += advance;
      prevGlyph = g->index;
    }
    out.lineScratch.push_back({lineBegin, std::uint32_t(s.size()), x});
  }

  // 2. Glyphs.
  const FontMetrics m = atlas.Metrics(p.style, p.pixelSize);
  const float lineHeight = m.LineHeight() * p.lineSpacing;
  const int lines = int(out.lineScratch.size());
  const float textHeight = m.ascent + m.descent + lineHeight * float(lines - 1);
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
  if (atlas.Generation() != generation) out.atlasGeneration = 0;  // placed across a restart
}
}  // namespace

void LayoutText(FontAtlas& atlas, std::string_view s, const TextParams& p, TextLayout& out) {
  LayoutOnce(atlas, s, p, out);
  // The atlas started over while this text was placed: its first glyphs are gone, so lay it
  // out once more in the fresh atlas, which has room for any one text.
  if (out.atlasGeneration != atlas.Generation()) LayoutOnce(atlas, s, p, out);
}

}  // namespace px::engine
