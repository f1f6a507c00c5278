// Installing physics into an engine. The first collider or body that is switched on installs it
// when nobody did, so a bare test scene and the game behave the same.
#pragma once

namespace px::engine {

class Engine;
class PhysicsSystem;

// Adds the physics system to `engine` unless it has one; returns it.
PhysicsSystem& InstallPhysics(Engine& engine);

// Figures of the last fixed step, for tests and benchmarks.
struct PhysicsStats {
  int bodies = 0;        // registered bodies
  int colliders = 0;     // registered colliders (controllers included)
  int activeBodies = 0;  // dynamic bodies awake in the last step
  int triggerPairs = 0;  // overlapping trigger pairs after the last step
  int touchingPairs = 0; // solid pairs in contact after the last step
  long shapeBuilds = 0;    // collider shapes built since the system started
  long bodyRebuilds = 0;   // bodies whose compound of solid parts was rebuilt, since it started
};
PhysicsStats GetPhysicsStats(Engine& engine);

}  // namespace px::engine
