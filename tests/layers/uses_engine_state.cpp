// Must not compile: a component's engine bookkeeping is the engine's alone.
#include "px/component.h"

bool LooksInside(px::Component& c) { return c.EngineState().started; }
