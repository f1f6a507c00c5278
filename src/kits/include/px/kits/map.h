// The minimap: a top-down view in a corner of the screen around the player, with an icon for
// every shown marker, over a picture of the level drawn once when the level is built. Implemented
// in src/kits/map.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "px/component.h"
#include "px/math.h"
#include "px/texture.h"

namespace px {

class GameObject;
class Transform;
class RectTransform;
class Image;

// The stock icons of the map, white with a dark outline so that the marker's colour tints only
// their inside: each kind of thing has its own shape, whatever its colour.
enum class MapIcon : std::uint8_t {
  Square,   // anything else
  Arrow,    // the player, pointing the way it heads
  Truck,    // a truck seen from above, its cab ahead
  Ring,     // a gate or a ring to pass through
  Pin,      // a place to go on foot
  Flag,     // a race's finish
  Parking,  // a "P": the zone to park in
  Pad,      // an "H": the pad to land on
  Pointer,  // the way to go: an arrow with a shaft, whose tip is the one point that sticks out
};
// Made once per kind and shared.
TexturePtr MinimapIcon(MapIcon kind);

// Whose goal a marker is: shown whoever the player is, or only on foot (the animal's way to the
// truck), or only in the vehicle (the parking, while the animal still trains).
enum class MapGoal : std::uint8_t { Anyone, OnFoot, InVehicle };

// Puts its object on the minimap while active.
class MinimapMarker : public Component {
 public:
  bool isPlayer = false;       // can be the player: the map's followed marker is drawn as the player
  bool onFoot = false;         // (a player's) an animal, not a vehicle
  bool startActive = true;
  Color color{1.f, 0.85f, 0.1f, 1.f};
  TexturePtr icon;             // null: a plain square
  float iconSize = 18.f;       // reference pixels
  Vector2 iconPivot{0.5f, 0.5f};  // the point of the icon that sits on the place (a pin's tip)
  bool rotateWithObject = false;
  bool clampToEdge = true;     // out of range: shown at the edge, pointing the way
  // Markers of one course (the same number above 0) show one at a time: the first made of those
  // shown, so that the map marks only the next place on the way.
  int course = 0;
  MapGoal goalFor = MapGoal::Anyone;

  void SetActive(bool active) {
    active_ = active;
    told_ = true;
  }
  bool IsActive() const { return active_; }
  // Wants to be on the map: active, on an active object, with the component enabled. The map
  // still leaves out all but the first of a course, and draws its followed marker as the player
  // whatever this says.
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

// A level seen from above, described while the level is built and drawn into a texture once, at
// the end: world X to the right, world Z up the picture (north). Shapes are painted in the order
// given, over the ground colour; places are on the ground plane (their height is ignored).
class MapSketch {
 public:
  Color ground{0.45f, 0.7f, 0.32f, 1.f};

  void Box(const Vector3& at, const Vector2& size, float yawDeg, const Color& color);  // size: across, along
  void Oval(const Vector3& at, const Vector2& halfSize, float yawDeg, const Color& color);
  void Line(const Vector3& from, const Vector3& to, float width, const Color& color);  // round ends
  // A small round mark (a tree): painted where the picture reaches, but it does not widen it.
  void Dot(const Vector3& at, float radius, const Color& color);
  // Colours the ground texel by texel within the rectangle (world X, Z); the colour's alpha blends
  // it over what is there. Does not widen the picture either.
  void Shade(const Vector2& min, const Vector2& max, std::function<Color(float x, float z)> shade);
  // Keeps a place on the picture (a start, a gate, a goal).
  void Include(const Vector3& at);

  struct Picture {
    TexturePtr texture;
    Vector2 min{0.f}, max{0.f};  // the world X, Z rectangle it covers
  };
  // Draws everything within `margin` metres of what the sketch holds, inside `limitMin..limitMax`,
  // at `texelsPerMetre` or fewer so that neither side passes `maxTexels`.
  // The picture is drawn when its pixels are first wanted, from the sketch as it was here.
  Picture Draw(float margin, float texelsPerMetre, int maxTexels, const Vector2& limitMin, const Vector2& limitMax) const;

 private:
  enum class Kind : std::uint8_t { Box, Oval, Line, Shade };
  struct Shape {
    Kind kind = Kind::Box;
    Vector2 a{0.f}, b{0.f};  // centre (box, oval, line start); half size (box, oval) or line end
    float cos = 1.f, sin = 0.f, width = 0.f;
    Color color;
    int shade = -1;
  };
  void Widen(const Vector2& lo, const Vector2& hi);
  void Paint(Texture& texture, const Vector2& min, const Vector2& max, float perMetre) const;
  std::vector<Shape> shapes_;
  std::vector<std::function<Color(float, float)>> shades_;
  Vector2 lo_{0.f}, hi_{0.f};
  bool empty_ = true;
};

// The map area itself: a square UI rectangle (this object's RectTransform) in a corner, showing the
// world within `worldRadius` of the followed object, turned so that its heading points up (or
// with north up). Its picture of the level is placed and turned under the icons each frame. An
// optional top-down camera object is kept above the followed object to draw the ground instead.
class Minimap : public Component {
 public:
  Ref<GameObject> follow;        // unset: the level's player object, else the first player marker
  float worldRadius = 70.f;     // metres from the centre to the map's edge
  bool rotateWithFollowed = true;
  TexturePtr playerIcon;         // the followed marker's icon, turned to its heading
  Color playerColor{0.2f, 0.75f, 1.f, 1.f};
  float playerIconSize = 26.f;
  Ref<RectTransform> northMark;  // kept just inside the map's edge towards north (an "N")
  float northInset = 14.f;       // reference pixels from the edge to its middle
  Ref<GameObject> mapCamera;     // placed above `follow`, looking down, drawing into this
                                // rectangle (orthographic, `worldRadius` across); optional
  float cameraHeight = 80.f;

  // The level's picture under the icons, covering `worldMin..worldMax` (world X, Z).
  void SetPicture(TexturePtr picture, const Vector2& worldMin, const Vector2& worldMax);
  Image* PictureImage() const;
  Vector2 PictureMin() const { return pictureMin_; }
  Vector2 PictureMax() const { return pictureMax_; }

  // Where a marker's icon is, in the map's rectangle (-1..1 on each axis); false if not shown.
  bool IconPosition(const MinimapMarker& marker, Vector2& out) const;
  // Whether the latest frame drew this marker, and which is drawn as the player.
  bool Drew(const MinimapMarker& marker) const;
  const MinimapMarker* PlayerMarker() const;
  // The place of `course` the map marks now for the player it follows (the next on the way).
  MinimapMarker* NextOnTheWay(int course) const;
  int ShownIcons() const { return shown_; }

  void LateUpdate() override;

 private:
  Transform* Followed() const;
  float Heading(const Transform* centre) const;  // degrees the map turns by
  bool Place(const MinimapMarker& marker, const Transform* centre, float heading, Vector2& out) const;
  std::vector<Ref<Image>> icons_;
  std::vector<Ref<MinimapMarker>> drawn_;  // per icon, the marker it showed
  Ref<Image> picture_;
  Vector2 pictureMin_{0.f}, pictureMax_{0.f};
  int shown_ = 0;
};

}  // namespace px
