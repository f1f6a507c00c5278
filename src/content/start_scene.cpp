// Scene "Start": the first loading screen, shown when the game opens.
#include "px/content/scenes.h"
#include "px/content/ui_build.h"
#include "px/game_object.h"
#include "px/menus/focus.h"
#include "px/menus/loading.h"
#include "px/services/ad_placements.h"
#include "px/services/analytics_manager.h"

namespace px::content {

// Assembles the opening screen in dependency order: the canvas and its backdrop first, then the
// labels and bar on it, then the loading component that is handed the bar. The privacy button
// comes after that component because its click is bound to it. Ads and analytics get objects of
// their own outside the canvas.
void BuildStartScene() {
  using namespace ui;
  GameObject* canvas = LoadingCanvas({0.3f, 0.58f, 0.92f, 1.f}, {0.62f, 0.84f, 0.98f, 1.f});
  Transform* root = &canvas->transform();
  // Decoration only, so it must not take pointer hits.
  Panel(root, "Meadow", kBottom, {0.f, 0.f}, {1280.f, 200.f}, palette::Grass)->raycastTarget = false;
  Label(root, "Title", "PADDOCK EXPRESS", kTop, {0.f, -150.f}, {1100.f, 110.f}, 84, palette::Cream, TextAnchor::MiddleCenter, true);
  Label(root, "Tagline", "Ride. Load. Drive. Park.", kTop, {0.f, -260.f}, {900.f, 50.f}, 34, palette::Ink);

  auto* barObject = GameObject::Create("Loading Bar", root);
  Place(barObject, kBottom, {0.f, 240.f}, {760.f, 110.f});
  Label(&barObject->transform(), "Loading", "Loading...", kTop, {0.f, 0.f}, {760.f, 44.f}, 30, palette::Ink);
  Image* fill = Bar(&barObject->transform(), "Bar", kBottom, {0.f, 0.f}, {760.f, 44.f}, palette::Accent, 0.f);

  auto* screen = canvas->AddComponent<loadingStart>();
  // The whole group, label included, goes here; `fillBar` gets just the inner image, whose fill
  // starts at 0.
  screen->loadingBar = barObject;
  screen->fillBar = fill;
  screen->fillSpeed = 0.6f;
  Button* privacy = MakeButton(root, "Privacy Policy", "Privacy policy", kBottomRight, {-30.f, 30.f}, {260.f, 70.f},
                               palette::Cream, palette::Ink, 26);
  // The method is bound by its name as text, so renaming it there means changing this string too.
  privacy->onClick.AddPersistent(screen, "PrivacyPolicyLink");
  canvas->AddComponent<FocusScope>();  // Enter opens the policy while the game loads

  // The mediation starts loading here; the app-open placement stays for the whole run.
  GameObject* ads = GameObject::Create("Ads");
  ads->AddComponent<InitAds>();
  ads->AddComponent<ShowOpenAppAp>();
  GameObject::Create("Analytics")->AddComponent<initTavrel>();
}

}  // namespace px::content
