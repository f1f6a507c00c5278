// The desktop module's entry: the window back end and the SDL sound device, loaded by the
// program only when it opens a window.
#include "px/engine/audio_device.h"
#include "px/engine/backend.h"

extern "C" __attribute__((visibility("default"))) const px::engine::DesktopModule* paddock_desktop_module() {
  static const px::engine::DesktopModule module{px::engine::DesktopModule::kVersion, &px::engine::CreateDesktopBackend,
                                                &px::engine::OpenAudioDevice, &px::engine::CloseAudioDevice};
  return &module;
}
