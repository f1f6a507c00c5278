// Scene "LevelSelection" (placeholder until the screen is built).
#include "px/content/scenes.h"

namespace px::content {
void BuildLevelSelectionScene() { BuildPlaceholderScene("LevelSelection"); }
}  // namespace px::content
