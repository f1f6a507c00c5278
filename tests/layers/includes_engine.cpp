// Must not compile: game code cannot reach the engine.
#include "px/engine/world.h"
