// ArrowFind: turns its object, every frame, toward a fixed target set in the scene.
#pragma once

#include "px/component.h"
#include "px/game_object.h"
#include "px/object.h"

class ArrowFind : public px::Component {
 public:
  static inline px::Ref<ArrowFind> ins;  // the first one created
  px::Ref<px::GameObject> target;        // set in the scene; nothing changes it
  px::Ref<px::GameObject> arrow;         // its own object, taken before the first frame

  void Awake() override;
  void Start() override;
  void Update() override;
};
