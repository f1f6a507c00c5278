// The OpenGL 3.3 core replay of a FramePlan: shadow map, sky, lit meshes with fog, particles,
// then the UI's quads on top. Needs a current context; owns every GL object it makes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "px/engine/ui_draw.h"
#include "px/render/frame.h"

namespace px::render {

struct Viewport {
  int windowWidth = 0, windowHeight = 0;      // the input layer's pixels
  int drawableWidth = 0, drawableHeight = 0;  // the framebuffer's pixels (high-DPI: larger)
};

class GlRenderer {
 public:
  static constexpr int kShadowMapSize = 2048;

  GlRenderer();
  ~GlRenderer();
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  // Compiles the shaders and makes the fixed resources; false with `error` set if it cannot.
  bool Init(std::string* error);
  void Render(const FramePlan& plan, const engine::UiDrawList* ui, const Viewport& viewport);
  // What the last frame asked of OpenGL: draw calls, and the binds and switches between them
  // (programs, vertex arrays, textures, blending, scissors), which a phone's driver pays for too.
  struct FrameStats {
    int drawCalls = 0;
    int stateChanges = 0;
  };
  const FrameStats& LastFrameStats() const;
  // The back buffer as RGBA rows from the top.
  void ReadPixels(int width, int height, std::vector<std::uint8_t>& rgba) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace px::render
