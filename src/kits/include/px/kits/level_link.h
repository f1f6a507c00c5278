// What the kits ask of the level being played: whether the player may drive, which animal the
// follow camera takes, which vehicle is the player's. The level controller implements these; the
// kits look them up each time they need them, so a level reloaded later is picked up.
#pragma once

#include "px/registered.h"

namespace px {

class GameObject;

// Whether the on-screen pedals may pass the player's gas and handbrake through. Deriving from it
// registers the instance (px/registered.h).
class DriveGate : public Registered<DriveGate> {
 public:
  virtual ~DriveGate() = default;
  virtual bool DriveAllowed() const = 0;
};

// The level's choices that the kits follow: the character camera takes the chosen animal, the
// traffic keeps clear of the player's vehicle, the minimap centres on what the player moves now
// (the animal, or the vehicle once it is driven). Any may be null. Registered like DriveGate.
class LevelChoices : public Registered<LevelChoices> {
 public:
  virtual ~LevelChoices() = default;

  virtual GameObject* ChosenAnimal() const { return nullptr; }
  virtual GameObject* ChosenVehicle() const { return nullptr; }
  virtual GameObject* PlayerObject() const { return nullptr; }
  // Whether the player has started the level (its start control pressed).
  virtual bool LevelBegun() const { return false; }
};

}  // namespace px
