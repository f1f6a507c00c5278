// The player's comfort settings: text size, sound-effects volume, flashing effects and the
// map's north-up view. Each is a section of the main menu's settings panel, stored in
// the preferences and applied at once; ApplyComfortSettings applies the stored ones at start.
#pragma once

#include "px/content/settings_panel.h"

namespace px::content {

// The text sizes offered, in percent.
inline constexpr int kTextSizes[] = {100, 125, 150, 175};

// The stored text size (a percent of kTextSizes; anything else reads as the nearest below) and
// effects volume, handed to the UI and the mixer.
void ApplyComfortSettings();
int StoredTextSize();

// The sections, for SettingsSections().
void TextSizeSection(Transform* body, MenuParts& parts);
void EffectsVolumeSection(Transform* body, MenuParts& parts);
void FlashEffectsSection(Transform* body, MenuParts& parts);
void MapSection(Transform* body, MenuParts& parts);

}  // namespace px::content
