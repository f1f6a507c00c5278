// Scene "MainScene" (placeholder until the screen is built).
#include "px/content/scenes.h"

namespace px::content {
void BuildMainScene() { BuildPlaceholderScene("MainScene"); }
}  // namespace px::content
