// One frame of the 3D view as plain data, made on the CPU from the switched-on render
// components: per camera the visible meshes grouped into instanced batches, the shadow casters,
// the particle quads. The GL renderer only replays it, so the cost of preparing a frame can be
// measured (and tested) without a window.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "px/render.h"

namespace px::render {

struct DrawBatch {
  const Mesh* mesh = nullptr;
  const Material* material = nullptr;
  std::uint32_t firstInstance = 0;  // into FramePlan::instances
  std::uint32_t instanceCount = 0;
  bool receiveShadows = true;
};

// One skinned mesh: drawn alone, with its own bone palette.
struct SkinnedDraw {
  const Mesh* mesh = nullptr;
  const Material* material = nullptr;
  std::uint32_t instance = 0;   // its model matrix, in FramePlan::instances
  std::uint32_t firstBone = 0;  // into FramePlan::bones
  std::uint32_t boneCount = 0;
  bool receiveShadows = true;
};

struct ParticleVertex {
  float x = 0.f, y = 0.f, z = 0.f;
  float u = 0.f, v = 0.f;
  std::uint32_t color = 0xffffffffu;  // 0xAABBGGRR
};

struct ParticleBatch {
  const Texture* texture = nullptr;  // null: the soft dot
  bool additive = false;
  std::uint32_t firstVertex = 0;  // four per quad
  std::uint32_t vertexCount = 0;
};

struct ViewPlan {
  Vector4 pixelRect{0.f};  // window pixels, origin bottom-left
  Matrix4 viewProj{1.f};   // world to OpenGL clip space
  Vector3 eye{0.f};
  Camera::ClearFlags clear = Camera::ClearFlags::Skybox;
  Color background;
  std::vector<DrawBatch> opaque;
  std::vector<DrawBatch> transparent;  // back to front
  std::vector<SkinnedDraw> skinned;     // opaque skinned meshes
  std::vector<ParticleBatch> particles;
};

struct FramePlan {
  std::vector<Matrix4> instances;  // model matrices of every batch of the frame
  std::vector<ViewPlan> views;     // in drawing order
  std::vector<ParticleVertex> particleVertices;

  bool sun = false;
  Vector3 sunDirection{0.f, -1.f, 0.f};  // the way the light travels
  Color sunColor = Color::Black();
  bool shadows = false;
  float shadowStrength = 0.f;
  Matrix4 lightViewProj{1.f};
  std::vector<DrawBatch> shadowCasters;
  std::vector<SkinnedDraw> skinnedShadowCasters;
  std::vector<Matrix4> bones;  // the skinned meshes' palettes, each worked out once a frame
  RenderSettings settings;

  std::size_t DrawCount() const;  // batches over every view and the shadow pass
};

class FrameBuilder {
 public:
  // From the registry's components at the current screen size (Screen::Width/Height).
  const FramePlan& Build(int shadowMapSize);
  const FramePlan& plan() const { return plan_; }

 private:
  struct Item {
    const Material* material;
    const Mesh* mesh;
    bool receiveShadows;
    float distance;
    const Matrix4* model;
  };
  void BuildView(Camera& camera);
  void BuildShadows(const Camera* camera, int shadowMapSize);
  void Batch(std::vector<Item>& items, std::vector<DrawBatch>& out, bool sortByKey);
  void BuildParticles(ViewPlan& view, const Camera& camera);
  // The draw of a skinned renderer, its palette made the first time the frame needs it.
  SkinnedDraw Skinned(const SkinnedMeshRenderer& r, const Material* m);

  FramePlan plan_;
  std::vector<Item> items_;
  std::vector<Item> transparentItems_;
  std::size_t viewCount_ = 0;
  struct Palette {
    std::size_t bones = 0;
    Matrix4 world{1.f};
    Matrix4 lastBind{1.f};
    std::uint32_t first = 0, count = 0;
  };
  std::unordered_map<const SkinnedMeshRenderer*, SkinnedDraw> drawn_;  // this frame
  std::unordered_map<const GameObject*, std::vector<Palette>> palettes_;  // by first bone, this frame
  std::vector<Matrix4> palette_;
};

// A frustum from a world-to-clip matrix, for sphere tests.
struct Frustum {
  Vector4 planes[6];
  explicit Frustum(const Matrix4& viewProj);
  bool Sees(const Vector3& centre, float radius) const;
};

// The default surface for a renderer without a material.
const Material& DefaultMaterial();

}  // namespace px::render
