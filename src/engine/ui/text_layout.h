// Text laid out into glyph quads inside a box, in pixels: line breaking at spaces, alignment,
// line spacing. The result is kept on the Text between frames and redone only when the text,
// the box, the pixel size or the atlas changed.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "font.h"
#include "px/ui.h"

namespace px::engine {

struct TextParams {
  int pixelSize = 0;
  float boxWidth = 0.f, boxHeight = 0.f;  // pixels
  TextAnchor alignment = TextAnchor::UpperLeft;
  FontStyle style = FontStyle::Normal;
  bool wrap = true;
  float lineSpacing = 1.f;
  friend bool operator==(const TextParams&, const TextParams&) = default;
};

struct TextLayout {
  struct Quad {
    float x0, y0, x1, y1;  // pixels from the box's top-left, +Y down
    float u0, v0, u1, v1;  // atlas pixels
  };
  std::vector<Quad> quads;
  int lines = 0;
  float width = 0.f;   // widest line, pixels
  float height = 0.f;  // from the first line's top to the last line's bottom, pixels
  bool brokeWord = false;  // a word longer than the box was broken

  // What it was made from
  TextParams asked;  // before the text size fitted it to its box

  std::uint64_t revision = 0;
  std::uint64_t atlasGeneration = 0;
  TextParams params;

  struct Line {
    std::uint32_t begin, end;  // bytes
    float width;
  };
  std::vector<Line> lineScratch;
};

// The size of `utf8` laid out with `params`, without rasterising a glyph.
struct TextMeasure {
  int lines = 0;
  float width = 0.f, height = 0.f;  // pixels
  bool brokeWord = false;
  // Inside the box, with every word whole.
  bool Fits(const TextParams& params) const;
};
TextMeasure MeasureText(FontAtlas& atlas, std::string_view utf8, const TextParams& params);

// The pixel size to lay `utf8` out at: params.pixelSize if it fits the box there, else the
// largest size down to `smallest` that does, else `smallest`.
int FitPixelSize(FontAtlas& atlas, std::string_view utf8, const TextParams& params, int smallest);

// Lays out `utf8` (re-using the buffers of `out`). Invalid UTF-8 bytes are skipped.
void LayoutText(FontAtlas& atlas, std::string_view utf8, const TextParams& params, TextLayout& out);

// Next code point of `s` from byte `i`, advancing `i`; 0xFFFD for a broken sequence.
char32_t DecodeUtf8(std::string_view s, std::size_t& i);

}  // namespace px::engine
