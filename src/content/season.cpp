/*
 * Turns the player's saved season into a set of colours and light values, and copies the sky, fog
 * and sun part of the current set into a scene's settings. Summer is the fallback throughout.
 */
#include "px/content/season.h"
#include "px/state/global_value.h"

#include "px/prefs.h"

namespace px::content {

Season ChosenSeason() {
  switch (PlayerPrefs::Get(keys::SeasonMap)) {
    // A saved choice counts only while its unlock value is exactly 1: SeasonMap 2 with
    // WinterUnlock 0 gives summer, and the saved choice stays as it was.
    case 1: return PlayerPrefs::Get(keys::AutumnUnlock) == 1 ? Season::Autumn : Season::Summer;
    case 2: return PlayerPrefs::Get(keys::WinterUnlock) == 1 ? Season::Winter : Season::Summer;
    default: return Season::Summer;
  }
}

const SeasonLook& LookOf(Season season) {
  // Values are matched to fields by position, so reordering SeasonLook's fields means reordering
  // all three tables. Being static, they are built once and the returned reference stays valid.
  static const SeasonLook summer{
      {0.45f, 0.7f, 0.32f, 1.f},  {0.22f, 0.55f, 0.25f, 1.f}, {0.27f, 0.62f, 0.28f, 1.f}, {0.45f, 0.3f, 0.18f, 1.f},
      {0.33f, 0.58f, 0.92f, 1.f}, {0.8f, 0.88f, 0.97f, 1.f},  {0.8f, 0.88f, 0.97f, 1.f},  {1.f, 0.96f, 0.88f, 1.f},
      0.75f,                      {0.6f, 0.64f, 0.72f, 1.f}};
  static const SeasonLook autumn{
      {0.6f, 0.55f, 0.28f, 1.f},  {0.85f, 0.42f, 0.12f, 1.f}, {0.93f, 0.62f, 0.15f, 1.f}, {0.4f, 0.26f, 0.16f, 1.f},
      {0.52f, 0.58f, 0.75f, 1.f}, {0.95f, 0.82f, 0.62f, 1.f}, {0.93f, 0.8f, 0.64f, 1.f},  {1.f, 0.84f, 0.62f, 1.f},
      0.7f,                       {0.7f, 0.62f, 0.55f, 1.f}};
  static const SeasonLook winter{
      {0.9f, 0.93f, 0.97f, 1.f},  {0.2f, 0.38f, 0.32f, 1.f},  {0.93f, 0.96f, 1.f, 1.f},   {0.38f, 0.3f, 0.24f, 1.f},
      {0.55f, 0.66f, 0.8f, 1.f},  {0.86f, 0.9f, 0.95f, 1.f},  {0.88f, 0.91f, 0.95f, 1.f}, {0.9f, 0.94f, 1.f, 1.f},
      0.6f,                       {0.72f, 0.76f, 0.85f, 1.f}};
  switch (season) {
    case Season::Autumn: return autumn;
    case Season::Winter: return winter;
    default: return summer;
  }
}

void ApplySeasonSky(RenderSettings& look, Light& sun) {
  const SeasonLook& s = CurrentSeasonLook();
  look.skyTop = s.skyTop;
  look.skyHorizon = s.skyHorizon;
  look.fogColor = s.fog;
  look.ambientSky = s.ambientSky;
  // The lower part of the sky takes the ground's colour. These are copies, so a later change of
  // season needs another call.
  look.skyGround = s.ground;
  sun.color = s.sun;
  sun.intensity = s.sunIntensity;
}

}  // namespace px::content
