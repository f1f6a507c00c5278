/*
 * Finds the window module as a shared library, loads it once and passes the program's window and
 * sound calls on to it. CreateDesktop, OpenSound and CloseSound go through Module, which keeps its
 * first outcome, good or bad, in statics. In a build without PADDOCK_DESKTOP_MODULE nothing is
 * loaded: CreateDesktop gives null with an error, and the sound calls do nothing.
 */
#include "desktop.h"

#include <string>
#include <vector>

#ifdef PADDOCK_DESKTOP_MODULE
#include <dlfcn.h>
#include <unistd.h>
#endif

namespace px::app {
namespace {

#ifdef PADDOCK_DESKTOP_MODULE
// Beside the program (the build), then where an install puts it.
std::vector<std::string> ModulePlaces() {
  std::string self(4096, '\0');
  const ssize_t n = ::readlink("/proc/self/exe", self.data(), self.size() - 1);
  // readlink adds no terminator, so the first n bytes are the path; on failure it is empty.
  // "/opt/game/paddock" becomes "/opt/game/", the slash kept for the names appended below.
  std::string dir = n > 0 ? self.substr(0, std::size_t(n)) : std::string();
  dir = dir.substr(0, dir.find_last_of('/') == std::string::npos ? 0 : dir.find_last_of('/') + 1);
  return {dir + PADDOCK_DESKTOP_MODULE, dir + PADDOCK_DESKTOP_MODULE_INSTALLED "/" PADDOCK_DESKTOP_MODULE};
}
#endif

const engine::DesktopModule* Module(std::string* error) {
#ifdef PADDOCK_DESKTOP_MODULE
  static const engine::DesktopModule* loaded = nullptr;
  static std::string failure;
  if (loaded || !failure.empty()) {
    if (!loaded && error) *error = failure;
    return loaded;
  }
  for (const std::string& path : ModulePlaces()) {
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      // A file that is absent is passed over in silence; one that is there but will not load
      // leaves its reason.
      if (::access(path.c_str(), F_OK) == 0) failure = "the window module " + path + " does not load: " + ::dlerror();
      continue;
    }
    using Entry = const engine::DesktopModule* (*)();
    auto entry = reinterpret_cast<Entry>(::dlsym(handle, "paddock_desktop_module"));
    const engine::DesktopModule* m = entry ? entry() : nullptr;
    // The version is compared before createBackend is read, since another build may lay the struct
    // out otherwise.
    if (!m || m->version != engine::DesktopModule::kVersion || !m->createBackend) {
      failure = "the window module " + path + " belongs to another build of the game";
      continue;
    }
    failure.clear();
    return loaded = m;
  }
  if (failure.empty()) failure = "no window module (" PADDOCK_DESKTOP_MODULE ") beside the program";
  if (error) *error = failure;
  return nullptr;
#else
  if (error) *error = "this build has no window support";
  return nullptr;
#endif
}

}  // namespace

std::unique_ptr<engine::Backend> CreateDesktop(engine::Engine& engine, const engine::DesktopOptions& options,
                                               std::string* error) {
  const engine::DesktopModule* m = Module(error);
  return m ? m->createBackend(engine, options, error) : nullptr;
}

void OpenSound(engine::Engine& engine) {
  if (const engine::DesktopModule* m = Module(nullptr); m && m->openAudio) m->openAudio(engine);
}

void CloseSound(engine::Engine& engine) {
  if (const engine::DesktopModule* m = Module(nullptr); m && m->closeAudio) m->closeAudio(engine);
}

InputSource StartingDevice() { return InputSource::Keyboard; }

}  // namespace px::app
