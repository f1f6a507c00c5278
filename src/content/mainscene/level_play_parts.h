// Parts of "MainScene" for the running and the end of a level, built after the screens and the
// level table (main_scene.cpp): the controls of the end, pause and rate screens, the pause
// button, the steering-style chooser, the checkpoint course of every truck level and the trucks'
// ramp doors.
#pragma once

#include "parts.h"

namespace px::content::mainscene {

// Buttons of the level-complete, level-failed, pause and rate screens wired to the level
// controller, the pause button, the coin line and the steering-style chooser on the pause screen.
void BuildOutcomeControls(Parts& parts);
// A checkpoint course (gates, boarding trigger, side-camera point) under every slot whose truck
// is driven: Horse, Dog and Vehicle levels. Also the arrow over each truck that faces the next gate.
void BuildCheckpointCourses(Parts& parts);
// The ramp door on the back of each truck (DoorRamp), which the truck's door events open and close.
void BuildTruckDoors(Parts& parts);

}  // namespace px::content::mainscene
