/*
 * Lays out the key-binding grid, one row per action, with keyboard cells on the left and gamepad
 * cells on the right, and hands the widgets to a ControlsPanel added to the same body. It only
 * builds and wires: captions start as "-", and clicks are passed to the panel, each cell sending
 * its position in the panel's slot list.
 */
#include "px/content/controls_section.h"

#include <string>

#include "px/content/ui_build.h"
#include "px/menus/controls_panel.h"
#include "px/ui.h"

namespace px::content {

void ControlsSection(Transform* body, MenuParts& /*parts*/) {
  using namespace ui;
  auto* panel = body->gameObject().AddComponent<ControlsPanel>();
  panel->normalFace = palette::Cream;
  panel->focusFace = palette::Sky;
  panel->waitingFace = palette::Accent;

  panel->status = Label(body, "Status", "Choose a key or button, then press the new one.", kTopLeft, {24.f, -4.f},
                        {480.f, 60.f}, 22, palette::Ink, TextAnchor::MiddleLeft);
  Button* restore = MakeButton(body, "RestoreDefaults", "Restore defaults", kTopRight, {-16.f, -8.f}, {240.f, 52.f},
                               palette::Cream, palette::Ink, 24);
  px::ui::MakeRounded(*restore->GetComponent<Image>(), 14.f);
  // Listeners are named by string, so renaming the panel's operation means changing the string
  // here too.
  restore->onClick.AddPersistent(panel, "RestoreDefaults");
  panel->restoreButton = restore;

  constexpr float kTop = -76.f;  // the column headings, under the status line
  constexpr float kRow = 46.f;
  constexpr float kCellWidth = 128.f;
  constexpr float kCellX[ControlsPanel::kColumns] = {226.f, 360.f, 506.f, 640.f};
  // Each heading spans its pair of cells and the gap between them: 2 * 128 + 6 = 262, from 226 to
  // 488 for the keys.
  Label(body, "KeysHeading", "Keys", kTopLeft, {kCellX[0], kTop}, {2.f * kCellWidth + 6.f, 32.f}, 22, palette::Wood,
        TextAnchor::MiddleCenter, true);
  Label(body, "PadHeading", "Gamepad", kTopLeft, {kCellX[2], kTop}, {2.f * kCellWidth + 6.f, 32.f}, 22, palette::Wood,
        TextAnchor::MiddleCenter, true);

  for (int a = 0; a < ControlBindings::kActions; ++a) {
    const Action action = Action(a);
    // Rows step down by 46 with cells 40 high, leaving a gap of 6: row 0 is at -112, row 1 at
    // -158.
    const float y = kTop - 36.f - float(a) * kRow;
    const std::string row = "Row" + std::to_string(a);
    Label(body, (row + "Name").c_str(), ActionName(action), kTopLeft, {24.f, y}, {196.f, 40.f}, 22, palette::Ink,
          TextAnchor::MiddleLeft);
    for (int c = 0; c < ControlsPanel::kColumns; ++c) {
      const std::string name = row + (c < 2 ? "Key" : "Pad") + std::to_string(c % 2);
      Button* cell = MakeButton(body, name.c_str(), "-", kTopLeft, {kCellX[c], y}, {kCellWidth, 40.f}, palette::Cream,
                                palette::Ink, 18);
      px::ui::MakeRounded(*cell->GetComponent<Image>(), 10.f);
      Text* caption = cell->GetComponentInChildren<Text>(true);
      caption->wrap = false;  // "D-pad right" on one line
      // Read before the push_back below, so it is the position this cell's slot is about to take.
      // Adding a slot in between would make clicks choose the wrong one.
      const int index = int(panel->slots.size());
      cell->onClick.AddPersistent(panel, "Choose", index);
      panel->slots.push_back({cell, caption, action,
                              c < 2 ? ControlDevice::Keyboard : ControlDevice::Pad, c % 2});
    }
  }
}

}  // namespace px::content
