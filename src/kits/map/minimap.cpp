// Minimap markers and the map area in the corner of the screen.
#include "px/kits/map.h"

#include <algorithm>

#include "px/game_object.h"
#include "px/ui.h"

namespace px {

namespace {
std::vector<MinimapMarker*>& Registry() {
  static std::vector<MinimapMarker*> markers;
  return markers;
}
}  // namespace

const std::vector<MinimapMarker*>& MinimapMarker::All() { return Registry(); }

void MinimapMarker::Awake() {
  active_ = startActive;
  Registry().push_back(this);
}
void MinimapMarker::OnDestroy() {
  auto& r = Registry();
  r.erase(std::remove(r.begin(), r.end(), this), r.end());
}
bool MinimapMarker::IsShown() const {
  return (active_ || isPlayer) && IsActiveAndEnabled();
}

bool Minimap::IconPosition(const MinimapMarker&, Vector2&) const { return false; }
void Minimap::LateUpdate() {}
Transform* Minimap::Followed() const { return nullptr; }

}  // namespace px
