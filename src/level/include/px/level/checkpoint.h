// Checkpoint: one gate of a checkpoint course, a trigger with particle effects that glow in the
// gate's active colour. The truck calls Triggered when it drives into the gate's trigger.
#pragma once

#include <vector>

#include "px/binding.h"
#include "px/component.h"
#include "px/math.h"
#include "px/object.h"

namespace px {
class ParticleSystem;
class Collider;
}  // namespace px

class LevelHandler;

class Checkpoint : public px::Component {
 public:
  // One particle effect of the gate.
  struct Mat {
    px::Ref<px::ParticleSystem> ps;
    px::Color actv = px::Color::White();    // start colour while the gate is the one to reach
    px::Color deActv = px::Color::White();  // never applied: an inactive gate is hidden
  };

  px::Ref<LevelHandler> levelHandler;  // the course above the gate, found when it first shows
  std::vector<Mat> mats;               // at least one

  static void Bind(px::BindTable& t);

  void Start() override;  // finds the course, starts the first effect

  void ActiveCheckpoint();    // colours the effects, opens the trigger
  void DeactiveCheckpoint();  // closes the trigger
  void Triggered();           // the truck drove through: hide the gate, move the course on

 private:
  // The gate's trigger: the first collider on its object or below, shown or not.
  px::Collider* GateCollider() const;
};
