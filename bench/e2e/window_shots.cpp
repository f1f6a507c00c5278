// Pictures of the screens the window frame benchmark draws (main menu, level selection, level 3
// at its start), each after the same 60 frames of 1/60 s, so that a change to the renderer can
// be checked pixel by pixel against the pictures from before it.
// Usage: window_shots OUT_DIR   (needs a display; writes mainmenu.png, levelselection.png, level3.png)
#include <cstdio>
#include <string>

#include "px/content/scenes.h"
#include "px/engine/audio_device.h"
#include "px/engine/backend.h"
#include "px/engine/engine.h"
#include "px/engine/log_sink.h"
#include "px/engine/physics.h"
#include "px/engine/ui_draw.h"
#include "px/prefs.h"
#include "level_engine.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: window_shots OUT_DIR\n");
    return 2;
  }
  const std::string out = argv[1];
  px::engine::SetLogToStderr(false);
  const char* scenes[][2] = {{"MainMenu", "mainmenu"}, {"LevelSelection", "levelselection"}, {"MainScene", "level3"}};
  int status = 0;
  for (const auto& [scene, name] : scenes) {
    const auto engine = LevelEngine(3, scene);
    px::engine::Engine& e = *engine;
    px::engine::DesktopOptions options;
    options.screenshotPath = out + "/" + name + ".png";
    std::string error;
    auto backend = px::engine::CreateDesktopBackend(e, options, &error);
    if (!backend) {
      std::fprintf(stderr, "window_shots: no window: %s\n", error.c_str());
      return 1;
    }
    e.app.targetFrameRate = 100000;
    for (int i = 0; i < 60; ++i) {
      backend->PumpEvents();
      e.Frame(1.f / 60.f);
      backend->EndFrame();
    }
    backend->Close();
    std::printf("%s\n", options.screenshotPath.c_str());
  }
  return status;
}
