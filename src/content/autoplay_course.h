// The automated player on courses and races (autoplay_course.cpp): how it takes the bends
// between gates.
#pragma once

#include "px/math.h"

namespace px::content::autoplay {

// The throttle on the way to `target` (the next gate, or the parking zone), eased off or braking
// as a driver does before a bend: the sharper the turn at the gate ahead (towards the gate after
// it) and the nearer that gate, the slower the truck goes, so that it passes through each gate
// and holds the line between them (bridges, ponds beside the road). `speed` in metres per second.
float CourseThrottle(float throttle, const Vector3& pos, const Vector3& forward, const Vector3& target, float speed);

}  // namespace px::content::autoplay
