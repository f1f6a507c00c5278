// Scene "MainMenu" (placeholder until the screen is built).
#include "px/content/scenes.h"

namespace px::content {
void BuildMainMenuScene() { BuildPlaceholderScene("MainMenu"); }
}  // namespace px::content
