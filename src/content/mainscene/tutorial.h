// The tutorial of level 1 (tutorial.cpp): the whole game taught in order, each step moving on by
// its own event: look around, ride, gallop, slow down, jump a fence, ride through the rings,
// reach the truck, open its door, lead the horse in, drive through the gates, park.
#pragma once

#include "parts.h"

namespace px::content::mainscene {

// Where the tutorial's zones stand in the level: one just past the training fence (only a jump
// over its bars lands in it), one on the
// way from the level's start to the truck. `rings` holds the training rings, which the tutorial
// shows when it comes to them.
struct TutorialPlaces {
  Vector3 pastTheFence{0.f};
  float fenceYaw = 0.f;  // the way the horse jumps it
  float fenceWidth = 3.f;  // between its posts
  Vector3 towardsTheTruck{0.f};
  GameObject* rings = nullptr;
};

// After the panels, the checkpoint courses and the trucks' parts are built.
void BuildTutorial(Parts& parts, GamePlay::Levels& level, const TutorialPlaces& places);

// A zone of the tutorial that the lesson now shown waits for (the automated player rides to it).
bool LessonZoneWaits(const GameObject& zone);

}  // namespace px::content::mainscene
