// The player's text size on the real screens: at every size every element stays inside the
// window and every text fits its rectangle, never smaller than as built.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "px/content/scenes.h"
#include "px/engine/ui_draw.h"
#include "px/game_object.h"
#include "px/level/gameplay.h"
#include "px/prefs.h"
#include "px/test/test_world.h"
#include "px/ui.h"
#include "text_layout.h"

namespace px::test {
namespace {

bool Shown(const Component& c) {
  if (!c.IsActiveAndEnabled()) return false;
  for (const Transform* t = &c.transform(); t; t = t->Parent())
    if (const Canvas* canvas = t->gameObject().GetComponent<Canvas>(); canvas && !canvas->Enabled()) return false;
  return true;
}

// Inside a scrolling view, whose own rectangle is what must stay in the window.
bool Scrolled(const Component& c) {
  for (const Transform* t = c.transform().Parent(); t; t = t->Parent())
    if (t->gameObject().GetComponent<RectMask>()) return true;
  return false;
}

void Press(const char* name) {
  GameObject* go = GameObject::Find(name);
  ASSERT_NE(go, nullptr) << name;
  ASSERT_TRUE(ui::Click(*go->GetComponent<Button>())) << name;
}

struct Screen {
  const char* name;
  const char* scene;
  void (*build)();
  std::function<void(TestWorld&)> open;  // what to press to come to it
};

TEST(TextSize, EveryScreenStaysInTheWindowAndEveryTextFitsAtEverySize) {
  const Screen screens[] = {
      {"settings", "MainMenu", content::BuildMainMenuScene,
       [](TestWorld& w) {
         Press("Agree");  // the first start's consent and daily reward first
         Press("Later");
         w.Step();
         Press("Settings");
       }},
      {"level selection", "LevelSelection", content::BuildLevelSelectionScene, nullptr},
      {"shop", "Shop", content::BuildShopScene, nullptr},
      {"showroom", "InAppPurchase", content::BuildInAppPurchaseScene, nullptr},
      {"loading", "Loading", content::BuildLoadingScene, nullptr},
      {"level 1's start", "MainScene", content::BuildMainScene, nullptr},
      {"level 1 paused", "MainScene", content::BuildMainScene,
       [](TestWorld& w) {
         Press("StartButton");
         w.Step(2);
         Press("PauseButton");
       }},
  };
  for (const Screen& screen : screens) {
    long grownPixels = 0, builtPixels = 0;
    for (const int percent : {100, 125, 150, 175}) {
      const std::string at = std::string(screen.name) + " at " + std::to_string(percent) + "%";
      TestWorld world;
      PlayerPrefs::SetString("Modeselection", "Free");
      PlayerPrefs::SetInt("CurrentLevel", 1);
      world.AddScene(screen.scene, screen.build);
      auto* ui = world.engine().GetSystem<engine::UiDrawSource>();
      ui->SetScreenSize(1280, 720);
      world.Step(2);
      if (screen.open) screen.open(world);
      world.Step(30);  // instructions typed out
      ui::SetTextScale(float(percent) / 100.f);
      ui->BuildDrawList();

      int texts = 0;
      for (Text* t : FindObjectsOfType<Text>()) {
        if (!Shown(*t) || t->GetText().empty()) continue;
        ++texts;
        const engine::TextLayout& layout = t->EngineLayout();
        const std::string what = t->gameObject().Name() + " \"" + t->GetText() + "\" on " + at;
        EXPECT_GE(layout.params.pixelSize, t->fontSize) << what;
        EXPECT_FALSE(layout.brokeWord) << what;
        EXPECT_LE(layout.width, layout.params.boxWidth + 0.5f) << what;
        EXPECT_LE(layout.height, layout.params.boxHeight + 0.5f) << what;
        (percent == 100 ? builtPixels : grownPixels) += percent == 100 || percent == 175 ? layout.params.pixelSize : 0;
      }
      EXPECT_GT(texts, 0) << at;
      for (RectTransform* r : FindObjectsOfType<RectTransform>()) {
        if (!Shown(*r) || Scrolled(*r)) continue;
        EXPECT_TRUE(r->ScreenMin().x >= -0.5f && r->ScreenMin().y >= -0.5f && r->ScreenMax().x <= 1280.5f &&
                    r->ScreenMax().y <= 720.5f)
            << r->gameObject().Name() << " leaves the window on " << at;
      }
    }
    // The largest size shows: the screen's text as a whole grows by a good part of it.
    EXPECT_GT(float(grownPixels), 1.15f * float(builtPixels)) << screen.name;
  }
}

}  // namespace
}  // namespace px::test
