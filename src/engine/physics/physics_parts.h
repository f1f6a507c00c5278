// What the physics system's files share: conversions to and from Bullet, the collision masks,
// matrix helpers, and the delivery of contacts to the components of both sides.
#pragma once

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "physics_system.h"
#include "px/engine/world.h"
#include "px/game_object.h"
#include "px/log.h"
#include "px/time.h"

namespace px::engine::physics_parts {

using detail::BodyRec;
using detail::ColliderRec;

inline btVector3 Bt(const Vector3& v) { return {v.x, v.y, v.z}; }
inline btQuaternion Bt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
inline Vector3 Px(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline Quaternion Px(const btQuaternion& q) { return quat::FromXYZW(q.x(), q.y(), q.z(), q.w()); }

// Solid pairs closer than this touch; Bullet keeps points a little apart from each other too.
inline constexpr float kTouchDistance = 0.01f;
inline constexpr int kMaxControllerHits = 16;

inline int MaskOf(int group) {
  using namespace detail;
  switch (group) {
    case kGroupStatic: return kGroupBody | kGroupBodyTrigger;
    case kGroupStaticTrigger: return kGroupBody | kGroupBodyTrigger | kGroupController;
    case kGroupController: return kGroupStaticTrigger | kGroupBody | kGroupBodyTrigger;
    default: return kGroupStatic | kGroupStaticTrigger | kGroupBody | kGroupBodyTrigger | kGroupController;
  }
}

// The broadphase groups a trigger that sees `sees` pairs with.
inline int SeenGroups(TriggerSees sees) {
  using namespace detail;
  int groups = 0;
  if (sees & TriggerSees::Scenery) groups |= kGroupStatic;
  if (sees & TriggerSees::Bodies) groups |= kGroupBody;
  if (sees & TriggerSees::Characters) groups |= kGroupController;
  if (sees & TriggerSees::Triggers) groups |= kGroupStaticTrigger | kGroupBodyTrigger;
  return groups;
}

inline Vector3 ColumnScale(const Matrix4& m) {
  return {glm::length(Vector3(m[0])), glm::length(Vector3(m[1])), glm::length(Vector3(m[2]))};
}
inline Quaternion MatrixRotation(const Matrix4& m, const Vector3& scale) {
  const glm::mat3 r{Vector3(m[0]) / (scale.x > 0.f ? scale.x : 1.f), Vector3(m[1]) / (scale.y > 0.f ? scale.y : 1.f),
                    Vector3(m[2]) / (scale.z > 0.f ? scale.z : 1.f)};
  return glm::normalize(glm::quat_cast(r));
}
inline bool SameMatrix(const Matrix4& a, const Matrix4& b) { return std::memcmp(&a, &b, sizeof(Matrix4)) == 0; }
// A part's place in its body, recomputed from two world matrices each step, differs in its last
// bits as the body turns; only a real move (over a hundredth of a millimetre) updates the body.
inline bool NearlySamePose(const btTransform& a, const btTransform& b) {
  if ((a.getOrigin() - b.getOrigin()).length2() > btScalar(1e-10)) return false;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      if (std::fabs(a.getBasis()[r][c] - b.getBasis()[r][c]) > btScalar(1e-5)) return false;
  return true;
}

// Bullet's triangle data for a shared mesh, built once per mesh.
struct MeshData {
  std::shared_ptr<const CollisionMesh> mesh;
  std::vector<int> indices;
  std::unique_ptr<btTriangleIndexVertexArray> array;
  std::unique_ptr<btBvhTriangleMeshShape> bvh;
};

// Delivering a contact to every component of an object without allocating: the snapshot lists
// are kept per nesting depth (a callback may move a controller, which delivers again).
struct Dispatcher {
  std::vector<std::unique_ptr<std::vector<Ref<Component>>>> pool;
  int depth = 0;
  template <class F>
  void To(GameObject& go, const char* step, F&& fn) {
    if (depth >= int(pool.size())) pool.push_back(std::make_unique<std::vector<Ref<Component>>>());
    auto& list = *pool[std::size_t(depth)];
    ++depth;
    list.clear();
    for (const auto& c : go.Components()) list.emplace_back(c.get());
    for (std::size_t i = 0; i < list.size(); ++i)
      if (Component* c = list[i].Get(); c && !c->BeingDestroyed()) Guarded(*c, step, [&] { fn(*c); });
    --depth;
  }
};
inline Dispatcher g_dispatch;

// The objects that hear about a collider's contacts: its own, and its body's when that differs.
template <class F>
void ToSides(const ColliderRec& rec, const char* step, F&& fn) {
  GameObject& own = rec.collider->gameObject();
  GameObject* bodyObject = rec.body ? &rec.body->rb->gameObject() : nullptr;
  g_dispatch.To(own, step, fn);
  if (bodyObject && bodyObject != &own) g_dispatch.To(*bodyObject, step, fn);
}

inline Vector3 VelocityOf(const ColliderRec& rec) {
  if (rec.controller) return rec.controller->velocity();
  if (rec.body && rec.body->body) return Px(rec.body->body->getLinearVelocity());
  return Vector3(0.f);
}

}  // namespace px::engine::physics_parts

// The system's files use these names unqualified.
namespace px::engine {
using detail::BodyRec;
using detail::ColliderRec;
using detail::ShapeKey;
using detail::ShapeKind;
using physics::PairEvent;
using namespace physics_parts;
}  // namespace px::engine
