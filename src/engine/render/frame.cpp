// Preparing a frame on the CPU: culling, grouping into instanced batches, the sun's shadow
// volume and the particle quads.
#include "px/render/frame.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include <glm/gtc/matrix_transform.hpp>

#include "px/game_object.h"
#include "px/render/registry.h"

namespace px::render {
namespace {

// Gathers everything one frame draws into a plan: the sun, its shadow casters and one view per
// camera. Build empties the shared arrays, does the shadow pass first and then the views. Each
// pass culls the registered renderers against a Frustum, then sends rigid ones through Batch and
// skinned ones through Skinned. All passes append to the same instance, bone and particle arrays,
// and draws refer to them by index. The plan belongs to the builder, and the next Build overwrites
// it.
std::uint32_t Pack(const Color& c) { return PackRGBA(c.r, c.g, c.b, c.a); }

// A mask of 5 shows layers 0 and 2. Layers outside 0..31 have no bit, and shifting by them would
// be undefined, so they are shown under any mask.
bool OnLayer(const GameObject& go, std::uint32_t mask) {
  const int layer = go.Layer();
  return layer < 0 || layer > 31 || (mask & (1u << layer)) != 0;
}


// What a renderer covers this frame, for culling: a skinned one as its pose has it.
Bounds CullBounds(const MeshRenderer& r) {
  return r.Skinned() ? static_cast<const SkinnedMeshRenderer&>(r).PosedBounds() : r.WorldBounds();
}
}  // namespace

// Built on the first call and kept, so its address is stable and renderers without a material can
// share batches.
const Material& DefaultMaterial() {
  static const Material m = [] {
    Material d;
    d.name = "Default";
    d.color = {0.82f, 0.82f, 0.8f, 1.f};
    return d;
  }();
  return m;
}

Frustum::Frustum(const Matrix4& m) {
  // glm stores columns, so transposing makes t[i] row i of the matrix. A point is inside when -w
  // <= x <= w, and likewise for y and z; each plane is one side of that test, such as w + x >= 0.
  const Matrix4 t = glm::transpose(m);
  planes[0] = t[3] + t[0];
  planes[1] = t[3] - t[0];
  planes[2] = t[3] + t[1];
  planes[3] = t[3] - t[1];
  planes[4] = t[3] + t[2];
  planes[5] = t[3] - t[2];
  for (auto& p : planes) {
    const float len = glm::length(Vector3(p));
    // With unit normals the plane equation gives a true distance, which Sees compares with a
    // radius.
    if (len > 0.f) p /= len;
  }
}

// Rejects a sphere only when it lies wholly behind one plane: a centre 3 behind is dropped at
// radius 2 and kept at radius 4. A sphere near a corner may pass without being visible.
bool Frustum::Sees(const Vector3& c, float r) const {
  for (const auto& p : planes)
    if (glm::dot(Vector3(p), c) + p.w < -r) return false;
  return true;
}

std::size_t FramePlan::DrawCount() const {
  std::size_t n = shadowCasters.size();
  n += skinnedShadowCasters.size();
  for (const auto& v : views) n += v.opaque.size() + v.transparent.size() + v.skinned.size() + v.particles.size();
  return n;
}

const FramePlan& FrameBuilder::Build(int shadowMapSize) {
  plan_.instances.clear();
  plan_.particleVertices.clear();
  plan_.shadowCasters.clear();
  plan_.skinnedShadowCasters.clear();
  plan_.bones.clear();
  // These two caches hold indices into instances and bones, so they must be emptied along with
  // them.
  drawn_.clear();
  palettes_.clear();
  plan_.settings = RenderSettings::Current();
  // Views are reused (with their batch buffers) from frame to frame.
  viewCount_ = 0;

  const Light* sun = Light::Sun();
  plan_.sun = sun != nullptr;
  if (sun) {
    plan_.sunDirection = glm::normalize(sun->transform().Forward());
    // A negative intensity counts as 0; there is no upper limit, so colour components may exceed
    // 1.
    const float k = std::max(0.f, sun->intensity);
    plan_.sunColor = {sun->color.r * k, sun->color.g * k, sun->color.b * k, 1.f};
    plan_.shadowStrength = mathf::Clamp01(sun->shadowStrength);
  } else {
    // The direction and shadow strength keep older values here, so they mean something only while
    // plan_.sun is true.
    plan_.sunColor = Color::Black();
  }

  const std::vector<Camera*> cameras = Camera::AllCameras();
  // One shadow volume serves every view; it is placed for the main camera, or the first one if
  // there is none.
  Camera* shadowCamera = Camera::Main();
  if (!shadowCamera && !cameras.empty()) shadowCamera = cameras.front();
  plan_.shadows = sun && sun->shadows && shadowCamera && shadowMapSize > 0;
  // Needs the sun direction set above, and relies on the check that a sun exists.
  if (plan_.shadows) BuildShadows(shadowCamera, shadowMapSize);

  for (Camera* c : cameras) BuildView(*c);
  // BuildView may skip a camera, so only the views filled this frame are kept.
  plan_.views.resize(viewCount_);
  return plan_;
}

// Appends the items' matrices to plan_.instances and joins neighbours that match. Items A, A, B
// starting at instance 7 give a batch of two at 7 and one of one at 9. With sortByKey off the
// given order stands, so A, B, A stays three batches.
void FrameBuilder::Batch(std::vector<Item>& items, std::vector<DrawBatch>& out, bool sortByKey) {
  if (sortByKey) {
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
      if (a.material != b.material) return a.material < b.material;
      if (a.mesh != b.mesh) return a.mesh < b.mesh;
      return a.receiveShadows < b.receiveShadows;
    });
  }
  for (const Item& it : items) {
    const auto index = static_cast<std::uint32_t>(plan_.instances.size());
    plan_.instances.push_back(*it.model);
    if (!out.empty()) {
      DrawBatch& last = out.back();
      if (last.mesh == it.mesh && last.material == it.material && last.receiveShadows == it.receiveShadows &&
          last.firstInstance + last.instanceCount == index) {
        ++last.instanceCount;
        continue;
      }
    }
    out.push_back({it.mesh, it.material, index, 1, it.receiveShadows});
  }
}

SkinnedDraw FrameBuilder::Skinned(const SkinnedMeshRenderer& r, const Material* m) {
  // Drawn in an earlier view or the shadow pass this frame: the same matrix and palette.
  if (auto it = drawn_.find(&r); it != drawn_.end()) {
    SkinnedDraw d = it->second;
    // Only the material can differ between passes; the shadow pass stores none, so it is set on
    // every reuse.
    d.material = m;
    return d;
  }
  SkinnedDraw d;
  d.mesh = r.mesh.get();
  d.material = m;
  d.receiveShadows = r.receiveShadows;
  d.instance = static_cast<std::uint32_t>(plan_.instances.size());
  const Matrix4& world = r.transform().LocalToWorld();
  plan_.instances.push_back(world);
  // The parts of one model (a primitive per material) share their skeleton: one palette.
  const GameObject* root = r.bones.empty() ? nullptr : r.bones[0].Get();
  std::vector<Palette>& shared = palettes_[root];
  for (const Palette& p : shared)
    if (p.bones == r.bones.size() && p.world == world && !r.bindPoses.empty() && p.lastBind == r.bindPoses.back()) {
      d.firstBone = p.first;
      d.boneCount = p.count;
      drawn_.emplace(&r, d);
      return d;
    }
  r.BoneMatrices(palette_);
  d.firstBone = static_cast<std::uint32_t>(plan_.bones.size());
  d.boneCount = static_cast<std::uint32_t>(std::min<std::size_t>(palette_.size(), SkinnedMeshRenderer::kMaxBones));
  plan_.bones.insert(plan_.bones.end(), palette_.begin(), palette_.begin() + d.boneCount);
  // Without bind poses there is nothing to match on later, so such a palette is not offered for
  // sharing.
  if (!r.bindPoses.empty()) shared.push_back({r.bones.size(), world, r.bindPoses.back(), d.firstBone, d.boneCount});
  drawn_.emplace(&r, d);
  return d;
}

void FrameBuilder::BuildShadows(const Camera* camera, int shadowMapSize) {
  const Light& sun = *Light::Sun();
  // The floor of 1 keeps the radius, and so the texel size divided by below, above zero.
  const float distance = std::max(1.f, sun.shadowDistance);
  const float radius = distance * 0.5f;
  const Transform& ct = camera->transform();
  // With a distance of 100 the radius is 50 and the centre lies 40 ahead of the camera, so across
  // the light the volume runs from 10 behind it to 90 ahead.
  Vector3 centre = ct.Position() + ct.Forward() * radius * 0.8f;

  const Vector3 d = plan_.sunDirection;
  // lookAt needs an up vector that is not parallel to the view, so a nearly vertical sun uses
  // another.
  const Vector3 up = std::abs(d.y) > 0.99f ? vec::Forward : vec::Up;
  // Looking from the origin keeps the texel grid fixed in the world; a view placed at the camera
  // would move the grid with it.
  Matrix4 lightView = glm::lookAt(Vector3(0.f), d, up);
  // Move the volume in whole shadow-map texels so the shadows' edges do not crawl as the
  // camera moves.
  const float texel = 2.f * radius / float(shadowMapSize);
  Vector3 ls = Vector3(lightView * Vector4(centre, 1.f));
  ls.x = std::floor(ls.x / texel) * texel;
  ls.y = std::floor(ls.y / texel) * texel;
  centre = Vector3(glm::inverse(lightView) * Vector4(ls, 1.f));
  const float reach = radius * 4.f;  // tall casters behind the volume still throw shadows into it
  lightView = glm::lookAt(centre - d * reach, centre, up);
  // Depth is measured from the pulled-back eye: at radius 50 the centre is 200 away and the far
  // plane 300.
  const Matrix4 proj = glm::ortho(-radius, radius, -radius, radius, 0.1f, reach + radius * 2.f);
  plan_.lightViewProj = proj * lightView;

  const Frustum frustum(plan_.lightViewProj);
  items_.clear();
  for (MeshRenderer* r : GetRegistry().renderers) {
    if (!r->castShadows || !r->mesh || r->mesh->indices.empty()) continue;
    const Material* m = r->material ? r->material.get() : &DefaultMaterial();
    // See-through materials cast no shadow.
    if (m->color.a < 1.f) continue;
    const Bounds b = CullBounds(*r);
    if (!frustum.Sees(b.center, glm::length(b.extents))) continue;
    if (r->Skinned()) {
      plan_.skinnedShadowCasters.push_back(Skinned(static_cast<const SkinnedMeshRenderer&>(*r), nullptr));
      continue;
    }
    // Shadows care about the mesh only; one material key keeps the batches large.
    items_.push_back({nullptr, r->mesh.get(), true, 0.f, &r->transform().LocalToWorld()});
  }
  Batch(items_, plan_.shadowCasters, true);
}

void FrameBuilder::BuildView(Camera& camera) {
  const Vector4 rect = camera.PixelRect();
  // Checked before a slot is taken, so a camera with no pixels leaves no empty view in the plan.
  if (rect.z < 1.f || rect.w < 1.f) return;
  if (plan_.views.size() <= viewCount_) plan_.views.emplace_back();
  ViewPlan& view = plan_.views[viewCount_++];
  view.opaque.clear();
  view.transparent.clear();
  view.skinned.clear();
  view.particles.clear();
  view.pixelRect = rect;
  view.viewProj = camera.ProjectionMatrix() * camera.WorldToCameraMatrix();
  view.eye = camera.transform().Position();
  view.clear = camera.clearFlags;
  view.background = camera.backgroundColor;

  const Frustum frustum(view.viewProj);
  items_.clear();
  transparentItems_.clear();
  for (MeshRenderer* r : GetRegistry().renderers) {
    if (!r->mesh || r->mesh->indices.empty()) continue;
    const GameObject& go = r->gameObject();
    if (!OnLayer(go, camera.cullingMask)) continue;
    const Material* m = r->material ? r->material.get() : &DefaultMaterial();
    const Bounds b = CullBounds(*r);
    if (!frustum.Sees(b.center, glm::length(b.extents))) continue;
    // Skinned renderers go to their own list whatever their alpha, one draw each.
    if (r->Skinned()) {
      view.skinned.push_back(Skinned(static_cast<const SkinnedMeshRenderer&>(*r), m));
      continue;
    }
    const Item item{m, r->mesh.get(), r->receiveShadows, glm::length(b.center - view.eye),
                    &r->transform().LocalToWorld()};
    if (m->color.a < 1.f) transparentItems_.push_back(item);
    else items_.push_back(item);
  }
  Batch(items_, view.opaque, true);
  // Farthest first, so nearer surfaces blend over those behind: distances 4, 9, 6 are drawn as 9,
  // 6, 4. Batch must then keep this order.
  std::sort(transparentItems_.begin(), transparentItems_.end(),
            [](const Item& a, const Item& b) { return a.distance > b.distance; });
  Batch(transparentItems_, view.transparent, false);
  BuildParticles(view, camera);
}

void FrameBuilder::BuildParticles(ViewPlan& view, const Camera& camera) {
  // Every quad uses the camera's own right and up, so all lie parallel to its image plane.
  const Quaternion rot = camera.transform().Rotation();
  const Vector3 right = rot * vec::Right;
  const Vector3 up = rot * vec::Up;
  for (ParticleSystem* ps : GetRegistry().particles) {
    if (ps->Particles().empty() || !OnLayer(ps->gameObject(), camera.cullingMask)) continue;
    ParticleBatch batch;
    batch.texture = ps->texture.get();
    batch.additive = ps->additive;
    batch.firstVertex = static_cast<std::uint32_t>(plan_.particleVertices.size());
    for (const auto& p : ps->Particles()) {
      Color c = p.color;
      // At age 1.5 of a lifetime of 2, a quarter of the alpha is left.
      if (ps->fadeOut) c.a *= 1.f - mathf::Clamp01(p.age / p.lifetime);
      const std::uint32_t packed = Pack(c);
      const float h = p.size * 0.5f;
      const Vector3 r = right * h, u = up * h;
      // Corners go bottom left, top left, top right, bottom right, in step with uv, whose v is 1
      // at the bottom.
      const Vector3 corners[4] = {p.position - r - u, p.position - r + u, p.position + r + u, p.position + r - u};
      const float uv[4][2] = {{0.f, 1.f}, {0.f, 0.f}, {1.f, 0.f}, {1.f, 1.f}};
      for (int k = 0; k < 4; ++k)
        plan_.particleVertices.push_back({corners[k].x, corners[k].y, corners[k].z, uv[k][0], uv[k][1], packed});
    }
    // Four vertices per particle, so three particles give 12.
    batch.vertexCount = static_cast<std::uint32_t>(plan_.particleVertices.size()) - batch.firstVertex;
    view.particles.push_back(batch);
  }
}

}  // namespace px::render
