// What the UI hands the renderer each frame: batches of textured, coloured 2D quads over the 3D
// view, already in drawing order (canvases by sort order, parents before children).
//
// Units: screen pixels as the input layer sees them (Input::MousePosition), origin TOP-LEFT,
// +Y down. On a high-DPI window the renderer scales them (and the clip rectangles) to drawable
// pixels. Colours are 0xAABBGGRR with straight alpha: blend with SRC_ALPHA, ONE_MINUS_SRC_ALPHA
// and multiply the texture by the vertex colour. The glyph atlas is white with coverage in alpha.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "px/texture.h"

namespace px::engine {

class Engine;

struct UiVertex {
  float x = 0.f, y = 0.f;  // screen pixels, origin top-left
  float u = 0.f, v = 0.f;  // texture coordinates, (0,0) the texture's top-left pixel
  std::uint32_t color = 0xffffffffu;
};

struct UiBatch {
  const Texture* texture = nullptr;  // null: plain white
  std::uint32_t firstVertex = 0;     // 4 vertices per quad, drawn as triangles (0,1,2) (0,2,3)
  std::uint32_t vertexCount = 0;
  bool clipped = false;              // scissor to the rectangle below
  int clipX = 0, clipY = 0, clipWidth = 0, clipHeight = 0;  // screen pixels, origin top-left
};

struct UiDrawList {
  int width = 0, height = 0;  // the screen size it was made for
  std::vector<UiVertex> vertices;
  std::vector<UiBatch> batches;
  void Clear() {
    vertices.clear();
    batches.clear();
  }
  std::size_t QuadCount() const { return vertices.size() / 4; }
};

// The UI system as the renderer and the window back end see it. Find it with
// engine.GetSystem<UiDrawSource>().
class UiDrawSource {
 public:
  virtual ~UiDrawSource() = default;
  // The window's size in the input layer's pixels; headless it stays 1280x720.
  virtual void SetScreenSize(int width, int height) = 0;
  // Lays out and fills the list for this frame; the buffers are reused from frame to frame and
  // the texture pointers stay valid until the next call.
  virtual const UiDrawList& BuildDrawList() = 0;
};

// Adds the UI system (layout, hit testing in the input step, drawing) to the engine; once.
UiDrawSource& InstallUi(Engine& engine);

}  // namespace px::engine
