// A back end drives the frame loop from outside: the headless one with a fixed frame time, the
// desktop one with a window, real time, device input, drawing and sound.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace px::engine {

class Engine;

struct DesktopOptions {
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  std::string screenshotPath;  // written from the last frame drawn, before exit
  // The player's window: its size, place and fullscreen come back from the preferences (where
  // they are kept as they change) unless the size or fullscreen above were asked for.
  bool rememberPlacement = false;
  bool sizeAsked = false;
  // Samples a pixel for the 3D scene: 0 lets the driver's kind decide (none on a software
  // rasteriser), 1 turns multisampling off, 4 asks for it.
  int sceneSamples = 0;
  // A tester's pace: each frame lasts frameSeconds of game time (0: the real time since the last
  // frame) and stays on screen slowMotion times as long, so the game plays slower by that much on
  // the same frames, inputs and rules as at full speed.
  float frameSeconds = 0.f;
  float slowMotion = 1.f;
};

struct HeadlessOptions {
  float frameSeconds = 1.f / 60.f;
  bool jitter = false;          // uneven frames around frameSeconds, from jitterSeed
  std::uint64_t jitterSeed = 0;
};

class Backend {
 public:
  virtual ~Backend() = default;
  // Reads device events into the input layer; false once the player closed the window.
  virtual bool PumpEvents() = 0;
  // Real seconds since the previous frame (the headless back end returns its fixed step).
  virtual float FrameDelta() = 0;
  // After Engine::Frame: shows the frame, keeps the frame rate.
  virtual void EndFrame() = 0;
  // Before exit (writes the screenshot when one was asked for).
  virtual void Close() = 0;
  // The last drawn frame's OpenGL draw calls and state changes (none headless).
  struct DrawStats {
    int drawCalls = 0;
    int stateChanges = 0;
  };
  virtual DrawStats LastFrameDrawStats() const { return {}; }
  // Runs `frame` until it returns false, then `finish`, whose status it returns. The browser's
  // back end hands both to the page's animation frame instead and never returns.
  virtual int Run(std::function<bool()> frame, std::function<int()> finish) {
    while (frame()) {
    }
    return finish();
  }
};

// Fixed frame time (default 1/60 s) or seeded uneven frames around it; no window, no device.
std::unique_ptr<Backend> CreateHeadlessBackend(Engine& engine, const HeadlessOptions& options);
std::unique_ptr<Backend> CreateHeadlessBackend(Engine& engine, float frameSeconds = 1.f / 60.f);
// Window, OpenGL 3.3, SDL audio and devices. Null with `error` set when no display or no
// OpenGL 3.3 can be had; the caller prints it and suggests --headless.
std::unique_ptr<Backend> CreateDesktopBackend(Engine& engine, const DesktopOptions& options,
                                              std::string* error);
// The page's canvas with WebGL 2, the browser's devices and Web Audio (the browser build only).
// Null with `error` set when the browser has no WebGL 2. frameSeconds > 0 makes every frame that
// long in game time, whatever the browser's pace (a tester's --frame-time or --slow-motion).
std::unique_ptr<Backend> CreateWebBackend(Engine& engine, float frameSeconds, std::string* error);

// What the program's desktop module hands over (its C entry point `paddock_desktop_module`):
// the window back end and the sound device, so that only a run with a window loads them.
struct DesktopModule {
  static constexpr int kVersion = 1;
  int version = kVersion;
  std::unique_ptr<Backend> (*createBackend)(Engine&, const DesktopOptions&, std::string*) = nullptr;
  bool (*openAudio)(Engine&) = nullptr;
  void (*closeAudio)(Engine&) = nullptr;
};

}  // namespace px::engine
