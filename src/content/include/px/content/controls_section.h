// The settings' "Controls" section: the rebinding panel (px/menus/controls_panel.h) built into a
// section body of the settings panel.
#pragma once

#include "px/content/settings_panel.h"

namespace px::content {

inline constexpr float kControlsSectionHeight = 1000.f;

void ControlsSection(Transform* body, MenuParts& parts);

}  // namespace px::content
