// The settings' controls panel in the real main menu: choosing a slot, pressing the new key or
// pad button, what moves, cancelling, restoring the defaults, moving about with keys and pad.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "px/content/scenes.h"
#include "px/controls.h"
#include "px/engine/ui_draw.h"
#include "px/input.h"
#include "px/menus/controls_panel.h"
#include "px/menus/focus.h"
#include "px/prefs.h"
#include "px/scene.h"
#include "px/test/test_world.h"
#include "px/ui.h"

namespace {

using px::Action;
using px::ControlDevice;
using px::Controls;
using px::Key;
using px::PadInput;

struct Settings {
  px::test::TempDir dir;
  std::unique_ptr<px::test::TestWorld> world;
  ControlsPanel* panel = nullptr;

  Settings() {
    world = std::make_unique<px::test::TestWorld>(dir.Path());
    px::engine::InstallUi(world->engine());
    px::PlayerPrefs::SetInt("Policy", 2);  // agreed on an earlier run
    world->AddScene("MainMenu", px::content::BuildMainMenuScene);
    world->Step();
    if (px::GameObject* reward = px::GameObject::Find("Daily Reward Canvas")) reward->SetActive(false);
    for (px::Button* b : px::FindObjectsOfType<px::Button>(true))
      if (b->gameObject().Name() == "Settings") b->onClick.Invoke();
    world->Step(2);
    panel = px::FindObjectOfType<ControlsPanel>();
  }
  static int Index(Action a, int column) { return int(a) * ControlsPanel::kColumns + column; }
  std::string Caption(Action a, int column) { return panel->slots[std::size_t(Index(a, column))].caption->GetText(); }
  std::string Status() { return panel->status->GetText(); }
  // A key or pad press as the desktop back end offers it while the panel waits.
  void Press(ControlDevice device, int input) {
    Controls::OfferPress(device, input);
    world->Step();
  }
  void Tap(const char* menuButton, px::InputSource source = px::InputSource::Keyboard) {
    px::Input::SetButton(menuButton, source, true);
    world->Step();
    px::Input::SetButton(menuButton, source, false);
    world->Step();
  }
};

TEST(ControlsPanel, ChoosingASlotWaitsForTheNextPressAndBindsIt) {
  Settings s;
  ASSERT_NE(s.panel, nullptr);
  EXPECT_EQ(s.Caption(Action::Jump, 0), "Space");
  EXPECT_EQ(s.Caption(Action::Sprint, 1), "Right Shift");
  EXPECT_EQ(s.Caption(Action::Jump, 2), "A");

  s.panel->Choose(Settings::Index(Action::Jump, 0));
  s.world->Step();
  EXPECT_EQ(s.Caption(Action::Jump, 0), "...");
  EXPECT_NE(s.Status().find("Press a key for Jump"), std::string::npos) << s.Status();
  s.Press(ControlDevice::Keyboard, int(Key::J));
  EXPECT_EQ(s.Caption(Action::Jump, 0), "J");
  EXPECT_EQ(s.panel->Waiting(), -1);
  EXPECT_TRUE(Controls::Current().Holds(Action::Jump, ControlDevice::Keyboard, int(Key::J)));
  EXPECT_NE(px::PlayerPrefs::GetString("ControlsKeys").find("Jump=J,-"), std::string::npos);

  // Another action's key moves, and that action takes the old one in exchange.
  s.panel->Choose(Settings::Index(Action::Slow, 0));
  s.Press(ControlDevice::Keyboard, int(Key::R));
  EXPECT_EQ(s.Caption(Action::Slow, 0), "R");
  EXPECT_EQ(s.Caption(Action::WalkRun, 0), "E");
  EXPECT_EQ(s.Status(), "R now works Slow down instead of Walk or run (Walk or run takes E).");

  // A pad press while a key is awaited is not taken; Esc gives up and changes nothing.
  s.panel->Choose(Settings::Index(Action::Door, 0));
  s.Press(ControlDevice::Pad, int(PadInput::West));
  EXPECT_EQ(s.panel->Waiting(), Settings::Index(Action::Door, 0));
  s.Press(ControlDevice::Keyboard, int(Key::Escape));
  EXPECT_EQ(s.panel->Waiting(), -1);
  EXPECT_EQ(s.Caption(Action::Door, 0), "F");
  EXPECT_EQ(s.Status(), "Nothing changed.");

  // The only key of an action is not taken from it.
  s.panel->Choose(Settings::Index(Action::Jump, 1));
  s.Press(ControlDevice::Keyboard, int(Key::F));
  EXPECT_EQ(s.Caption(Action::Door, 0), "F");
  EXPECT_EQ(s.Caption(Action::Jump, 1), "-");
  EXPECT_EQ(s.Status(), "F is the only one Open door has: give Open door another first.");

  // Clearing is the player's choice.
  s.panel->Choose(Settings::Index(Action::Door, 0));
  s.Press(ControlDevice::Keyboard, int(Key::Backspace));
  EXPECT_EQ(s.Caption(Action::Door, 0), "-");
  EXPECT_FALSE(Controls::Current().HasAny(Action::Door, ControlDevice::Keyboard));

  s.panel->RestoreDefaults();
  s.world->Step();
  EXPECT_EQ(Controls::Current(), px::ControlBindings::Defaults());
  for (auto [action, caption] : {std::pair{Action::Jump, "Space"}, {Action::Slow, "E"}, {Action::Door, "F"}})
    EXPECT_EQ(s.Caption(action, 0), caption);
}

TEST(ControlsPanel, KeysAndPadMoveTheFocusAndTheRowsComeIntoSight) {
  Settings s;
  ASSERT_NE(s.panel, nullptr);
  // The settings' keys move over the slots as over any control: from the first slot, four rows
  // down is Jump's key.
  s.world->Step();
  FocusScope* keys = FocusScope::Top();
  ASSERT_NE(keys, nullptr);
  keys->Focus(s.panel->slots[0].button.Get());
  for (int i = 0; i < 4; ++i) s.Tap("UiDown");
  EXPECT_EQ(s.panel->Focus(), Settings::Index(Action::Jump, 0));
  s.Tap("UiRight", px::InputSource::Gamepad);
  s.Tap("UiRight", px::InputSource::Gamepad);
  EXPECT_EQ(s.panel->Focus(), Settings::Index(Action::Jump, 2));
  s.world->Step();
  // Scrolled into sight: a click lands on it through the hit testing.
  px::Button& cell = *s.panel->slots[std::size_t(Settings::Index(Action::Jump, 2))].button;
  ASSERT_TRUE(px::ui::Click(cell));
  EXPECT_EQ(s.panel->Waiting(), Settings::Index(Action::Jump, 2));
  s.panel->Choose(Settings::Index(Action::Jump, 2));  // chosen again: given up
  EXPECT_EQ(s.panel->Waiting(), -1);

  s.Tap("UiSubmit", px::InputSource::Gamepad);
  EXPECT_EQ(s.panel->Waiting(), Settings::Index(Action::Jump, 2));
  s.Press(ControlDevice::Pad, int(PadInput::North));
  EXPECT_EQ(s.Caption(Action::Jump, 2), "Y");
  EXPECT_EQ(s.Caption(Action::Door, 2), "A");  // exchanged

  // The pad's own names, once a PlayStation pad is the one in use.
  Controls::SetPadType(px::PadType::PlayStation);
  s.world->Step();
  EXPECT_EQ(s.Caption(Action::Jump, 2), "Triangle");
  EXPECT_EQ(s.Caption(Action::Sprint, 2), "R1");

  // Up from the first row reaches "Restore defaults", scrolled into sight.
  for (int i = 0; i < 5; ++i) s.Tap("UiUp");
  EXPECT_EQ(s.panel->Focus(), int(s.panel->slots.size()));
  ASSERT_TRUE(px::ui::Click(*s.panel->restoreButton));
  EXPECT_EQ(Controls::Current(), px::ControlBindings::Defaults());
}

}  // namespace
