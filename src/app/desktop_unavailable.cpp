// Built only when the window back end is not part of this build.
#include "px/engine/backend.h"

namespace px::engine {
std::unique_ptr<Backend> CreateDesktopBackend(Engine&, const DesktopOptions&, std::string* error) {
  if (error) *error = "this build has no window support";
  return nullptr;
}
}  // namespace px::engine
