// The render components' own state, the same with and without a window: registration while
// switched on, camera maths, the sun, scene-wide settings and particle simulation.
#include <algorithm>
#include <atomic>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "px/game_object.h"
#include "px/render/registry.h"
#include "px/time.h"
#include "px/application.h"

namespace px {
namespace render {
// Built on first use and shared by the whole process. The component lists hold plain pointers, so
// a component has to leave its list before it dies; the destructors below see to that.
Registry& GetRegistry() {
  static Registry registry;
  return registry;
}
}  // namespace render

namespace {
std::atomic<std::uint64_t> g_cameraOrder{1};
// Advanced once for each new system so that seeds differ. The constructor also sets the lowest
// bit, because a xorshift state of zero would stay zero.
std::atomic<std::uint32_t> g_particleSeed{0x2545f491u};

template <class T>
void AddOnce(std::vector<T*>& list, T* item) {
  if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}
// Keeps the order of the rest, which Camera::Main and Light::Sun depend on.
template <class T>
void RemoveFrom(std::vector<T*>& list, T* item) {
  list.erase(std::remove(list.begin(), list.end(), item), list.end());
}
}  // namespace

// MeshRenderer

MeshRenderer::MeshRenderer() = default;
MeshRenderer::~MeshRenderer() { MeshRenderer::OnDisable(); }

// index_ is this renderer's slot in the list, negative while unregistered, so OnDisable needs no
// search.
void MeshRenderer::OnEnable() {
  if (index_ >= 0) return;
  auto& list = render::GetRegistry().renderers;
  index_ = static_cast<int>(list.size());
  list.push_back(this);
}

// Fills the gap with the last entry, so list order is not kept: removing B from A B C D gives A D
// C, with D's index_ now 1. index_ is reset last because the moved entry may be this one.
void MeshRenderer::OnDisable() {
  if (index_ < 0) return;
  auto& list = render::GetRegistry().renderers;
  const auto i = static_cast<std::size_t>(index_);
  if (i < list.size() && list[i] == this) {
    list[i] = list.back();
    list[i]->index_ = index_;
    list.pop_back();
  }
  index_ = -1;
}

// The box around the transformed local box. Each local axis adds its absolute world reach: extents
// (2,1,0) turned 90 degrees about Z become (1,2,0). Without a mesh it is a point at the object's
// position.
Bounds MeshRenderer::WorldBounds() const {
  if (!mesh) return {transform().Position(), Vector3(0.f)};
  const Bounds& b = mesh->LocalBounds();
  const Matrix4& m = transform().LocalToWorld();
  const Vector3 c = Vector3(m * Vector4(b.center, 1.f));
  const glm::mat3 r(m);
  Vector3 e{0.f};
  for (int i = 0; i < 3; ++i) e += glm::abs(r[i]) * b.extents[i];
  return {c, e};
}

// Camera

Camera::Camera() : order_(g_cameraOrder.fetch_add(1)) {}
Camera::~Camera() { Camera::OnDisable(); }
void Camera::OnEnable() { AddOnce(render::GetRegistry().cameras, this); }
void Camera::OnDisable() { RemoveFrom(render::GetRegistry().cameras, this); }

// The first tagged camera in the order they were enabled; depth plays no part. Null when none is
// enabled.
Camera* Camera::Main() {
  for (Camera* c : render::GetRegistry().cameras)
    if (c->gameObject().CompareTag("MainCamera")) return c;
  return nullptr;
}

// Sorts a copy, so the order Main searches in stays as it was. Equal depths fall back to creation
// order.
std::vector<Camera*> Camera::AllCameras() {
  std::vector<Camera*> out = render::GetRegistry().cameras;
  std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) {
    if (a->depth != b->depth) return a->depth < b->depth;
    return a->order_ < b->order_;
  });
  return out;
}

// Clamps the edges, not the size: x -0.25 with width 0.5 on an 800-pixel screen gives x 0 and
// width 200.
Vector4 Camera::PixelRect() const {
  const float w = float(Screen::Width()), h = float(Screen::Height());
  const float x0 = mathf::Clamp01(rect.x), y0 = mathf::Clamp01(rect.y);
  const float x1 = mathf::Clamp01(rect.x + rect.z), y1 = mathf::Clamp01(rect.y + rect.w);
  return {x0 * w, y0 * h, std::max(0.f, x1 - x0) * w, std::max(0.f, y1 - y0) * h};
}

float Camera::Aspect() const {
  const Vector4 r = PixelRect();
  return r.w > 0.f ? r.z / r.w : 1.f;
}

// Leaves out the transform's scale, so a scaled object does not distort the view.
Matrix4 Camera::WorldToCameraMatrix() const {
  const Transform& t = transform();
  const Matrix4 world = glm::translate(Matrix4(1.f), t.Position()) * glm::mat4_cast(t.Rotation());
  return glm::inverse(world);
}

Matrix4 Camera::ProjectionMatrix() const {
  const float n = std::max(nearClipPlane, 1e-4f);
  const float f = std::max(farClipPlane, n + 1e-3f);
  Matrix4 p(1.f);
  if (orthographic) {
    const float h = orthographicSize, w = h * Aspect();
    p = glm::ortho(-w, w, -h, h, n, f);
  } else {
    p = glm::perspective(mathf::Clamp(fieldOfView, 1e-2f, 179.f) * mathf::Deg2Rad, Aspect(), n, f);
  }
  // Our view space looks along +Z; OpenGL's looks along -Z.
  return p * glm::scale(Matrix4(1.f), Vector3(1.f, 1.f, -1.f));
}

// x and y run 0..1 across the view; z is the distance along the camera's forward axis, not a
// depth-buffer value, and is negative behind the camera.
Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
  const Vector4 view = WorldToCameraMatrix() * Vector4(world, 1.f);
  const Vector4 clip = ProjectionMatrix() * view;
  const float w = std::abs(clip.w) > 1e-8f ? clip.w : 1e-8f;
  return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, view.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
  const Vector3 v = WorldToViewportPoint(world);
  const Vector4 r = PixelRect();
  return {r.x + v.x * r.z, r.y + v.y * r.w, v.z};
}

// Takes z as WorldToScreenPoint returns it: the distance ahead of the camera. A view without width
// or height is treated as its centre.
Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
  const Vector4 r = PixelRect();
  const float nx = r.z > 0.f ? (screen.x - r.x) / r.z * 2.f - 1.f : 0.f;
  const float ny = r.w > 0.f ? (screen.y - r.y) / r.w * 2.f - 1.f : 0.f;
  Vector3 view{0.f, 0.f, screen.z};
  if (orthographic) {
    view.x = nx * orthographicSize * Aspect();
    view.y = ny * orthographicSize;
  } else {
    const float t = std::tan(fieldOfView * 0.5f * mathf::Deg2Rad);
    view.x = nx * screen.z * t * Aspect();
    view.y = ny * screen.z * t;
  }
  return Vector3(glm::inverse(WorldToCameraMatrix()) * Vector4(view, 1.f));
}

// Light

Light::Light() = default;
Light::~Light() { Light::OnDisable(); }
void Light::OnEnable() { AddOnce(render::GetRegistry().lights, this); }
void Light::OnDisable() { RemoveFrom(render::GetRegistry().lights, this); }
// The light enabled longest; switching it off and on again sends it to the back of the list.
Light* Light::Sun() {
  const auto& l = render::GetRegistry().lights;
  return l.empty() ? nullptr : l.front();
}

RenderSettings& RenderSettings::Current() {
  static RenderSettings settings;
  return settings;
}

// ParticleSystem

ParticleSystem::ParticleSystem() : rng_(g_particleSeed.fetch_add(0x9e3779b9u) | 1u) {}
ParticleSystem::~ParticleSystem() { RemoveFrom(render::GetRegistry().particles, this); }

void ParticleSystem::OnEnable() {
  AddOnce(render::GetRegistry().particles, this);
  if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
  RemoveFrom(render::GetRegistry().particles, this);
  playing_ = false;
  Clear();
}

// Does not restart a system already playing. Particles left from an earlier run stay.
void ParticleSystem::Play() {
  if (playing_) return;
  playing_ = true;
  playTime_ = 0.f;
  emitCarry_ = 0.f;
}

// Without `clear`, live particles carry on until their lifetime ends; only emission stops.
void ParticleSystem::Stop(bool clear) {
  playing_ = false;
  if (clear) Clear();
}

void ParticleSystem::Clear() {
  particles_.clear();
  emitCarry_ = 0.f;
}

void ParticleSystem::Emit(int count) {
  for (int i = 0; i < count; ++i) Spawn();
}

void ParticleSystem::Update() { Simulate(Time::DeltaTime()); }

// Moves the old particles before emitting, so new ones begin at age zero where they spawned.
void ParticleSystem::Simulate(float dt) {
  if (dt <= 0.f) return;
  const Vector3 gravity{0.f, -9.81f * gravityModifier * dt, 0.f};
  for (std::size_t i = 0; i < particles_.size();) {
    Particle& p = particles_[i];
    p.age += dt;
    if (p.age >= p.lifetime) {
      // The last particle takes this slot and still needs its step, so i does not advance.
      p = particles_.back();
      particles_.pop_back();
      continue;
    }
    p.velocity += gravity;
    p.position += p.velocity * dt;
    ++i;
  }
  if (!playing_) return;
  playTime_ += dt;
  // Carries fractions between steps: at 10 a second and 0.016 s steps, the seventh step reaches
  // 1.12, spawns one and keeps 0.12.
  emitCarry_ += std::max(0.f, emissionRate) * dt;
  while (emitCarry_ >= 1.f) {
    emitCarry_ -= 1.f;
    Spawn();
  }
  if (!looping && playTime_ >= duration) playing_ = false;
}

float ParticleSystem::NextRandom() {
  // xorshift32: the effects have their own numbers so they never shift the game's sequence.
  rng_ ^= rng_ << 13;
  rng_ ^= rng_ >> 17;
  rng_ ^= rng_ << 5;
  // The top 24 bits fit a float exactly, so the result can be 0 but never 1.
  return float(rng_ >> 8) / float(1u << 24);
}

void ParticleSystem::Spawn() {
  // A full system drops the particle. Simulate has already spent its carry, so no burst follows
  // once there is room.
  if (static_cast<int>(particles_.size()) >= maxParticles) return;
  const Transform& t = transform();
  const Quaternion rot = t.Rotation();
  Vector3 offset{0.f}, dir = vec::Forward;
  switch (shape) {
    case Shape::Cone: {
      const float maxA = mathf::Clamp(shapeAngle, 0.f, 90.f) * mathf::Deg2Rad;
      // The square root keeps particles from crowding the axis: a draw of 0.25 gives half the
      // maximum angle.
      const float a = maxA * std::sqrt(NextRandom());
      const float spin = 2.f * mathf::Pi * NextRandom();
      dir = {std::sin(a) * std::cos(spin), std::sin(a) * std::sin(spin), std::cos(a)};
      offset = Vector3(dir.x, dir.y, 0.f) * shapeRadius * NextRandom();
      break;
    }
    case Shape::Sphere: {
      // An even z with an even spin covers the sphere's surface evenly; the cube root below does
      // the same for its volume.
      const float z = NextRandom() * 2.f - 1.f;
      const float spin = 2.f * mathf::Pi * NextRandom();
      const float r = std::sqrt(std::max(0.f, 1.f - z * z));
      dir = {r * std::cos(spin), r * std::sin(spin), z};
      offset = dir * shapeRadius * std::cbrt(NextRandom());
      break;
    }
    // shapeRadius is half the box's edge here, and the direction stays forward.
    case Shape::Box:
      offset = Vector3(NextRandom() * 2.f - 1.f, NextRandom() * 2.f - 1.f, NextRandom() * 2.f - 1.f) * shapeRadius;
      break;
  }
  Particle p;
  // Stored in world space, so particles already out do not follow the emitter when it moves.
  p.position = t.Position() + rot * offset;
  p.velocity = rot * dir * startSpeed;
  p.color = startColor;
  p.size = startSize;
  p.lifetime = std::max(1e-3f, startLifetime);
  particles_.push_back(p);
}

}  // namespace px
