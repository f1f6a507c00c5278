// The render components that are switched on, kept by their enable and disable steps so that
// drawing and Camera::Main walk short dense lists instead of every object.
#pragma once

#include <cstdint>
#include <vector>

#include "px/render.h"

namespace px::render {

struct Registry {
  std::vector<MeshRenderer*> renderers;  // each knows its index, for removal in O(1)
  std::vector<Camera*> cameras;          // in enable order
  std::vector<Light*> lights;
  std::vector<ParticleSystem*> particles;
};

Registry& GetRegistry();

}  // namespace px::render
