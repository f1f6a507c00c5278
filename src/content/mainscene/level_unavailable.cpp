// What "MainScene" shows instead of a level whose record cannot be used: the reason, and a way
// back to the main menu. The level does not start; nothing else is lost.
#include "level_unavailable.h"

#include "px/content/ui_build.h"
#include "px/game_object.h"
#include "px/log.h"
#include "px/scene.h"

namespace px::content::mainscene {

void LevelUnavailable::Bind(BindTable& t) { t.Op("Back", &LevelUnavailable::Back); }

void LevelUnavailable::Back() { SceneManager::LoadScene("MainMenu"); }

void BuildLevelUnavailable(const std::string& reason) {
  using namespace ui;
  Log::Error("MainScene: the level cannot start: {}", reason);
  GameObject* camera = GameObject::Create("Main Camera");
  camera->SetTag("MainCamera");
  camera->AddComponent<Camera>();
  GameObject* canvas = CanvasRoot("LevelUnavailable", 10);
  auto* screen = canvas->AddComponent<LevelUnavailable>();
  screen->reason = reason;
  FullScreen(&canvas->transform(), "Backdrop", {0.12f, 0.14f, 0.18f, 1.f});
  Label(&canvas->transform(), "Title", "This level could not be loaded", kTop, {0.f, -150.f}, {1100.f, 70.f}, 46, palette::Cream,
        TextAnchor::MiddleCenter, true);
  Label(&canvas->transform(), "Reason", reason, kCenter, {0.f, 20.f}, {1100.f, 160.f}, 26, palette::Cream);
  Button* back = MakeButton(&canvas->transform(), "BackButton", "MENU", kBottom, {0.f, 110.f}, {320.f, 96.f});
  back->onClick.AddPersistent(screen, "Back");
}

}  // namespace px::content::mainscene
