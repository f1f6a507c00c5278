// Plain low-poly models for the level's players and scenery, assembled from primitives. Each
// model hangs under its object so that it stands on the point it is placed at. A truck's first
// mesh renderer carries its paint, in a material of its own, so the shop's paint on one truck
// leaves the other alone.
#pragma once

#include "px/game_object.h"
#include "px/math.h"
#include "px/texture.h"

namespace px::content::mainscene {

void DressTruck(GameObject* truck, const Color& paint);
void DressHelicopter(GameObject* helicopter);
void DressHorse(GameObject* horse, const Color& coat);
void DressDog(GameObject* dog, const Color& coat);
// Ground, road and paddock fence under a level's scenery root.
void DressLevelGround(GameObject* level);
// A flat marker disc at a start point or a target.
void DressMarker(GameObject* point, const Color& color);
// The sun and the cameras' lenses.
void BuildLight();
// A paint for the shop: two colours in stripes.
TexturePtr StripedPaint(const Color& base, const Color& stripe);

}  // namespace px::content::mainscene
