// Scene "MainMenu": a plain menu until the real one is built - play (simple mode) or quit.
#include "px/application.h"
#include "px/content/scenes.h"
#include "px/content/ui_build.h"
#include "px/game_object.h"
#include "px/prefs.h"
#include "px/scene.h"

namespace px::content {
namespace {
class PlainMenu final : public Component {
 public:
  void Play() {
    PlayerPrefs::SetString("Modeselection", "Free");
    SceneManager::LoadScene("LevelSelection");
  }
  void Quit() { Application::Quit(); }
  static void Bind(BindTable& t) {
    t.Op("Play", &PlainMenu::Play);
    t.Op("Quit", &PlainMenu::Quit);
  }
};
}  // namespace

void BuildMainMenuScene() {
  using namespace ui;
  GameObject* canvas = CanvasRoot("Menu Canvas");
  Transform* root = &canvas->transform();
  Image* sky = FullScreen(root, "Background", Color::White());
  sky->sprite = Gradient({0.3f, 0.58f, 0.92f, 1.f}, {0.62f, 0.84f, 0.98f, 1.f});
  Panel(root, "Meadow", kBottom, {0.f, 0.f}, {1280.f, 200.f}, palette::Grass)->raycastTarget = false;
  Label(root, "Title", "PADDOCK EXPRESS", kTop, {0.f, -140.f}, {1100.f, 110.f}, 84, palette::Cream, TextAnchor::MiddleCenter, true);
  auto* menu = canvas->AddComponent<PlainMenu>();
  MakeButton(root, "Play", "Play", kCenter, {0.f, -20.f}, {360.f, 110.f}, palette::Go, palette::Cream, 48)
      ->onClick.AddPersistent(menu, "Play");
  MakeButton(root, "Quit", "Quit", kCenter, {0.f, -160.f}, {260.f, 80.f}, palette::Cream, palette::Ink, 32)
      ->onClick.AddPersistent(menu, "Quit");
}

}  // namespace px::content
