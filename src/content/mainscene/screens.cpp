// The screens at the end of a level and the pause and rate screens: each its own canvas, shown by
// the level as it ends (or by its controls).
#include "parts.h"
#include "px/content/ui_build.h"

namespace px::content::mainscene {

namespace {
using namespace ui;

GameObject* Screen(const char* name, std::string_view title, const Color& titleColor) {
  GameObject* root = CanvasRoot(name, 30);
  FullScreen(&root->transform(), "Dim", palette::Dim);
  Image* panel = Panel(&root->transform(), "Panel", kCenter, {0.f, 0.f}, {720.f, 460.f}, palette::Cream);
  Label(&panel->transform(), "Title", title, kTop, {0.f, -24.f}, {680.f, 70.f}, 48, titleColor,
        TextAnchor::MiddleCenter, true);
  root->SetActive(false);
  return root;
}

Text* Score(GameObject* screen) {
  Transform* panel = screen->transform().Find("Panel");
  return Label(panel, "Score", "0", kCenter, {0.f, 30.f}, {600.f, 80.f}, 56, palette::Ink, TextAnchor::MiddleCenter, true);
}
}  // namespace

void BuildEndScreens(Parts& parts) {
  GamePlay& gp = *parts.gp;
  GameObject* complete = Screen("LevelCompleteScreen", "Level complete!", palette::Go);
  gp.panels.levelUpCanvas = complete->GetComponent<Canvas>();
  gp.outcome.lavelUpScore = Score(complete);

  GameObject* failed = Screen("LevelFailedScreen", "Level failed", palette::Stop);
  gp.panels.levelFailCanvas = failed->GetComponent<Canvas>();
  gp.outcome.levelFailScore = Score(failed);

  gp.panels.pauseCanvas = Screen("PauseScreen", "Paused", palette::Ink)->GetComponent<Canvas>();
  gp.panels.RatePanel = Screen("RatePanel", "Enjoying the ride?", palette::Ink)->GetComponent<Canvas>();
}

}  // namespace px::content::mainscene
