#include "px/content/scenes.h"

#include "px/game_object.h"
#include "px/log.h"
#include "px/scene.h"

namespace px::content {
namespace {
class PlaceholderScreen final : public Component {
 public:
  void Start() override { Log::Info("scene {} is not dressed yet", gameObject().Name()); }
};
}  // namespace

void RegisterGameScenes() {
  // Build indices follow the order of these calls, so a scene inserted in the middle moves the
  // index of those after it.
  SceneManager::Register("Start", BuildStartScene);
  SceneManager::Register("MainMenu", BuildMainMenuScene);
  SceneManager::Register("LevelSelection", BuildLevelSelectionScene);
  SceneManager::Register("Shop", BuildShopScene);
  SceneManager::Register("InAppPurchase", BuildInAppPurchaseScene);
  SceneManager::Register("Loading", BuildLoadingScene);
  SceneManager::Register("MainScene", BuildMainScene);
}

void BuildPlaceholderScene(const char* name) {
  GameObject::Create(name)->AddComponent<PlaceholderScreen>();
}

}  // namespace px::content
