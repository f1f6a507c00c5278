// The browser build's window and sound: the web back end on the page's canvas, and Web Audio,
// linked into the program (a page loads no modules).
#include "desktop.h"

#include <emscripten/emscripten.h>

#include "px/engine/audio_device.h"

namespace px::app {
namespace {
// A finger is the page's main pointer: a phone or a tablet.
EM_JS(int, PointerIsCoarse, (), { return matchMedia('(pointer: coarse)').matches ? 1 : 0; });
}  // namespace

std::unique_ptr<engine::Backend> CreateDesktop(engine::Engine& engine, const engine::DesktopOptions& options, std::string* error) {
  return engine::CreateWebBackend(engine, options.frameSeconds, error);
}

void OpenSound(engine::Engine& engine) { engine::OpenAudioDevice(engine); }
void CloseSound(engine::Engine& engine) { engine::CloseAudioDevice(engine); }

InputSource StartingDevice() { return PointerIsCoarse() ? InputSource::Touch : InputSource::Keyboard; }

}  // namespace px::app
