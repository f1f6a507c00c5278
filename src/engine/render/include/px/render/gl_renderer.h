// The OpenGL 3.3 core replay of a FramePlan: shadow map, sky, lit meshes with fog, particles,
// then the UI's quads on top. Needs a current context; owns every GL object it makes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "px/engine/ui_draw.h"
#include "px/render/frame.h"

namespace px::render {

struct Viewport {
  int windowWidth = 0, windowHeight = 0;      // the input layer's pixels
  int drawableWidth = 0, drawableHeight = 0;  // the framebuffer's pixels (high-DPI: larger)
};

// The samples a pixel to draw the scene with on the driver that names itself `glRenderer`
// (GL_RENDERER): 4, except on a software rasteriser, where every sample is the processor's work
// and multisampling would cost the frame rate it exists to smooth.
int SceneSamplesFor(std::string_view glRenderer);

class GlRenderer {
 public:
  static constexpr int kShadowMapSize = 2048;

  GlRenderer();
  ~GlRenderer();
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  // Compiles the shaders and makes the fixed resources; false with `error` set if it cannot.
  // With `samples` above 1 the 3D scene is drawn with that many samples a pixel into a target of
  // the renderer's own and resolved into the window before the UI goes on top, so the UI's quads
  // (flat, upright, most of the pixels of a menu) are blended once a pixel, not once a sample.
  // The window's own framebuffer should then have no multisampling; a driver that cannot make
  // the target gets the scene drawn straight into the window instead.
  bool Init(std::string* error, int samples = 1);
  void Render(const FramePlan& plan, const engine::UiDrawList* ui, const Viewport& viewport);
  // What the last frame asked of OpenGL: draw calls, and the binds and switches between them
  // (programs, vertex arrays, textures, blending, scissors), which a phone's driver pays for too.
  struct FrameStats {
    int drawCalls = 0;
    int stateChanges = 0;
  };
  const FrameStats& LastFrameStats() const;
  // The samples a pixel the 3D scene is drawn with (1 without the multisampled target).
  int SceneSamples() const;
  // The back buffer as RGBA rows from the top.
  void ReadPixels(int width, int height, std::vector<std::uint8_t>& rgba) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace px::render
