// Scene "Loading" (placeholder until the screen is built).
#include "px/content/scenes.h"

namespace px::content {
void BuildLoadingScene() { BuildPlaceholderScene("Loading"); }
}  // namespace px::content
