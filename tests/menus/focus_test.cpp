// Every screen without a pointer, through the real scenes: the keys and the pad's D-pad reach each
// control from where the focus opens, Enter presses it, a dialog keeps the focus, and Esc closes
// the innermost panel first.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "px/ads.h"
#include "px/application.h"
#include "px/content/scenes.h"
#include "px/engine/ui_draw.h"
#include "px/input.h"
#include "px/menus/focus.h"
#include "px/prefs.h"
#include "px/scene.h"
#include "px/state/level_manger.h"
#include "px/state/nrbf.h"
#include "px/test/rewarded_ads.h"
#include "px/test/test_world.h"
#include "px/ui.h"

namespace {

using px::InputSource;
using px::PlayerPrefs;

struct Game {
  px::test::TempDir dir;
  std::shared_ptr<px::test::RewardedAds> ads = std::make_shared<px::test::RewardedAds>();
  px::ScopedAds scopedAds{ads};
  std::unique_ptr<px::test::TestWorld> world;

  // The real scene `first`; the other scenes are stand-ins that only say they were reached.
  void Start(const std::string& first, void (*build)(), const std::function<void()>& prefs = {}) {
    world = std::make_unique<px::test::TestWorld>(dir.Path());
    px::engine::InstallUi(world->engine());
    if (prefs) prefs();
    world->AddScene(first, build);
    for (const char* name : {"MainMenu", "LevelSelection", "Shop", "InAppPurchase", "Loading", "MainScene"})
      if (first != name) world->AddScene(name, [name] { px::GameObject::Create(std::string(name) + " screen"); });
    world->Step(2);
  }
  void Tap(const char* button, InputSource source = InputSource::Keyboard) {
    px::Input::SetButton(button, source, true);
    world->Step();
    px::Input::SetButton(button, source, false);
    world->Step();
  }
  void Esc() {
    px::Input::SetKey(px::Key::Escape, InputSource::Keyboard, true);
    world->Step();
    px::Input::SetKey(px::Key::Escape, InputSource::Keyboard, false);
    world->Step();
  }
  static FocusScope& Top() {
    FocusScope* top = FocusScope::Top();
    if (!top) throw std::runtime_error("no screen or dialog listens to the keys");
    return *top;
  }
  static std::string Focused() {
    const px::Selectable* s = FocusScope::Top() ? FocusScope::Top()->Focused() : nullptr;
    return s ? s->gameObject().Name() : "(none)";
  }
  static px::Selectable* Named(const std::string& name) {
    for (px::Selectable* s : Top().Focusable())
      if (s->gameObject().Name() == name) return s;
    return nullptr;
  }
  static px::Vector2 Centre(const px::Selectable& s) { return px::ui::ScreenPoint(*s.GetComponent<px::RectTransform>()); }

  // Presses the arrows towards `target` (the pad's D-pad on odd steps) as a player would, from
  // wherever the focus is; true once the focus is on it.
  bool Walk(const px::Selectable& target) {
    std::vector<const px::Selectable*> passed;
    for (int step = 0; step < 40; ++step) {
      px::Selectable* at = Top().Focused();
      if (at == &target) return true;
      if (!at) return false;
      const px::Vector2 d = Centre(target) - Centre(*at);
      // The nearer way first; back on a control already passed (a list's rows lead on before
      // the controls beside it), the other way first.
      const bool again = std::find(passed.begin(), passed.end(), at) != passed.end();
      passed.push_back(at);
      const bool sideways = (std::fabs(d.x) > std::fabs(d.y)) != again;
      const InputSource source = step % 2 ? InputSource::Gamepad : InputSource::Keyboard;
      for (const bool across : {sideways, !sideways}) {
        const float v = across ? d.x : d.y;
        if (std::fabs(v) < 1.f) continue;
        Tap(across ? (v > 0 ? "UiRight" : "UiLeft") : (v > 0 ? "UiUp" : "UiDown"), source);
        if (Top().Focused() != at) break;
      }
      if (Top().Focused() == at) return false;  // stuck: no key leads on
    }
    return false;
  }
  // Walks to the control named `name` and presses Enter on it.
  void Press(const std::string& name) {
    px::Selectable* target = Named(name);
    ASSERT_NE(target, nullptr) << name << " cannot take the focus";
    ASSERT_TRUE(Walk(*target)) << "no way with the keys from " << Focused() << " to " << name;
    Tap("UiSubmit");
  }
};

// Every control of the screen on top can be walked to from where the focus opens.
void ExpectEveryControlReached(Game& g, const std::string& screen) {
  FocusScope& top = Game::Top();
  px::Selectable* opening = top.Focused();
  ASSERT_NE(opening, nullptr) << screen;
  for (px::Selectable* target : top.Focusable()) {
    top.Focus(opening);
    EXPECT_TRUE(g.Walk(*target)) << screen << ": no way with the keys from " << opening->gameObject().Name() << " to "
                                 << target->gameObject().Name() << " (stuck on " << Game::Focused() << ")";
  }
  top.Focus(opening);
}

TEST(KeysOnly, EveryControlOfEveryScreenIsReachedFromWhereTheFocusOpens) {
  struct Case {
    const char* screen;
    const char* scene;
    void (*build)();
    std::function<void(Game&)> open;
    const char* opening;  // the control focused as it opens
  };
  const Case cases[] = {
      {"consent", "MainMenu", px::content::BuildMainMenuScene, nullptr, "Agree"},
      {"daily reward", "MainMenu", px::content::BuildMainMenuScene, [](Game& g) { g.Press("Agree"); }, "Claim"},
      {"main menu", "MainMenu", px::content::BuildMainMenuScene,
       [](Game& g) {
         g.Press("Agree");
         g.Esc();  // the daily reward
       },
       "SimpleMode"},
      {"settings", "MainMenu", px::content::BuildMainMenuScene,
       [](Game& g) {
         g.Press("Agree");
         g.Esc();
         g.Press("Settings");
       },
       "SoundOn"},
      {"rate", "MainMenu", px::content::BuildMainMenuScene,
       [](Game& g) {
         g.Press("Agree");
         g.Esc();
         g.Esc();
       },
       "RateNow"},
      {"level selection", "LevelSelection", px::content::BuildLevelSelectionScene, nullptr, "1"},
      {"shop", "Shop", px::content::BuildShopScene, nullptr, "Play"},  // the first truck is the player's
      {"showroom", "InAppPurchase", px::content::BuildInAppPurchaseScene, nullptr, "Play"},
      {"level 1's start", "MainScene", px::content::BuildMainScene, nullptr, "StartButton"},
      {"level 1 paused", "MainScene", px::content::BuildMainScene,
       [](Game& g) {
         g.Tap("UiSubmit");
         g.world->Step(2);
         g.Esc();
       },
       "ResumeButton"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen);
    Game g;
    g.Start(c.scene, c.build, [] {
      PlayerPrefs::SetString("Modeselection", "Free");
      PlayerPrefs::SetInt("CurrentLevel", 1);
    });
    if (c.open) c.open(g);
    g.world->Step();
    EXPECT_EQ(Game::Focused(), c.opening);
    ExpectEveryControlReached(g, c.screen);
  }
}

}  // namespace
