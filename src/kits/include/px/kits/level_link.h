// What the kits ask of the level being played: whether the player may drive, which animal the
// follow camera takes, which vehicle is the player's. The level controller implements these; the
// kits look them up each time they need them, so a level reloaded later is picked up.
#pragma once

namespace px {

class GameObject;

// Whether the on-screen pedals may pass the player's gas and handbrake through. Deriving from it
// registers the instance: the one created last is current, and it is gone once destroyed.
class DriveGate {
 public:
  DriveGate() { current_ = this; }
  virtual ~DriveGate() {
    if (current_ == this) current_ = nullptr;
  }
  DriveGate(const DriveGate&) = delete;
  DriveGate& operator=(const DriveGate&) = delete;

  virtual bool DriveAllowed() const = 0;

  static DriveGate* Current() { return current_; }

 private:
  static inline DriveGate* current_ = nullptr;
};

// The level's choices that the kits follow: the character camera takes the chosen animal, the
// traffic keeps clear of the player's vehicle, the minimap centres on what the player moves now
// (the animal, or the vehicle once it is driven). Any may be null. Registered like DriveGate.
class LevelChoices {
 public:
  LevelChoices() { current_ = this; }
  virtual ~LevelChoices() {
    if (current_ == this) current_ = nullptr;
  }
  LevelChoices(const LevelChoices&) = delete;
  LevelChoices& operator=(const LevelChoices&) = delete;

  virtual GameObject* ChosenAnimal() const { return nullptr; }
  virtual GameObject* ChosenVehicle() const { return nullptr; }
  virtual GameObject* PlayerObject() const { return nullptr; }
  // Whether the player has started the level (its start control pressed).
  virtual bool LevelBegun() const { return false; }

  static LevelChoices* Current() { return current_; }

 private:
  static inline LevelChoices* current_ = nullptr;
};

}  // namespace px
