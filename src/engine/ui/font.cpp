// Glyph atlas: stb_truetype rasterises, a shelf packer places glyphs, the atlas grows to its
// largest size and then starts over.
#include "font.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "px/log.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>
#pragma GCC diagnostic pop

namespace px::engine {

namespace {
// Turns font files into glyph pictures packed in one texture. GetGlyph answers from the cache or
// rasterises into a scratch buffer, has Place find room, and copies the pixels in. Place fills
// shelves from the top down, doubles the atlas when they run out, and at the largest size empties
// it. Growing keeps every glyph's place, while emptying drops the cache and moves the generation,
// which tells holders of old coordinates to lay out again. Kerning and Advance only read the font
// and the cache, so measuring never disturbs the atlas.
constexpr const char* kRegularPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kBoldPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr int kPad = 1;  // empty pixels around each glyph, so linear filtering does not bleed

// Style in the top 8 bits, size in the next 24, code point in the low 32. Load picks out a style's
// glyphs by shifting right 56, so both must change together.
std::uint64_t GlyphKey(FontStyle style, int pixelSize, char32_t cp) {
  return (std::uint64_t(style) << 56) | (std::uint64_t(std::uint32_t(pixelSize)) << 32) | std::uint64_t(cp);
}

// Appends to out without clearing it; an empty file counts as a failure.
bool ReadFile(const std::string& path, std::vector<unsigned char>& out) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  unsigned char buf[65536];
  std::size_t n = 0;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + n);
  std::fclose(f);
  return !out.empty();
}
}  // namespace

// info keeps a pointer into data, so the bytes must stay in place as long as the face is used.
// Faces are held by unique_ptr, so handing one over does not move them.
struct FontAtlas::Face {
  std::vector<unsigned char> data;
  stbtt_fontinfo info{};
  int ascent = 0, descent = 0, lineGap = 0;  // font units
};

// The picture is made with the first glyph placed: a headless run, which places none, never
// fills a megabyte of pixels it does not show.
FontAtlas::FontAtlas() = default;
FontAtlas::~FontAtlas() = default;

bool FontAtlas::Load(FontStyle style, const std::string& path, bool quiet) {
  auto face = std::make_unique<Face>();
  if (!ReadFile(path, face->data)) {
    if (!quiet) Log::Error("Font {} could not be read: texts in that style are not drawn (install fonts-dejavu-core)", path);
    // A failed load also drops the face loaded before, and GetGlyph then returns null for the
    // style.
    faces_[int(style)].reset();
    return false;
  }
  if (!stbtt_InitFont(&face->info, face->data.data(), stbtt_GetFontOffsetForIndex(face->data.data(), 0))) {
    if (!quiet) Log::Error("Font {} is not a TrueType font: texts in that style are not drawn", path);
    faces_[int(style)].reset();
    return false;
  }
  stbtt_GetFontVMetrics(&face->info, &face->ascent, &face->descent, &face->lineGap);
  faces_[int(style)] = std::move(face);
  // Glyphs of the old face at the same sizes would be wrong now.
  std::erase_if(glyphs_, [style](const auto& kv) { return (kv.first >> 56) == std::uint64_t(style); });
  return true;
}

void FontAtlas::LoadDefaults() {
  // Both loads are quiet so that a single line is logged; with both files missing it names the
  // regular one.
  const bool regular = Load(FontStyle::Normal, kRegularPath, true);
  const bool bold = Load(FontStyle::Bold, kBoldPath, true);
  if (!regular || !bold)
    Log::Error("Font {} could not be read: texts in that style are not drawn (install fonts-dejavu-core)",
               !regular ? kRegularPath : kBoldPath);
}

bool FontAtlas::Loaded(FontStyle style) const { return faces_[int(style)] != nullptr; }

FontMetrics FontAtlas::Metrics(FontStyle style, int pixelSize) {
  const Face* face = faces_[int(style)].get();
  if (!face) return {};
  float s = stbtt_ScaleForMappingEmToPixels(&face->info, float(pixelSize));
  // The font gives descent as a negative number, so it is turned round: -500 units in a 2000 unit
  // em at size 16 becomes 4 pixels.
  return {float(face->ascent) * s, float(-face->descent) * s, float(face->lineGap) * s};
}

const Glyph* FontAtlas::GetGlyph(FontStyle style, int pixelSize, char32_t cp) {
  Face* face = faces_[int(style)].get();
  if (!face || pixelSize <= 0) return nullptr;
  const std::uint64_t key = GlyphKey(style, pixelSize, cp);
  if (auto it = glyphs_.find(key); it != glyphs_.end()) return &it->second;

  Glyph g;
  const float s = stbtt_ScaleForMappingEmToPixels(&face->info, float(pixelSize));
  // Index 0 means the font lacks the character. It is cached all the same, invisible but with an
  // advance, so it is not looked up again.
  g.index = stbtt_FindGlyphIndex(&face->info, int(cp));
  int advance = 0, bearing = 0;
  stbtt_GetGlyphHMetrics(&face->info, g.index, &advance, &bearing);
  g.advance = float(advance) * s;
  int ix0 = 0, iy0 = 0, ix1 = 0, iy1 = 0;
  // The box is relative to the pen on the baseline with Y down, so iy0 is negative for the part
  // above it.
  stbtt_GetGlyphBitmapBox(&face->info, g.index, s, s, &ix0, &iy0, &ix1, &iy1);
  const int w = ix1 - ix0, h = iy1 - iy0;
  if (g.index != 0 && w > 0 && h > 0) {
    int x = 0, y = 0;
    // Place may empty the cache, so the glyph is built in a local and inserted only at the end.
    if (!Place(w, h, x, y)) return nullptr;  // a glyph larger than the whole atlas
    scratch_.assign(std::size_t(w) * std::size_t(h), 0);
    stbtt_MakeGlyphBitmap(&face->info, scratch_.data(), w, h, w, s, s, g.index);
    // Fetched after Place, which may have replaced the texture and changed size_.
    auto& px = texture_->Pixels();
    // Coverage goes into alpha over plain white, so half coverage of 128 is stored as 0x80ffffff
    // and the text's colour can be applied when drawing.
    for (int row = 0; row < h; ++row)
      for (int col = 0; col < w; ++col)
        px[std::size_t(y + row) * std::size_t(size_) + std::size_t(x + col)] =
            0x00ffffffu | (std::uint32_t(scratch_[std::size_t(row) * std::size_t(w) + std::size_t(col)]) << 24);
    texture_->MarkChanged();
    g.x0 = float(ix0);
    g.y0 = float(iy0);
    g.x1 = float(ix1);
    g.y1 = float(iy1);
    // Kept in pixels, not as fractions of the atlas, so they stay right when Grow doubles it.
    g.u0 = float(x);
    g.v0 = float(y);
    g.u1 = float(x + w);
    g.v1 = float(y + h);
    g.visible = true;
  }
  return &glyphs_.insert_or_assign(key, g).first->second;
}

float FontAtlas::Kerning(FontStyle style, int pixelSize, int glyphA, int glyphB) const {
  const Face* face = faces_[int(style)].get();
  // Index 0 also stands for no previous glyph, which is how the layout starts a line without
  // kerning.
  if (!face || glyphA == 0 || glyphB == 0) return 0.f;
  return float(stbtt_GetGlyphKernAdvance(&face->info, glyphA, glyphB)) *
         stbtt_ScaleForMappingEmToPixels(&face->info, float(pixelSize));
}

// Uses the same scale and metrics as GetGlyph, so a measured width agrees with the width laid out
// later.
bool FontAtlas::Advance(FontStyle style, int pixelSize, char32_t cp, float& advance, int& index) const {
  const Face* face = faces_[int(style)].get();
  if (!face || pixelSize <= 0) return false;
  if (auto it = glyphs_.find(GlyphKey(style, pixelSize, cp)); it != glyphs_.end()) {
    advance = it->second.advance;
    index = it->second.index;
    return true;
  }
  index = stbtt_FindGlyphIndex(&face->info, int(cp));
  int units = 0, bearing = 0;
  stbtt_GetGlyphHMetrics(&face->info, index, &units, &bearing);
  advance = float(units) * stbtt_ScaleForMappingEmToPixels(&face->info, float(pixelSize));
  return true;
}

bool FontAtlas::Place(int w, int h, int& x, int& y) {
  // The limit is 2046 pixels a side. Without it, a taller glyph would restart the atlas over and
  // over and never fit.
  if (w + 2 * kPad > kMaxSize || h + 2 * kPad > kMaxSize) return false;
  if (!texture_) texture_ = Picture(size_);
  for (;;) {
    // In a 512 atlas with shelfX_ at 480, a glyph 31 wide just fits with its padding; one 32 wide
    // starts the next shelf.
    if (shelfX_ + w + kPad > size_) {  // next shelf
      shelfY_ += shelfHeight_ + kPad;
      shelfX_ = kPad;
      shelfHeight_ = 0;
    }
    if (shelfY_ + h + kPad <= size_) break;
    if (size_ < kMaxSize) {
      Grow();
    } else {
      Reset();  // full at its largest: start over; laid-out texts see the new generation
    }
  }
  x = shelfX_;
  y = shelfY_;
  shelfX_ += w + kPad;
  // The tallest glyph sets the shelf's height, and the next shelf starts below it.
  shelfHeight_ = std::max(shelfHeight_, h);
  return true;
}

void FontAtlas::Grow() {
  // Glyphs keep their pixel places; packing goes on below the old shelves, full width.
  const int old = size_;
  size_ *= 2;
  auto bigger = Picture(size_);
  const auto& src = texture_->Pixels();
  auto& dst = bigger->Pixels();
  // Copied row by row because the stride changes: row 1 starts at pixel 512 in the old picture and
  // at 1024 in the doubled one.
  for (int row = 0; row < old; ++row)
    std::memcpy(&dst[std::size_t(row) * std::size_t(size_)], &src[std::size_t(row) * std::size_t(old)],
                std::size_t(old) * sizeof(std::uint32_t));
  texture_ = std::move(bigger);
  // Fresh shelves start below everything used so far.
  shelfY_ += shelfHeight_ + kPad;
  shelfX_ = kPad;
  shelfHeight_ = 0;
}

TexturePtr FontAtlas::Picture(int size) {
  // Clear pixels are white with zero alpha, so filtering at a glyph's edge fades it without
  // darkening it.
  auto t = Texture::Create(size, size, 0x00ffffffu);
  t->name = "ui glyphs";
  t->repeat = false;
  t->smooth = true;
  return t;
}

void FontAtlas::Reset() {
  texture_ = Picture(size_);
  glyphs_.clear();
  shelfX_ = kPad;
  shelfY_ = kPad;
  shelfHeight_ = 0;
  // LayoutText compares this number to notice a restart in the middle of a text and lays it out
  // once more.
  ++generation_;
}

}  // namespace px::engine
