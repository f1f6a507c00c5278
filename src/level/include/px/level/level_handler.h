// LevelHandler: the checkpoint course of a level, the row of gates the truck drives through once
// the animal is aboard. Only the gate to reach next is shown; passing it shows the one after.
// The course only guides: passing the last gate ends nothing (the parking zone wins the level).
// It also carries the boarding set-up the player's triggers use.
#pragma once

#include <vector>

#include "px/binding.h"
#include "px/component.h"
#include "px/game_object.h"
#include "px/object.h"

class Checkpoint;

class LevelHandler : public px::Component {
 public:
  // Boarding
  px::Ref<px::GameObject> SideCamTransform;  // where the side camera stands while the animal boards
  px::Ref<px::GameObject> CarTrigger;        // the truck's boarding trigger
  px::Ref<px::GameObject> endPoint;          // unread

  // The course
  std::vector<px::Ref<Checkpoint>> checkpoints;  // in driving order
  int currentCheckPoint = 0;  // the gate to reach next; also the number of gates passed

  // The course of the running level: the one created last.
  static inline px::Ref<LevelHandler> ins;

  px::Ref<px::GameObject> target;  // the gate to reach next (the last one once all are passed)

  static void Bind(px::BindTable& t);

  void Awake() override;  // becomes ins
  void Start() override;  // hides every gate until the course starts

  // Starts the course at its first gate: when the animal has boarded, or from a scene event.
  void EnableCheckpoints();
  void InitCheckpoints();
  // A gate was passed: on to the next one.
  void ProcessNextCheckpoint();
  // Turns `temp` toward the gate to reach next, keeping only its tilt.
  void Look(px::GameObject* temp);

  // Gate `index`; an unset entry or one outside the row is a scene error naming it.
  Checkpoint& Gate(int index) const;
};
