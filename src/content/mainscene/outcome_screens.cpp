// The controls of the screens a level ends on, of the pause screen and of the rate panel: big
// buttons wired to the level controller, the coin line on the complete screen, the pause button
// and the steering-style chooser with its three pictures.
#include <cmath>
#include <string>
#include <vector>

#include "level_play_parts.h"
#include "px/menus/back_key.h"
#include "px/state/global_value.h"
#include "px/menus/focus.h"
#include "px/component.h"
#include "px/content/pictures.h"
#include "px/content/ui_build.h"
#include "px/prefs.h"
#include "px/texture.h"

namespace px::content::mainscene {

namespace {
using namespace ui;

constexpr Vector2 kButtonSize{220.f, 100.f};
constexpr Color kGrey{0.72f, 0.74f, 0.78f, 1.f};

// The coin balance under the score, kept current while the complete screen shows (a double
// reward changes it there).
class CoinLine : public Component {
 public:
  Ref<Text> text;
  void Update() override {
    if (text) text->SetText("Your coins: " + std::to_string(PlayerPrefs::Get(keys::TotalScore)));
  }
};

// A screen's panel, made `size` and moved `by` from the middle; its title stays at the top. Each
// panel keeps clear of the ads its screen shows: the banner along the top (90 reference pixels)
// and the medium rectangle in a bottom corner (300 by 250).
Transform* Resize(const Canvas& screen, const Vector2& size, const Vector2& by = {0.f, 0.f}) {
  Transform* panel = screen.transform().Find("Panel");
  auto* rect = panel->gameObject().GetComponent<RectTransform>();
  rect->sizeDelta = size;
  rect->anchoredPosition = by;
  if (auto* card = panel->gameObject().GetComponent<Image>()) Rounded(card, 28.f);  // as the menus' cards
  return panel;
}

Button* Wire(Button* button, GamePlay& gp, const char* op, Arg arg = {}) {
  button->onClick.AddPersistent(&gp, op, std::move(arg));
  return button;
}

Button* Big(Transform* panel, const char* name, std::string_view caption, const Vector2& pos,
            const Color& face, const Vector2& size = kButtonSize) {
  // Rounded as the menus' buttons; a caption of two words and "(ad)" keeps to one line.
  const int font = caption.size() > 14 ? 30 : 36;
  return RoundButton(panel, name, caption, kCenter, pos, size, face, palette::Ink, font, 18.f);
}

// Ticks the steering style the player chose (the "Controls" preference: 0 buttons, 1 wheel,
// 2 tilt), beside the level's highlight of its picture.
class ChosenStyleTicks : public Component {
 public:
  std::vector<Ref<GameObject>> ticks;
  void Update() override {
    const int chosen = PlayerPrefs::Get(keys::Controls);
    for (std::size_t i = 0; i < ticks.size(); ++i)
      if (ticks[i] && ticks[i]->ActiveSelf() != (int(i) == chosen)) ticks[i]->SetActive(int(i) == chosen);
  }
};

// --- The steering-style pictures: white shapes on clear, tinted by the level's highlight, one
// sample a pixel (the menus' own pictures are smoothed).

using Shape = bool (*)(float x, float y);  // x, y in -1..1, +y up

TexturePtr Picture(const char* name, Shape inside) {
  constexpr int kSize = 96;
  TexturePtr texture = Texture::Create(kSize, kSize, 0u);
  texture->name = name;
  for (int row = 0; row < kSize; ++row)
    for (int col = 0; col < kSize; ++col) {
      const float x = (static_cast<float>(col) + 0.5f) / kSize * 2.f - 1.f;
      const float y = 1.f - (static_cast<float>(row) + 0.5f) / kSize * 2.f;
      if (inside(x, y)) texture->SetPixel(col, row, PackRGBA(1.f, 1.f, 1.f));
    }
  return texture;
}

// One choice: a dark tile to press, the picture the level highlights, a caption under it.
Image* StyleChoice(GamePlay& gp, Transform* row, float x, const char* name, const char* tile,
                   std::string_view caption, const char* style, Shape shape, ChosenStyleTicks& ticks) {
  Button* backing = MakeButton(row, tile, "", kCenter, {x, 20.f}, {160.f, 160.f}, palette::Ink);
  ticks.ticks.emplace_back(&ChosenTick(&backing->transform())->gameObject());
  Wire(backing, gp, "changecontrolls", std::string(style));
  Image* picture = Panel(&backing->transform(), name, kCenter, {0.f, 0.f}, {120.f, 120.f}, Color::White());
  picture->sprite = Picture(name, shape);
  picture->raycastTarget = false;  // the press goes to the tile
  Label(row, "Caption", caption, kCenter, {x, -85.f}, {180.f, 40.f}, 28, palette::Ink, TextAnchor::MiddleCenter, true);
  return picture;
}

void CompleteScreen(GamePlay& gp) {
  Transform* panel = Resize(*gp.panels.levelUpCanvas, {780.f, 600.f}, {0.f, -50.f});
  // The stars the level earned (a won level earns all three), as on the level selection.
  const TexturePtr star = pictures::Draw(64, {1.f, 0.82f, 0.1f, 1.f}, pictures::Star);
  for (int i = 0; i < 3; ++i) {
    Image* s = Panel(panel, ("Star" + std::to_string(i + 1)).c_str(), kCenter, {float(i - 1) * 70.f, 182.f}, {56.f, 56.f},
                     Color::White());
    s->sprite = star;
    s->raycastTarget = false;
  }
  Label(panel, "ScoreCaption", "SCORE", kCenter, {0.f, 138.f}, {400.f, 40.f}, 28);
  gp.outcome.lavelUpScore->GetComponent<RectTransform>()->anchoredPosition = {0.f, 95.f};
  gp.outcome.lavelUpScore->fontSize = 64;
  auto* coins = panel->gameObject().AddComponent<CoinLine>();
  coins->text = Label(panel, "Coins", "", kCenter, {0.f, 25.f}, {500.f, 50.f}, 34, palette::Wood,
                      TextAnchor::MiddleCenter, true);

  Button* twice = Wire(Big(panel, "DoubleCoinsButton", "Double coins (ad)", {-185.f, -85.f}, palette::Accent,
                           {340.f, 95.f}),
                       gp, "WatchVideoCoins");
  // Once the reward is doubled the offer goes; with no ad on hand it stays for another try.
  Ref<GamePlay> level = &gp;
  Ref<GameObject> offer = &twice->gameObject();
  twice->onClick.AddListener([level, offer] {
    if (level && offer && level->outcome.grantedCoins == 2 * level->outcome.levelScore)
      offer->SetActive(false);
  }, &gp);
  Button* rate = Big(panel, "RateButton", "Rate us", {185.f, -85.f}, palette::Sky, {340.f, 95.f});
  Ref<Canvas> ratePanel = gp.panels.RatePanel;
  rate->onClick.AddListener([ratePanel] {
    if (ratePanel) ratePanel->gameObject().SetActive(true);
  }, &gp);

  Wire(Big(panel, "MenuButton", "Menu", {-250.f, -210.f}, kGrey), gp, "LoadScene", std::string("MainMenu"));
  Wire(Big(panel, "RetryButton", "Retry", {0.f, -210.f}, palette::Sky), gp, "Restart");
  Button* next = Wire(Big(panel, "NextButton", "Next", {250.f, -210.f}, palette::Go), gp, "NextLevel");
  gp.panels.levelUpCanvas->gameObject().AddComponent<FocusScope>()->first = {next};
}

void FailedScreen(GamePlay& gp) {
  Transform* panel = Resize(*gp.panels.levelFailCanvas, {720.f, 520.f}, {-40.f, 0.f});  // the rectangle is bottom right
  gp.outcome.levelFailReason = Label(panel, "Reason", "", kCenter, {0.f, 130.f}, {660.f, 50.f}, 34, palette::Stop,
                             TextAnchor::MiddleCenter, true);
  Label(panel, "ScoreCaption", "SCORE", kCenter, {0.f, 75.f}, {400.f, 40.f}, 28);
  gp.outcome.levelFailScore->fontSize = 64;
  Wire(Big(panel, "MenuButton", "Menu", {-150.f, -150.f}, kGrey, {260.f, 100.f}), gp, "LoadScene",
       std::string("MainMenu"));
  Button* retry = Wire(Big(panel, "RetryButton", "Retry", {150.f, -150.f}, palette::Go, {260.f, 100.f}), gp, "Restart");
  gp.panels.levelFailCanvas->gameObject().AddComponent<FocusScope>()->first = {retry};
}

void PauseScreen(GamePlay& gp) {
  Transform* panel = Resize(*gp.panels.pauseCanvas, {780.f, 560.f}, {70.f, -20.f});  // the rectangle is bottom left
  Label(panel, "SteeringCaption", "Steering", kCenter, {0.f, 165.f}, {500.f, 40.f}, 30);
  GameObject* row = GameObject::Create("SteeringChooser", panel);
  Place(row, kCenter, {0.f, 30.f}, {700.f, 230.f});
  auto* ticks = row->AddComponent<ChosenStyleTicks>();
  gp.controls.LeftRight = StyleChoice(gp, &row->transform(), -220.f, "LeftRight", "ButtonsChoice", "Buttons", "Uibuttons", pictures::Arrows, *ticks);
  gp.controls.StaringWheel = StyleChoice(gp, &row->transform(), 0.f, "StaringWheel", "WheelChoice", "Wheel", "Steering", pictures::Wheel, *ticks);
  gp.controls.GYro = StyleChoice(gp, &row->transform(), 220.f, "GYro", "TiltChoice", "Tilt", "Gyro", pictures::Tilt, *ticks);

  Wire(Big(panel, "MenuButton", "Menu", {-250.f, -200.f}, kGrey), gp, "LoadScene", std::string("MainMenu"));
  Wire(Big(panel, "RestartButton", "Restart", {0.f, -200.f}, palette::Sky), gp, "Restart");
  Button* resume = Wire(Big(panel, "ResumeButton", "Resume", {250.f, -200.f}, palette::Go), gp, "Resume");
  // Esc resumes through the level's back key below, so the scope has no back control of its own.
  gp.panels.pauseCanvas->gameObject().AddComponent<FocusScope>()->first = {resume};

  // The pause control shows its own screen.
  if (Button* pause = gp.controls.btnPause.Get()) {
    Wire(pause, gp, "Pause");
    // Esc pauses the level (in play, or from its start panel), and on the pause screen resumes
    // it: one key for all, so one press never does two of them.
    Button* fromStart = nullptr;
    if (Transform* t = gp.panels.HintWindow ? gp.panels.HintWindow->transform().Find("HintPauseButton") : nullptr)
      fromStart = t->gameObject().GetComponent<Button>();
    Ref<BackKey> back = gp.gameObject().AddComponent<BackKey>();
    back->control = pause;
    back->orElse = fromStart;
    Ref<Canvas> screen = gp.panels.pauseCanvas;
    Ref<Button> toResume = resume, toPause = pause, toPauseFromStart = fromStart;
    auto showPause = [screen, back, toResume] {
      if (screen) screen->gameObject().SetActive(true);
      if (back) back->control = toResume, back->orElse = nullptr;
    };
    pause->onClick.AddListener(showPause, &gp);
    if (fromStart) {
      Wire(fromStart, gp, "Pause");
      fromStart->onClick.AddListener(showPause, &gp);
    }
    resume->onClick.AddListener([back, toPause, toPauseFromStart] {
      if (back) back->control = toPause, back->orElse = toPauseFromStart;
    }, &gp);
  }
}

void RatePanel(GamePlay& gp) {
  Transform* panel = Resize(*gp.panels.RatePanel, {720.f, 420.f});
  Label(panel, "Ask", "Tell other drivers what you think of the game.", kCenter, {0.f, 40.f}, {640.f, 110.f}, 32);
  Button* later = Wire(Big(panel, "LaterButton", "Later", {-150.f, -120.f}, kGrey, {260.f, 100.f}), gp, "RateLatter");
  Button* now = Big(panel, "RateNowButton", "Rate now", {150.f, -120.f}, palette::Go, {260.f, 100.f});
  auto* keys = gp.panels.RatePanel->gameObject().AddComponent<FocusScope>();
  keys->first = {now};
  keys->back = later;
  Wire(now, gp, "Rate");
  Wire(now, gp, "RateNow");
  gp.panels.RatePanel->sortOrder = gp.panels.levelUpCanvas->sortOrder + 1;  // over the complete screen
}

}  // namespace

void BuildOutcomeControls(Parts& parts) {
  GamePlay& gp = *parts.gp;
  CompleteScreen(gp);
  FailedScreen(gp);
  PauseScreen(gp);
  RatePanel(gp);
}

}  // namespace px::content::mainscene
