// The gameplay scene "MainScene" is built in parts, each in its own file beside this one; they
// share this record of what has been made so far. Order (main_scene.cpp): player vehicles, the
// level controller, animals, level table, cameras, panels and screens, sounds.
#pragma once

#include <string>

#include "px/game_object.h"
#include "px/level/gameplay.h"
#include "px/math.h"
#include "px/ui.h"

namespace px::content::mainscene {

struct Parts {
  GamePlay::ObjectList vehicles;  // horse truck, dog truck, helicopter
  Ref<GamePlay> gp;
};

// The trucks and the helicopter, made before the controller so that their own creation is over
// when the level starts or stops their engines.
void BuildPlayerVehicles(Parts& parts);
// The dogs and horses the level picks from.
void BuildAnimals(Parts& parts);
// One slot per level of both modes; see level_table.cpp for the list.
void BuildLevelTable(Parts& parts);
void BuildCameras(Parts& parts);
// Canvases: the in-level panel with the clock, the animal's and the vehicle's controls, the
// hint window and its start control, and the screens shown at the end of a level.
void BuildPanels(Parts& parts);
// Level complete, level failed, pause and rate screens.
void BuildEndScreens(Parts& parts);
void BuildSounds(Parts& parts);

// Small UI builders (reference pixels of a 1280x720 screen, +Y up).
GameObject* UiRoot(const std::string& name, int sortOrder);
// A rectangle fixed at `anchor` of its parent ((0,0) lower left, (1,1) upper right).
GameObject* UiBox(const std::string& name, GameObject* parent, const Vector2& anchor,
                  const Vector2& position, const Vector2& size);
Image* UiImage(const std::string& name, GameObject* parent, const Vector2& anchor,
               const Vector2& position, const Vector2& size, const Color& color);
Text* UiText(const std::string& name, GameObject* parent, const Vector2& anchor,
             const Vector2& position, const Vector2& size, const std::string& text, int fontSize,
             TextAnchor alignment = TextAnchor::MiddleCenter);
// A button with a label on it.
Button* UiButton(const std::string& name, GameObject* parent, const Vector2& anchor,
                 const Vector2& position, const Vector2& size, const Color& color,
                 const std::string& label, int fontSize = 30);
// Stretches over the whole parent.
Image* UiCover(const std::string& name, GameObject* parent, const Color& color);

inline const Color kPanelColor{0.08f, 0.12f, 0.16f, 0.82f};
inline const Color kGreen{0.24f, 0.68f, 0.32f, 1.f};
inline const Color kOrange{0.96f, 0.58f, 0.16f, 1.f};
inline const Color kBlue{0.2f, 0.48f, 0.86f, 1.f};
inline const Color kRed{0.86f, 0.26f, 0.22f, 1.f};
inline const Color kControl{1.f, 1.f, 1.f, 0.35f};  // see-through touch controls

}  // namespace px::content::mainscene
