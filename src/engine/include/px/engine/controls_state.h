// The engine's share of the player's controls: the bindings read from the preferences (once, on
// first use), the pad family last reported and the press a rebinding waits for.
#pragma once

#include <optional>

#include "px/controls.h"

namespace px::engine {

struct ControlsState {
  bool loaded = false;
  ControlBindings bindings;
  PadType padType = PadType::Generic;
  bool capturing = false;
  std::optional<CapturedInput> captured;
};

}  // namespace px::engine
