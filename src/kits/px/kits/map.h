// The minimap: a top-down view in a corner of the screen around the player, with an icon for
// every shown marker. Implemented in src/kits.
#pragma once

#include <vector>

#include "px/component.h"
#include "px/math.h"
#include "px/texture.h"

namespace px {

class GameObject;
class Transform;
class RectTransform;
class Image;

// Puts its object on the minimap while active. The player's marker shows whatever it is told.
class MinimapMarker : public Component {
 public:
  bool isPlayer = false;
  bool startActive = true;
  Color color{1.f, 0.85f, 0.1f, 1.f};
  TexturePtr icon;             // null: a plain square
  float iconSize = 18.f;       // reference pixels
  bool rotateWithObject = false;
  bool clampToEdge = true;     // out of range: shown at the edge, pointing the way

  void SetActive(bool active) {
    active_ = active;
    told_ = true;
  }
  bool IsActive() const { return active_; }
  // On the map now: active (or the player's) on an active object with the component enabled.
  bool IsShown() const;

  MinimapMarker();
  ~MinimapMarker() override;
  void Awake() override;
  void OnDestroy() override;

  static const std::vector<MinimapMarker*>& All();

 private:
  bool active_ = true;
  bool told_ = false;  // SetActive ran before the creation step: it wins over startActive
  bool awake_ = false;
};

// The map area itself: a square UI rectangle (this object's RectTransform) in a corner, showing the
// world within `worldRadius` of the followed object, turned so that its heading points up. An
// optional top-down camera object is kept above the followed object to draw the ground.
class Minimap : public Component {
 public:
  Ref<GameObject> follow;        // unset: the object of the player's marker
  float worldRadius = 70.f;     // metres from the centre to the map's edge
  bool rotateWithFollowed = true;
  Ref<GameObject> mapCamera;     // placed above `follow`, looking down, drawing into this
                                // rectangle (orthographic, `worldRadius` across); optional
  float cameraHeight = 80.f;

  // Where a marker's icon is, in the map's rectangle (-1..1 on each axis); false if not shown.
  bool IconPosition(const MinimapMarker& marker, Vector2& out) const;
  int ShownIcons() const { return shown_; }

  void LateUpdate() override;

 private:
  Transform* Followed() const;
  std::vector<Ref<Image>> icons_;
  int shown_ = 0;
};

}  // namespace px
