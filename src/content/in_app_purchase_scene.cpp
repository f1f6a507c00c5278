// Scene "InAppPurchase" (placeholder until the screen is built).
#include "px/content/scenes.h"

namespace px::content {
void BuildInAppPurchaseScene() { BuildPlaceholderScene("InAppPurchase"); }
}  // namespace px::content
