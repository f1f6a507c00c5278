// The screens at the end of a level and the pause and rate screens: each its own canvas, shown by
// the level as it ends (or by its controls).
#include "parts.h"

namespace px::content::mainscene {

namespace {
GameObject* Screen(const std::string& name, const std::string& title, const Color& titleColor) {
  GameObject* root = UiRoot(name, 30);
  UiCover("Dim", root, {0.f, 0.f, 0.f, 0.55f});
  Image* panel = UiImage("Panel", root, {0.5f, 0.5f}, {0.f, 0.f}, {720.f, 460.f}, kPanelColor);
  Text* heading = UiText("Title", &panel->gameObject(), {0.5f, 1.f}, {0.f, -24.f}, {680.f, 70.f}, title, 48);
  heading->color = titleColor;
  heading->fontStyle = FontStyle::Bold;
  root->SetActive(false);
  return root;
}

Text* Score(GameObject* screen) {
  GameObject* panel = &screen->transform().Find("Panel")->gameObject();
  return UiText("Score", panel, {0.5f, 0.5f}, {0.f, 30.f}, {600.f, 80.f}, "0", 56);
}
}  // namespace

void BuildEndScreens(Parts& parts) {
  GamePlay& gp = *parts.gp;
  GameObject* complete = Screen("LevelCompleteScreen", "Level complete!", kGreen);
  gp.levelUpCanvas = complete->GetComponent<Canvas>();
  gp.lavelUpScore = Score(complete);

  GameObject* failed = Screen("LevelFailedScreen", "Level failed", kRed);
  gp.levelFailCanvas = failed->GetComponent<Canvas>();
  gp.levelFailScore = Score(failed);

  gp.pauseCanvas = Screen("PauseScreen", "Paused", Color::White())->GetComponent<Canvas>();
  gp.RatePanel = Screen("RatePanel", "Enjoying the ride?", Color::White())->GetComponent<Canvas>();
}

}  // namespace px::content::mainscene
