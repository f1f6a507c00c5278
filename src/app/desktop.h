// The window and the sound device, from the desktop module beside the program (loaded on the
// first call): a headless run loads none of the desktop's libraries.
#pragma once

#include <memory>
#include <string>

#include "px/engine/backend.h"
#include "px/input.h"

namespace px::app {

// Null with `error` set when the module cannot be loaded, or no window can be had.
std::unique_ptr<engine::Backend> CreateDesktop(engine::Engine& engine, const engine::DesktopOptions& options,
                                               std::string* error);
// The sound device for a desktop run (a silent game when there is none).
void OpenSound(engine::Engine& engine);
void CloseSound(engine::Engine& engine);
// The device the hints name and the focus ring follows until the player uses another: the keys
// at a desktop, a finger on a phone's browser.
InputSource StartingDevice();

}  // namespace px::app
