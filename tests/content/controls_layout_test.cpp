// The level's on-screen controls never cover one another, in a wide, a common and a squarer
// window, on foot (with the truck's door button) and at the wheel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "px/content/scenes.h"
#include "px/engine/ui_draw.h"
#include "px/game_object.h"
#include "px/kits/map.h"
#include "px/level/gameplay.h"
#include "px/prefs.h"
#include "px/test/test_world.h"
#include "px/ui.h"

namespace px::test {
namespace {

// Whether a control is on screen: active, and under no switched-off canvas.
bool Shown(const Component& c) {
  if (!c.IsActiveAndEnabled()) return false;
  for (const Transform* t = &c.transform(); t; t = t->Parent())
    if (const Canvas* canvas = t->gameObject().GetComponent<Canvas>(); canvas && !canvas->Enabled()) return false;
  return true;
}

struct Box {
  std::string name;
  Vector2 min, max;
};

std::vector<Box> ShownControls() {
  std::vector<Box> boxes;
  auto add = [&](const Component* c) {
    if (!Shown(*c)) return;
    const auto* rt = c->GetComponent<RectTransform>();
    if (rt) boxes.push_back({c->gameObject().Name(), rt->ScreenMin(), rt->ScreenMax()});
  };
  for (const Button* b : FindObjectsOfType<Button>()) add(b);
  for (const PointerArea* a : FindObjectsOfType<PointerArea>()) add(a);
  return boxes;
}

TEST(ControlsLayout, NoTwoShownControlsOverlap) {
  struct Shape {
    const char* name;
    int width, height;
  };
  for (const Shape& shape : {Shape{"16:9", 1280, 720}, Shape{"4:3", 960, 720}, Shape{"21:9", 1680, 720}}) {
    TestWorld world;
    PlayerPrefs::SetString("Modeselection", "Free");
    PlayerPrefs::SetInt("CurrentLevel", 3);
    world.AddScene("MainScene", content::BuildMainScene);
    world.engine().GetSystem<engine::UiDrawSource>()->SetScreenSize(shape.width, shape.height);
    world.Step(2);
    GamePlay& gp = *GamePlay::ins;
    GameObject* start = GameObject::Find("StartButton");
    ASSERT_NE(start, nullptr);
    ASSERT_TRUE(ui::Click(*start->GetComponent<Button>()));
    world.Step(2);
    struct State {
      const char* name;
      bool driving;
    };
    for (const State& state : {State{"on foot", false}, State{"at the wheel", true}}) {
      gp.playerControls->SetActive(!state.driving);
      gp.vehicleControls->GetComponent<Canvas>()->SetEnabled(state.driving);
      gp.btnDoor->gameObject().SetActive(true);
      world.Step();
      const std::vector<Box> boxes = ShownControls();
      EXPECT_GE(boxes.size(), 5u) << shape.name << ", " << state.name;
      for (std::size_t i = 0; i < boxes.size(); ++i) {
        const Box& a = boxes[i];
        EXPECT_TRUE(a.min.x >= 0.f && a.min.y >= 0.f && a.max.x <= float(shape.width) && a.max.y <= float(shape.height))
            << a.name << " leaves the window at " << shape.name << ", " << state.name;
        for (std::size_t j = i + 1; j < boxes.size(); ++j) {
          const Box& b = boxes[j];
          const bool overlap = a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
          EXPECT_FALSE(overlap) << a.name << " covers " << b.name << " at " << shape.name << ", " << state.name;
        }
      }
    }
  }
}

// The minimap turns with the player, or keeps north up when the player chose so in the settings.
TEST(ControlsLayout, TheMinimapKeepsNorthUpWhenChosen) {
  for (const int northUp : {0, 1}) {
    TestWorld world;
    PlayerPrefs::SetString("Modeselection", "Free");
    PlayerPrefs::SetInt("CurrentLevel", 3);
    PlayerPrefs::SetInt("MinimapNorthUp", northUp);
    world.AddScene("MainScene", content::BuildMainScene);
    world.Step();
    const auto maps = FindObjectsOfType<Minimap>(true);
    ASSERT_EQ(maps.size(), 1u);
    EXPECT_EQ(maps[0]->rotateWithFollowed, northUp == 0);
  }
}

}  // namespace
}  // namespace px::test
