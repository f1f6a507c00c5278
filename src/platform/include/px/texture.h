// Textures made in code: RGBA8 pixels kept on the CPU, shared between materials and UI images.
// Changing the pixels (and calling MarkChanged) changes every material and image that uses it.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace px {

class Texture {
 public:
  Texture(int width, int height, std::uint32_t fill = 0xffffffffu)
      : width_(width), height_(height), pixels_(std::size_t(width) * std::size_t(height), fill) {}
  static std::shared_ptr<Texture> Create(int width, int height, std::uint32_t fill = 0xffffffffu) {
    return std::make_shared<Texture>(width, height, fill);
  }

  // A picture drawn by `paint` (onto `fill`) the first time its pixels are wanted, not now: one
  // that is never shown (headless, a panel never opened) costs no drawing at all.
  static std::shared_ptr<Texture> Painted(int width, int height, std::uint32_t fill, std::function<void(Texture&)> paint) {
    auto t = std::make_shared<Texture>(0, 0, fill);
    t->width_ = width;
    t->height_ = height;
    t->fill_ = fill;
    t->paint_ = std::move(paint);
    return t;
  }

  int Width() const { return width_; }
  int Height() const { return height_; }
  // Row-major from the top row; each pixel is 0xAABBGGRR (bytes R, G, B, A in memory).
  std::vector<std::uint32_t>& Pixels() {
    Realize();
    return pixels_;
  }
  const std::vector<std::uint32_t>& Pixels() const {
    Realize();
    return pixels_;
  }
  void SetPixel(int x, int y, std::uint32_t rgba) {
    Realize();
    pixels_[std::size_t(y) * std::size_t(width_) + std::size_t(x)] = rgba;
  }
  // Whether the pixels have been drawn yet (a painted picture nobody has looked at has not).
  bool Drawn() const { return !paint_; }
  // Renderers re-upload a texture whose version moved.
  void MarkChanged() { ++version_; }
  std::uint64_t Version() const { return version_; }
  // Unique for the run of the program: renderers key their uploads on it, as an address can be
  // reused by a later texture.
  std::uint64_t Uid() const { return uid_; }

  std::string name;
  bool repeat = true;  // wrap (true) or clamp at the edges
  bool smooth = true;  // linear filtering (true) or nearest

 private:
  void Realize() const {
    if (!paint_) return;
    auto paint = std::move(paint_);
    paint_ = nullptr;
    pixels_.assign(std::size_t(width_) * std::size_t(height_), fill_);
    paint(const_cast<Texture&>(*this));
  }
  int width_;
  int height_;
  mutable std::vector<std::uint32_t> pixels_;
  std::uint32_t fill_ = 0;
  mutable std::function<void(Texture&)> paint_;
  std::uint64_t version_ = 1;
  std::uint64_t uid_ = NextUid();
  static std::uint64_t NextUid() {
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1);
  }
};

using TexturePtr = std::shared_ptr<Texture>;

inline constexpr std::uint32_t PackRGBA(float r, float g, float b, float a = 1.f) {
  auto c = [](float v) { return std::uint32_t(v <= 0.f ? 0.f : (v >= 1.f ? 255.f : v * 255.f + 0.5f)); };
  return c(r) | (c(g) << 8) | (c(b) << 16) | (c(a) << 24);
}

}  // namespace px
