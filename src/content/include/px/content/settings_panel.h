// The main menu's settings panel: a column of titled sections in a scrolling card. A new
// setting is one more entry in SettingsSections(): a name, a title, a height and a function
// that fills the section's body (1280x720 reference pixels, origin at the body's centre).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "px/game_object.h"
#include "px/math.h"

class GameStart;

namespace px::content {

// What a section may wire its controls to.
struct MenuParts {
  GameStart* menu = nullptr;
};

struct SettingsSection {
  std::string name;   // the section's object
  std::string title;  // shown over it
  float height = 120.f;
  std::function<void(Transform* body, MenuParts& parts)> build;
};

// The main menu's sections, top to bottom.
std::vector<SettingsSection>& SettingsSections();

// Lays `sections` out in a scrolling column of `size` at the centre of `card`.
void BuildSettingsSections(Transform* card, const Vector2& size, const std::vector<SettingsSection>& sections,
                           MenuParts& parts);

}  // namespace px::content
