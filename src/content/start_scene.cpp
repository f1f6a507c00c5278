// Scene "Start" (placeholder until the screen is built).
#include "px/content/scenes.h"

namespace px::content {
void BuildStartScene() { BuildPlaceholderScene("Start"); }
}  // namespace px::content
