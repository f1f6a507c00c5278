// Shared pieces of the kits' tests: a press on an on-screen area, and a level controller that
// answers the drive gate and the level's choices.
#pragma once

#include "px/component.h"
#include "px/game_object.h"
#include "px/kits/level_link.h"
#include "px/ui.h"

namespace px::test {

inline void Hold(PointerArea& area, Vector2 press = {}, Vector2 now = {}) {
  const bool was = area.IsHeld();
  area.EngineSetHeld(true, press, now);
  if (!was) area.onPointerDown.Invoke();
}
inline void Release(PointerArea& area) {
  area.EngineSetHeld(false, area.PressPosition(), area.PointerPosition());
  area.onPointerUp.Invoke();
}

class FakeLevel : public Component, public DriveGate, public LevelChoices {
 public:
  bool canDrive = true;
  Ref<GameObject> animal;
  Ref<GameObject> vehicle;
  Ref<GameObject> player;
  bool DriveAllowed() const override { return canDrive; }
  GameObject* ChosenAnimal() const override { return animal.Get(); }
  GameObject* ChosenVehicle() const override { return vehicle.Get(); }
  GameObject* PlayerObject() const override { return player.Get(); }
};

}  // namespace px::test
