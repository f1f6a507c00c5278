// What the 3D view is made of: meshes built in code, shared materials, mesh renderers, cameras,
// the sun, scene-wide light and sky settings, and particle effects. The desktop back end draws
// them; headless they keep the same state (particles are still simulated), so tests read it.
//
// Conventions: +Y up, +Z forward, +X right; angles in degrees; a triangle faces the side from
// which its corners run clockwise (its normal is cross(b - a, c - a)).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "px/component.h"
#include "px/math.h"
#include "px/texture.h"

namespace px {

struct Bounds {
  Vector3 center{0.f};
  Vector3 extents{0.f};  // half sizes
};

// Triangles with per-vertex positions, normals, texture coordinates and colours. Primitives are
// centred on the origin (the plane lies in XZ, facing up). After editing the arrays, call
// MarkChanged so the bounds are recomputed and renderers upload it again.
class Mesh {
 public:
  Mesh();
  std::string name;
  std::vector<Vector3> positions;
  std::vector<Vector3> normals;  // empty: computed by RecalculateNormals on MarkChanged
  std::vector<Vector2> uvs;      // (0,0) the texture's lower-left corner; empty: all (0,0)
  std::vector<Color> colors;     // empty: white; multiplied with the material's colour
  std::vector<std::uint32_t> indices;  // three per triangle
  // Skinned meshes only: up to four bones per vertex (indices into the renderer's bones) and
  // their weights, summing to 1. Empty for a rigid mesh.
  std::vector<std::array<std::uint8_t, 4>> joints;
  std::vector<Vector4> weights;

  void MarkChanged();
  std::uint64_t Version() const { return version_; }
  std::uint64_t Uid() const { return uid_; }  // never reused, unlike the address
  const Bounds& LocalBounds() const { return bounds_; }
  std::size_t TriangleCount() const { return indices.size() / 3; }

  // Smooth normals: each vertex gets the average of its triangles' normals.
  void RecalculateNormals();
  // Faceted look: every triangle gets its own three vertices and its own normal.
  void MakeFlat();
  // Paints every vertex one colour.
  void SetColor(const Color& c);
  // Appends another mesh moved by `m` (assembling a model from parts).
  void Append(const Mesh& other, const Matrix4& m = Matrix4(1.f));

  static std::shared_ptr<Mesh> Box(const Vector3& size = vec::One);
  static std::shared_ptr<Mesh> Sphere(float radius = 0.5f, int segments = 16, int rings = 10);
  static std::shared_ptr<Mesh> Cylinder(float radius = 0.5f, float height = 2.f, int segments = 16);
  // Height includes the two half-sphere ends.
  static std::shared_ptr<Mesh> Capsule(float radius = 0.5f, float height = 2.f, int segments = 16);
  static std::shared_ptr<Mesh> Cone(float radius = 0.5f, float height = 1.f, int segments = 16);
  static std::shared_ptr<Mesh> Plane(float width = 10.f, float depth = 10.f, int subdivisions = 1);
  // In the XZ plane around the Y axis.
  static std::shared_ptr<Mesh> Torus(float radius = 0.5f, float tubeRadius = 0.15f, int segments = 24, int sides = 10);

 private:
  std::uint64_t uid_;
  std::uint64_t version_ = 1;
  Bounds bounds_;
};
using MeshPtr = std::shared_ptr<Mesh>;

// How a surface looks. Shared: every renderer holding the same material changes with it.
class Material {
 public:
  static std::shared_ptr<Material> Create(const Color& color = Color::White(), TexturePtr texture = nullptr) {
    auto m = std::make_shared<Material>();
    m->color = color;
    m->mainTexture = std::move(texture);
    return m;
  }
  std::string name;
  Color color = Color::White();  // alpha below 1 draws it see-through, after the solid ones
  TexturePtr mainTexture;        // null: plain colour
  Vector2 textureScale{1.f, 1.f};
  Vector2 textureOffset{0.f, 0.f};
  bool unlit = false;            // ignores the light and shadows (signs, glowing markers)
  bool fog = true;
};
using MaterialPtr = std::shared_ptr<Material>;

// Draws `mesh` with `material` at its object's transform while enabled on an active object.
class MeshRenderer : public Component {
 public:
  MeshRenderer();
  ~MeshRenderer() override;
  MeshPtr mesh;
  MaterialPtr material;  // shared; null draws a plain light grey
  bool castShadows = true;
  bool receiveShadows = true;

  void OnEnable() override;
  void OnDisable() override;

  // World-space bounds from the mesh's bounds and the transform.
  Bounds WorldBounds() const;

  int EngineIndex() const { return index_; }
  void EngineSetIndex(int i) { index_ = i; }
  bool Skinned() const { return skinned_; }

 protected:
  bool skinned_ = false;

 private:
  int index_ = -1;
};

// A mesh bent by a skeleton: each vertex follows its bones (objects anywhere in the scene,
// usually the model's joints, posed by an Animator). The bones' matrices are worked out only
// when the mesh is drawn, so a headless run pays nothing for skinning.
class SkinnedMeshRenderer final : public MeshRenderer {
 public:
  static constexpr int kMaxBones = 40;  // the shaders' palette

  SkinnedMeshRenderer() { skinned_ = true; }
  std::vector<Ref<GameObject>> bones;
  std::vector<Matrix4> bindPoses;  // per bone: the model's rest space to the bone's

  // Per bone: the mesh's rest space to its posed space (the renderer's object space). A missing
  // bone keeps its rest pose.
  void BoneMatrices(std::vector<Matrix4>& out) const;
  // Bounds that hold every pose the clips give: the rest bounds, grown.
  Bounds PosedBounds() const;
};

// A point of view. Cameras draw in increasing `depth` into their viewport rectangle; the main
// camera is the first enabled one on an active object tagged "MainCamera".
class Camera : public Component {
 public:
  enum class ClearFlags : std::uint8_t { Skybox, SolidColor, DepthOnly, Nothing };

  Camera();
  ~Camera() override;

  float fieldOfView = 60.f;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.f;
  float depth = 0.f;
  bool orthographic = false;
  float orthographicSize = 5.f;  // half the view's height in world units
  ClearFlags clearFlags = ClearFlags::Skybox;
  Color backgroundColor{0.19f, 0.3f, 0.47f, 1.f};
  // Viewport as fractions of the window, origin bottom-left: (x, y, width, height).
  Vector4 rect{0.f, 0.f, 1.f, 1.f};
  std::uint32_t cullingMask = 0xffffffffu;  // bit n draws objects on layer n

  static Camera* Main();
  // Enabled cameras on active objects, in drawing order (depth, then creation).
  static std::vector<Camera*> AllCameras();

  void OnEnable() override;
  void OnDisable() override;

  // Window pixels of the viewport (origin bottom-left) at the current screen size.
  Vector4 PixelRect() const;
  float Aspect() const;
  // View space: +Z forward (unlike OpenGL).
  Matrix4 WorldToCameraMatrix() const;
  // OpenGL clip space from the camera's view space above.
  Matrix4 ProjectionMatrix() const;
  // Window pixels, origin bottom-left; z = distance in front of the camera (negative: behind).
  Vector3 WorldToScreenPoint(const Vector3& world) const;
  // x, y in 0..1 over the viewport; z as above.
  Vector3 WorldToViewportPoint(const Vector3& world) const;
  // A point `screen.z` in front of the camera under window pixel (screen.x, screen.y).
  Vector3 ScreenToWorldPoint(const Vector3& screen) const;

  std::uint64_t EngineOrder() const { return order_; }

 private:
  std::uint64_t order_ = 0;
};

// The sun: one directional light, shining along its object's forward axis.
class Light : public Component {
 public:
  Light();
  ~Light() override;
  Color color{1.f, 0.96f, 0.88f, 1.f};
  float intensity = 0.75f;
  bool shadows = true;
  float shadowStrength = 0.6f;  // share of the sunlight a shadow takes away (0..1)
  float shadowDistance = 80.f;  // shadows are drawn this far from the camera

  static Light* Sun();  // the first enabled light on an active object

  void OnEnable() override;
  void OnDisable() override;
};

// Scene-wide look: ambient light, fog and sky. A scene builder sets what it needs; Reset gives
// the defaults back.
struct RenderSettings {
  Color ambientSky{0.6f, 0.64f, 0.72f, 1.f};     // ambient from above
  Color ambientGround{0.44f, 0.41f, 0.36f, 1.f};  // ambient from below
  float ambientIntensity = 1.f;
  bool fog = true;
  Color fogColor{0.8f, 0.88f, 0.97f, 1.f};
  float fogStartDistance = 60.f;
  float fogEndDistance = 300.f;
  Color skyTop{0.33f, 0.58f, 0.92f, 1.f};
  Color skyHorizon{0.8f, 0.88f, 0.97f, 1.f};
  Color skyGround{0.55f, 0.6f, 0.55f, 1.f};

  static RenderSettings& Current();
  static void Reset() { Current() = RenderSettings{}; }
};

// A particle effect: camera-facing coloured quads emitted from the object's position, moved on
// the CPU every frame (also headless). Switching the object off clears it; switching it on
// plays it again when playOnAwake is set.
class ParticleSystem : public Component {
 public:
  struct Particle {
    Vector3 position{0.f};  // world space
    Vector3 velocity{0.f};
    Color color = Color::White();
    float size = 1.f;
    float age = 0.f;
    float lifetime = 1.f;
  };
  enum class Shape : std::uint8_t { Cone, Sphere, Box };

  ParticleSystem();
  ~ParticleSystem() override;

  Color startColor = Color::White();
  float startSize = 0.5f;
  float startSpeed = 3.f;
  float startLifetime = 1.5f;
  float emissionRate = 20.f;  // particles per second while playing
  int maxParticles = 500;
  bool looping = true;
  float duration = 5.f;  // seconds of emission when not looping
  bool playOnAwake = true;
  float gravityModifier = 0.f;  // 1: falls at 9.81 m/s²
  Shape shape = Shape::Cone;
  float shapeAngle = 20.f;   // cone half angle, degrees, around the object's forward axis
  float shapeRadius = 0.5f;  // sphere radius or half box size
  bool fadeOut = true;       // alpha eases to 0 over each particle's life
  bool additive = false;     // glows (adds light) instead of covering
  TexturePtr texture;        // null: a soft round dot

  void Play();
  void Stop(bool clear = false);  // stops emitting; live particles finish their lives
  void Clear();
  void Emit(int count);
  bool IsPlaying() const { return playing_; }
  bool IsAlive() const { return playing_ || !particles_.empty(); }
  int ParticleCount() const { return static_cast<int>(particles_.size()); }
  const std::vector<Particle>& Particles() const { return particles_; }

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  // One simulation step of `dt` seconds (Update calls it with the frame time).
  void Simulate(float dt);

 private:
  void Spawn();
  float NextRandom();
  std::vector<Particle> particles_;
  bool playing_ = false;
  float emitCarry_ = 0.f;
  float playTime_ = 0.f;
  std::uint32_t rng_ = 0x9e3779b9u;
};

}  // namespace px
