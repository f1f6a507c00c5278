// The season maps: the look the levels take on once the player has unlocked a season in the
// showroom and chosen it there. The level's scenery asks for the look when the level is built.
#pragma once

#include "px/math.h"
#include "px/render.h"

namespace px::content {

enum class Season { Summer = 0, Autumn = 1, Winter = 2 };

struct SeasonLook {
  Color ground;
  Color foliage, foliageTop;  // the two tiers of a tree
  Color trunk;
  Color skyTop, skyHorizon, fog;
  Color sun;
  float sunIntensity;
  Color ambientSky;
};

// "SeasonMap" as chosen in the showroom, if that season is unlocked; summer otherwise.
Season ChosenSeason();
const SeasonLook& LookOf(Season season);
inline const SeasonLook& CurrentSeasonLook() { return LookOf(ChosenSeason()); }
// The chosen season's sky, fog, ambient light and sunlight.
void ApplySeasonSky(RenderSettings& look, Light& sun);

}  // namespace px::content
