// On-screen controls that feed the input layer (source Touch): a joystick for two axes and
// buttons for an axis, a named button or a virtual key. They sit on UI objects with a
// PointerArea, so touches and mouse clicks work them alike. Implemented in src/kits.
#pragma once

#include <string>

#include "px/component.h"
#include "px/input.h"
#include "px/math.h"

namespace px {

class Image;
class PointerArea;
class RectTransform;

// A thumb stick: the pointer's offset from the stick's centre, over `radius`, gives the two
// axes (clamped to the unit circle, dead zone removed). With no finger on it, its knob shows
// where the keys or the pad push the same axes, which they feed themselves.
class TouchJoystick : public Component {
 public:
  Ref<PointerArea> area;   // unset: the one on this object
  Ref<RectTransform> knob; // follows the thumb; optional
  std::string horizontalAxis = "Horizontal";
  std::string verticalAxis = "Vertical";
  float radius = 90.f;     // reference pixels of travel for full deflection
  float deadZone = 0.08f;
  bool showOtherDevices = true;  // the knob follows the keys and the pad while no finger is on it

  Vector2 Value() const { return value_; }
  // The stick's value for a pointer `offsetPixels` from its centre.
  static Vector2 StickValue(const Vector2& offsetPixels, float radiusPixels, float deadZone);

  void Awake() override;
  void OnDisable() override;
  void Update() override;

 private:
  Vector2 value_{0.f};
};

// A held control: while pressed, `axisName` reads `axisValue`, `buttonName` is held and `key` is
// held; released, they go back. A press shorter than a frame still counts for one frame.
class TouchButton : public Component {
 public:
  Ref<PointerArea> area;  // unset: the one on this object
  std::string axisName;   // e.g. "Jump"; empty: none
  float axisValue = 1.f;
  std::string buttonName; // empty: none
  Key key = Key::None;    // e.g. Key::P for sprint

  bool IsHeld() const { return held_; }

  void Awake() override;
  void OnDisable() override;
  void Update() override;

 private:
  void Feed(bool held);
  void OnDown();
  bool held_ = false;
  bool pressedSinceUpdate_ = false;
  bool listening_ = false;
};

// On a canvas (a root one, or one inside another that groups its controls): shows it only while
// touch is the device in use, so a player on the keys or a pad sees the scene, not a stick and
// buttons they never use. A first touch brings it back; a finger still down keeps it.
class ShownForTouch : public Component {
 public:
  void Update() override;
};

// A held control shows it is held: its face takes `heldColor` while a finger holds it (for a
// button or pedal, while the finger is still on it; for a stick, until it lifts) and `color`
// otherwise, so a thumb that slid off a button sees it let go.
class TouchShade : public Component {
 public:
  Ref<Image> face;        // unset: the one on this object
  Ref<PointerArea> area;  // unset: the one on this object
  Color color;
  Color heldColor;
  bool whileOver = true;  // false: held wherever the finger goes (a stick)

  void Awake() override;
  void Update() override;
};

}  // namespace px
