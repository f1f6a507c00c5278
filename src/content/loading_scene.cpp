// Scene "Loading": the short wait before a level, with a tip for it.
#include "px/content/scenes.h"

#include <iterator>
#include <string>

#include "px/content/ui_build.h"
#include "px/game_object.h"
#include "px/input.h"
#include "px/menus/control_names.h"
#include "px/menus/loading.h"
#include "px/random.h"
#include "px/services/ad_placements.h"
#include "px/state/mode.h"

namespace px::content {

void BuildLoadingScene() {
  using namespace ui;
  GameObject* canvas = LoadingCanvas({0.98f, 0.78f, 0.45f, 1.f}, {0.99f, 0.93f, 0.78f, 1.f});
  Transform* root = &canvas->transform();
  Label(root, "Title", "Get ready!", kTop, {0.f, -170.f}, {900.f, 100.f}, 72, palette::Ink, TextAnchor::MiddleCenter, true);
  // A tip for the kind of level that comes, named for the keys, the pad or the screen,
  // whichever the player came here with.
  static const char* const ridingTips[] = {
      "Hold {sprint} to gallop - it costs stamina.",
      "Press {jump} to jump: obstacles let you through mid-air.",
      "Walk your animal up the ramp to load it into the truck.",
      "Park inside the marked zone and wait for the bar to fill.",
      "Mind the water: the truck does not swim!",
  };
  static const char* const flightTips[] = {
      "Climb: {climb}, down: {descend} - fly through each ring at its height.",
      "{boost} gives a burst of speed between the rings.",
      "The arrow on the right points to the next ring, then to the pad.",
      "The flight ends low over the pad with the chequered flag.",
      "The minimap shows the next ring ahead of you.",
  };
  const auto& tips = SavedMode() == Mode::helicopter ? flightTips : ridingTips;
  const std::string tip = menus::NameControls(tips[Random::Range(0, int(std::size(tips)))], Input::DeviceInUse());
  Label(root, "Tip", tip, kCenter, {0.f, 0.f}, {1000.f, 120.f}, 34, palette::Ink);
  auto* screen = canvas->AddComponent<Loading>();
  screen->FillBar = Bar(root, "Bar", kBottom, {0.f, 160.f}, {760.f, 44.f}, palette::Go, 0.f);
  screen->FillSpeed = 0.8f;
  GameObject::Create("BannerAd")->AddComponent<ShowAdaptiveBannerAd>()->adaptiveTop = true;
}

}  // namespace px::content
