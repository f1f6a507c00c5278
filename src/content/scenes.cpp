/*
 * Registers game scenes by name, each with a function that builds it and then attaches click
 * loggers to its buttons. The logged message is put together from the scene and object names, so
 * renaming either one changes the analytics event.
 */
#include "px/content/scenes.h"

#include <cctype>
#include <string>

#include "px/game_object.h"
#include "px/log.h"
#include "px/scene.h"
#include "px/services/analytics_manager.h"
#include "px/ui.h"

namespace px::content {
namespace {
class PlaceholderScreen final : public Component {
 public:
  void Start() override { Log::Info("scene {} is not dressed yet", gameObject().Name()); }
};

// "LevelSelection" and "Watch Video" read "level_selection" and "watch_video".
std::string EventWord(std::string_view name) {
  std::string out;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (std::isalnum(c)) {
      // An underscore goes in only where a capital follows a lowercase letter, so "InAppPurchase"
      // gives "in_app_purchase" but "UIPanel" gives "uipanel".
      const bool newWord = std::isupper(c) && i > 0 && std::islower(static_cast<unsigned char>(name[i - 1]));
      if (newWord && !out.empty() && out.back() != '_') out += '_';
      out += char(std::tolower(c));
    } else if (!out.empty() && out.back() != '_') {
      out += '_';
    }
  }
  while (!out.empty() && out.back() == '_') out.pop_back();
  return out;
}

// In a level only the screens around play: its pause, end and rate screens.
bool AroundPlay(const Transform& t) {
  // Starts at the object itself, so a button that bears one of these names counts too.
  for (const Transform* at = &t; at; at = at->Parent()) {
    const std::string& n = at->gameObject().Name();
    if (n == "PauseScreen" || n == "LevelCompleteScreen" || n == "LevelFailedScreen" || n == "RatePanel") return true;
  }
  return false;
}

}  // namespace

void LogButtonPresses(std::string_view scene) {
  const std::string prefix = "button_" + EventWord(scene) + "_";
  for (Button* b : FindObjectsOfType<Button>(true)) {
    // A button that already has a logger keeps its own message and does not get a second one.
    if (b->GetComponent<TavrelEventLogger>() || (scene == "MainScene" && !AroundPlay(b->transform()))) continue;
    auto* logger = b->gameObject().AddComponent<TavrelEventLogger>();  // finds its button when created
    logger->onButtonClick = true;
    logger->logMsg = prefix + EventWord(b->gameObject().Name());
  }
}

namespace {
template <void (*Build)()>
void Logged(const char* name) {
  // The buttons must exist before they can be given loggers, so the build comes first. The lambda
  // keeps only the pointer, so the name must outlive the registration, as a string literal does.
  SceneManager::Register(name, [name] {
    Build();
    LogButtonPresses(name);
  });
}
}  // namespace

void RegisterGameScenes() {
  Logged<BuildStartScene>("Start");
  Logged<BuildMainMenuScene>("MainMenu");
  Logged<BuildLevelSelectionScene>("LevelSelection");
  Logged<BuildShopScene>("Shop");
  Logged<BuildInAppPurchaseScene>("InAppPurchase");
  Logged<BuildLoadingScene>("Loading");
  Logged<BuildMainScene>("MainScene");
}

void BuildPlaceholderScene(const char* name) {
  GameObject::Create(name)->AddComponent<PlaceholderScreen>();
}

}  // namespace px::content
