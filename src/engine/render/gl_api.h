// The GL the renderer draws with: OpenGL 3.3 core through libepoxy on the desktop, WebGL 2
// (OpenGL ES 3.0) in the browser. The shaders are written once, in GLSL 330; the browser's
// compiler gets them under the GLSL ES 3.00 heading instead.
#pragma once

#include <string>

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace px::render {

// The shader text to compile: the browser's dialect needs its own first line and precisions.
inline std::string ShaderForThisGl(const char* src) {
  std::string text(src);
#ifdef __EMSCRIPTEN__
  constexpr std::string_view kDesktop = "#version 330 core\n";
  if (text.compare(0, kDesktop.size(), kDesktop) == 0)
    text.replace(0, kDesktop.size(),
                 "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2DShadow;\n");
#endif
  return text;
}

// A depth texture's upload type (ES takes no floats into a 24-bit depth format).
#ifdef __EMSCRIPTEN__
inline constexpr GLenum kDepthUploadType = GL_UNSIGNED_INT;
#else
inline constexpr GLenum kDepthUploadType = GL_FLOAT;
#endif

// The window's back buffer as a framebuffer attachment name.
#ifdef __EMSCRIPTEN__
inline constexpr GLenum kBackBuffer = GL_BACK;
#else
inline constexpr GLenum kBackBuffer = GL_BACK_LEFT;
#endif

// A framebuffer that writes no colour (ES has only the plural call).
inline void DrawNoColor() {
#ifdef __EMSCRIPTEN__
  const GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
#else
  glDrawBuffer(GL_NONE);
#endif
}

}  // namespace px::render
