// Scene "Splash" (placeholder until the screen is built).
#include "px/content/scenes.h"

namespace px::content {
void BuildSplashScene() { BuildPlaceholderScene("Splash"); }
}  // namespace px::content
