// Glyphs of DejaVu Sans (regular and bold) rasterised with stb_truetype on first use into one
// shared atlas texture, per whole pixel size, so text is crisp at every window size.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "px/texture.h"
#include "px/ui.h"

namespace px::engine {

struct Glyph {
  // Quad relative to the pen on the baseline, pixels, +Y down.
  float x0 = 0.f, y0 = 0.f, x1 = 0.f, y1 = 0.f;
  // Place in the atlas, pixels from its top-left.
  float u0 = 0.f, v0 = 0.f, u1 = 0.f, v1 = 0.f;
  float advance = 0.f;
  int index = 0;  // the font's glyph index, for kerning
  bool visible = false;  // false for spaces and glyphs the font lacks
};

struct FontMetrics {
  float ascent = 0.f;  // above the baseline, pixels
  float descent = 0.f; // below it, positive
  float lineGap = 0.f;
  float LineHeight() const { return ascent + descent + lineGap; }
};

class FontAtlas {
 public:
  static constexpr int kInitialSize = 512;
  static constexpr int kMaxSize = 2048;

  FontAtlas();
  ~FontAtlas();
  FontAtlas(const FontAtlas&) = delete;
  FontAtlas& operator=(const FontAtlas&) = delete;

  // Reads a TrueType file; on failure logs one line (unless quiet) and that style draws no text.
  bool Load(FontStyle style, const std::string& path, bool quiet = false);
  // Loads the system's DejaVu Sans and DejaVu Sans Bold; one log line if either is missing.
  void LoadDefaults();
  bool Loaded(FontStyle style) const;

  FontMetrics Metrics(FontStyle style, int pixelSize);
  // Null when the style is not loaded. The pointer is valid until the next GetGlyph.
  const Glyph* GetGlyph(FontStyle style, int pixelSize, char32_t codepoint);
  float Kerning(FontStyle style, int pixelSize, int glyphA, int glyphB) const;
  // A glyph's advance and index without rasterising it (for measuring texts); false when the
  // style is not loaded.
  bool Advance(FontStyle style, int pixelSize, char32_t codepoint, float& advance, int& index) const;

  const TexturePtr& Texture() const { return texture_; }  // null until the first glyph is placed
  int Size() const { return size_; }
  // Moves when the atlas was emptied to make room: every glyph placed before is gone.
  std::uint64_t Generation() const { return generation_; }

 private:
  struct Face;
  bool Place(int w, int h, int& x, int& y);
  void Grow();
  void Reset();
  static TexturePtr Picture(int size);

  std::unique_ptr<Face> faces_[2];
  std::unordered_map<std::uint64_t, Glyph> glyphs_;
  TexturePtr texture_;
  int size_ = kInitialSize;
  int shelfX_ = 1, shelfY_ = 1, shelfHeight_ = 0;
  std::uint64_t generation_ = 1;
  std::vector<unsigned char> scratch_;
};

}  // namespace px::engine
