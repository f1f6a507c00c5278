// Random coats and manes: one texture from each list on the shared body and hair materials.
#include "px/decor/decor.h"
#include "px/random.h"

namespace {
// Every entry of the list has the same chance; an empty list or no material changes nothing.
void Dress(const px::MaterialPtr& material, const std::vector<px::TexturePtr>& textures) {
  if (textures.empty()) return;
  const int index = px::Random::Range(0, int(textures.size()));
  if (material) material->mainTexture = textures[std::size_t(index)];
}
}  // namespace

void RandomMatColor::Start() {
  Dress(mat, bodyColors);
  Dress(mathair, hairColors);
}
