// The waypoint pointer: an arrow on a canvas that turns to show which way the target lies from
// where the player looks, with an optional distance label. The game shows and hides it by
// enabling its canvas. Implemented in src/kits.
#pragma once

#include <string>

#include "px/component.h"
#include "px/math.h"

namespace px {

class GameObject;
class Transform;
class RectTransform;
class Text;
class Minimap;

class WaypointPointer : public Component {
 public:
  Ref<GameObject> target;
  // With `target` unset: the nearest active object with this tag (looked up a few times a second).
  std::string targetTag;
  // With neither: the next place on the way that this map marks (its course 1).
  Ref<Minimap> map;
  Ref<GameObject> viewer;        // unset: the main camera (tag "MainCamera")
  Ref<RectTransform> arrow;     // rotated about Z; 0 degrees points up the screen
  Ref<Text> distanceText;       // "123 m" from the map's player (else the viewer); optional
  // "6 m up" or "6 m down": how far the target lies above or below the map's player, while that
  // player is `heightFor` (what flies) and the gap passes `heightShownFrom`; empty otherwise.
  // Optional.
  Ref<Text> heightText;
  Ref<GameObject> heightFor;
  float heightShownFrom = 3.f;  // metres
  float turnDegPerSecond = 720.f;

  void SetTarget(GameObject* object);
  // Degrees the arrow points, anticlockwise from straight up; 0 while there is no target.
  float ArrowDegrees() const { return angle_; }
  float Distance() const { return distance_; }
  bool HasTarget() const { return hasTarget_; }

  void LateUpdate() override;

 private:
  Transform* CurrentTarget();
  Ref<GameObject> tagged_;
  Ref<GameObject> camera_;
  Ref<GameObject> viewed_;  // the viewer of the last frame
  float retagIn_ = 0.f;
  float angle_ = 0.f;
  float distance_ = 0.f;
  bool hasTarget_ = false;
  bool placed_ = false;
};

}  // namespace px
