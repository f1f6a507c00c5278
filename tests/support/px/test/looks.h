// What an object looks like with its colours left out: the shapes drawn under it (meshes and
// their sizes and places, pictures, texts). Two states that only a colour tells apart look the
// same here.
#pragma once

#include <string>

#include "px/game_object.h"

namespace px::test {

// One line per thing drawn under `object` (itself included, even while hidden), sorted.
std::string ShapeOf(const GameObject& object);

}  // namespace px::test
