// Scene "Shop" (placeholder until the screen is built).
#include "px/content/scenes.h"

namespace px::content {
void BuildShopScene() { BuildPlaceholderScene("Shop"); }
}  // namespace px::content
