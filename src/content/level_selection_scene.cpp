// Scene "LevelSelection": a row of level buttons in a horizontally scrolling view, one per level
// of the level list, with a back button to the main menu. The progress manager sits on the
// scroll view and builds the buttons from the template below; the mode chosen in the main menu
// picks its level list.
#include <cmath>
#include <string>

#include "px/content/level_records.h"
#include "px/state/global_value.h"
#include "px/state/mode.h"
#include "px/content/pictures.h"
#include "px/content/scenes.h"
#include "px/game_object.h"
#include "px/menus/back_key.h"
#include "px/menus/focus.h"
#include "px/menus/level_buttons.h"
#include "px/prefs.h"
#include "px/services/ad_placements.h"
#include "px/services/analytics_manager.h"
#include "px/state/level_manger.h"
#include "px/texture.h"
#include "px/ui.h"

namespace px::content {
namespace {

// The angle is folded into one fifth of a turn and the outline radius is taken from it, so a
// single formula serves all five points.
bool InStar(float u, float v) {
  // Five points: inside when the radius is below the star's outline at this angle.
  const float r = std::sqrt(u * u + v * v);
  // With u first, the angle is measured from the v axis, so one tip lies along positive v.
  const float a = std::atan2(u, v);
  const float sector = 2.f * mathf::Pi / 5.f;
  // fmod keeps the sign of its input and atan2 can return a negative angle; the added full turn
  // keeps t from going below zero.
  float t = std::fmod(a + 2.f * mathf::Pi, sector) / sector;  // 0..1 across one point
  t = std::fabs(t - 0.5f) * 2.f;                               // 1 at a tip, 0 between tips
  // The outline runs from 0.42 between tips to 0.95 at a tip. Halfway, t is 0.5 and the limit is
  // 0.42 + 0.53 * 0.25 = 0.5525; the square makes the points slimmer than a straight blend would.
  return r < 0.42f + 0.53f * t * t;
}

// A solid body with a keyhole cut out, joined to the upper half of a ring. Body and ring meet at v
// = 0.15, one using < and the other >=, so no gap shows between them.
bool InLock(float u, float v) {
  const bool body = std::fabs(u) < 0.62f && v > -0.9f && v < 0.15f;
  const float dy = v - 0.15f;
  const float ring = std::sqrt(u * u + dy * dy);
  // On the centre line the bar covers v from 0.45 to 0.65, which is 0.3 to 0.5 above the ring's
  // centre.
  const bool shackle = v >= 0.15f && ring < 0.5f && ring > 0.3f;
  const bool keyhole = std::fabs(u) < 0.08f && v > -0.6f && v < -0.25f;
  return (body && !keyhole) || shackle;
}

// The half width grows with v: 0 at -0.8, 0.48 at 0 and almost 0.96 at 0.8.
bool InPlayMark(float u, float v) {
  // A pointer below the number: a downward triangle.
  return v < 0.8f && v > -0.8f && std::fabs(u) < (v + 0.8f) * 0.6f;
}

// The pictures are drawn when a Sprites is constructed, so one instance is shared by the whole row
// instead of drawing them again for each button.
struct Sprites {
  TexturePtr star = pictures::Draw(64, {1.f, 0.82f, 0.1f, 1.f}, InStar);
  TexturePtr lock = pictures::Draw(64, {0.25f, 0.22f, 0.2f, 1.f}, InLock);
  TexturePtr mark = pictures::Draw(48, {1.f, 0.45f, 0.1f, 1.f}, InPlayMark);
};

template <class T>
T* With(GameObject* go) {
  return go->AddComponent<T>();
}

RectTransform* Rect(GameObject* go) { return go->AddComponent<RectTransform>(); }

// Labels give up the pointer so that a press on the text reaches the button behind it.
Text* Label(GameObject* go, std::string_view text, int size, TextAnchor anchor = TextAnchor::MiddleCenter) {
  auto* t = With<Text>(go);
  t->SetText(text);
  t->fontSize = size;
  t->alignment = anchor;
  t->fontStyle = FontStyle::Bold;
  t->raycastTarget = false;
  return t;
}

// The level button template, in its locked state: lock shown, button not interactable, number,
// stars, current mark and watch-ad button hidden.
GameObject* BuildLevelButton(const Sprites& sprites) {
  GameObject* root = GameObject::Create("LevelButton");
  Rect(root)->sizeDelta = {170.f, 220.f};
  auto* face = With<Image>(root);
  ui::MakeRounded(*face, 22.f);
  face->color = {0.98f, 0.93f, 0.78f, 1.f};
  auto* button = With<Button>(root);
  button->interactable = false;
  auto* levels = With<Levels>(root);
  auto* watch = With<WatchAdToUnlock>(root);
  levels->btn = button;
  // The handler is chosen by its name as a string, so the compiler will not notice if the two stop
  // matching.
  button->onClick.AddPersistent(levels, "Play");
  const LevelTable& table = GameLevels();
  // Levels count from 1, so the end is inclusive, and SlotOf turns each number into an index into
  // slots. A slot without a record is passed over. The numbers come from the Free list, whichever
  // mode is on screen.
  for (int n = 1; n <= table.Count(ModeName(Mode::Free)); ++n)
    if (const LevelSlot& slot = table.slots[std::size_t(table.SlotOf(ModeName(Mode::Free), n))]; slot.record && slot.record->shopFirst)
      levels->shopLevels.push_back(n);
  auto* logged = With<TavrelEventLogger>(root);
  // The message is fixed in the template, so it does not tell which level was pressed.
  logged->onButtonClick = true;
  logged->logMsg = "button_level_selection_level";

  GameObject* number = GameObject::Create("LevelNo", &root->transform());
  Rect(number)->Place({0.5f, 0.5f}, {0.f, 10.f}, {160.f, 100.f});
  auto* numberText = Label(number, "", 72);
  numberText->color = {0.35f, 0.2f, 0.08f, 1.f};
  number->SetActive(false);
  levels->LevelNo = numberText;

  GameObject* lock = GameObject::Create("LockIcon", &root->transform());
  Rect(lock)->Place({0.5f, 0.5f}, {0.f, 10.f}, {90.f, 90.f});
  auto* lockImage = With<Image>(lock);
  lockImage->sprite = sprites.lock;
  lockImage->raycastTarget = false;
  levels->LockIcon = lock;

  for (int i = 0; i < 3; ++i) {
    GameObject* star = GameObject::Create("Star" + std::to_string(i + 1), &root->transform());
    // Centres the three stars: the offsets are -46, 0 and 46, and a width of 44 leaves 2 units
    // between neighbours. Stars[0] is the leftmost.
    Rect(star)->Place({0.5f, 0.f}, {float(i - 1) * 46.f, 34.f}, {44.f, 44.f});
    auto* image = With<Image>(star);
    image->sprite = sprites.star;
    image->raycastTarget = false;
    star->SetActive(false);
    levels->Stars.emplace_back(star);
  }

  GameObject* mark = GameObject::Create("CurrentLevel", &root->transform());
  Rect(mark)->Place({0.5f, 1.f}, {0.f, 30.f}, {48.f, 48.f});
  auto* markImage = With<Image>(mark);
  markImage->sprite = sprites.mark;
  markImage->raycastTarget = false;
  mark->SetActive(false);
  levels->CurrentLevel = mark;

  GameObject* ad = GameObject::Create("WatchVideo", &root->transform());
  Rect(ad)->Place({0.5f, 0.f}, {0.f, -36.f}, {170.f, 56.f});
  auto* adImage = With<Image>(ad);
  ui::MakeRounded(*adImage, 16.f);
  adImage->color = {0.2f, 0.62f, 0.25f, 1.f};
  // A button of its own inside the level button, so it can be pressed while the outer one is not
  // interactable. Its image therefore keeps its raycast target, unlike the lock and the stars.
  auto* adButton = With<Button>(ad);
  auto* adLogged = With<TavrelEventLogger>(ad);
  adLogged->onButtonClick = true;
  adLogged->logMsg = "button_level_selection_watch_ad";
  GameObject* adLabel = GameObject::Create("Label", &ad->transform());
  Label(adLabel, "Watch ad", 26)->color = Color::White();
  ad->SetActive(false);
  // No click handler is attached here; the button is handed to the WatchAdToUnlock on the root.
  watch->btnWatchVideo = adButton;
  return root;
}

}  // namespace

void BuildLevelSelectionScene() {
  // Shared ownership, because the prefab's builder below keeps a copy and may run after this
  // function has returned.
  const auto sprites = std::make_shared<Sprites>();

  GameObject* canvas = GameObject::Create("Canvas");
  With<Canvas>(canvas);

  GameObject* background = GameObject::Create("Background", &canvas->transform());
  Rect(background)->Stretch();
  With<Image>(background)->color = {0.36f, 0.62f, 0.3f, 1.f};

  GameObject* title = GameObject::Create("Title", &canvas->transform());
  Rect(title)->Place({0.5f, 1.f}, {0.f, -40.f}, {800.f, 90.f});
  Label(title, "Select Level", 60)->color = Color::White();

  GameObject* view = GameObject::Create("LevelScroll", &canvas->transform());
  Rect(view)->Stretch(40.f, 40.f, 150.f, 170.f);
  auto* panel = With<Image>(view);
  ui::MakeRounded(*panel, 28.f);
  panel->color = {0.f, 0.f, 0.f, 0.22f};
  // Clips the buttons that are scrolled beyond the panel's edges.
  With<RectMask>(view);
  auto* scroll = With<ScrollRect>(view);
  scroll->horizontal = true;
  scroll->vertical = false;

  GameObject* content = GameObject::Create("Content", &view->transform());
  auto* contentRect = Rect(content);
  // Anchored along the left edge at the full height of the view, with the pivot on that edge, so
  // added width extends to the right and the first level stays at the start.
  contentRect->anchorMin = {0.f, 0.f};
  contentRect->anchorMax = {0.f, 1.f};
  contentRect->pivot = {0.f, 0.5f};
  contentRect->sizeDelta = {0.f, 0.f};
  auto* row = With<LayoutGroup>(content);
  row->horizontal = true;
  row->spacing = 40.f;
  row->padding = 50.f;
  scroll->content = contentRect;

  // On a root object of its own, so that it can be kept when the level is played.
  auto* manager = GameObject::Create("LevelManger")->AddComponent<LevelManger>();
  manager->scrollRect = scroll;
  // The order matters: lvlArg below is 0 for the first entry and 1 for the second.
  manager->levelsTypes = {{LevelManger::LevelSceneType::dayMode, LevelsOfMode(ModeName(Mode::Free))},
                          {LevelManger::LevelSceneType::hillMode, LevelsOfMode(ModeName(Mode::helicopter))}};
  // Any saved mode other than helicopter selects the first list.
  manager->lvlArg = SavedMode() == Mode::helicopter ? 1 : 0;
  manager->parentFirst = content;
  // Each run of this function builds a fresh button in its locked state, while the captured
  // pointer keeps the pictures alive.
  manager->IconPrefab = Prefab([sprites] { return BuildLevelButton(*sprites); });
  manager->zigzag = true;
  manager->icons = false;
  manager->offset = 0.f;

  GameObject* back = GameObject::Create("Back", &canvas->transform());
  Rect(back)->Place({0.f, 1.f}, {30.f, -30.f}, {180.f, 80.f});
  auto* backImage = With<Image>(back);
  ui::MakeRounded(*backImage, 18.f);
  backImage->color = {0.85f, 0.3f, 0.2f, 1.f};
  auto* backButton = With<Button>(back);
  backButton->onClick.AddPersistent(manager, "MainMenu");
  // The back key is tied to the on-screen button, so both leave through the same handler.
  With<BackKey>(canvas)->control = backButton;
  With<FocusScope>(canvas);  // from the first level; locked levels cannot take the focus
  GameObject* backLabel = GameObject::Create("Label", &back->transform());
  Label(backLabel, "Back", 34)->color = Color::White();

  // Under the list, clear of every control.
  GameObject::Create("BannerAd")->AddComponent<ShowAdaptiveBannerAd>()->adaptiveBottom = true;
}

// A name that does not parse counts as Free, so an unknown mode gives the number of Free levels
// rather than zero or an error.
int LevelsOfMode(std::string_view mode) { return GameLevels().Count(ModeName(ParseMode(mode).value_or(Mode::Free))); }

}  // namespace px::content
