// A skinned mesh's bone palette, worked out when it is drawn.
#include "px/game_object.h"
#include "px/render.h"

namespace px {

void SkinnedMeshRenderer::BoneMatrices(std::vector<Matrix4>& out) const {
  const std::size_t n = std::min(bones.size(), bindPoses.size());
  out.resize(n);
  const Matrix4 toMesh = glm::inverse(transform().LocalToWorld());
  for (std::size_t i = 0; i < n; ++i) {
    const GameObject* bone = bones[i].Get();
    out[i] = bone ? toMesh * bone->transform().LocalToWorld() * bindPoses[i] : Matrix4(1.f);
  }
}

Bounds SkinnedMeshRenderer::PosedBounds() const {
  // Legs swing and necks stretch past the rest pose; half as much again holds every clip we make.
  Bounds b = WorldBounds();
  b.extents *= 1.5f;
  return b;
}

}  // namespace px
