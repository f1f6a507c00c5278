// Mirroring the scene into Bullet and back, one fixed step at a time:
//  1. placements owed (colliders and bodies switched on, shapes changed);
//  2. what the game moved or re-set since the last step goes into Bullet;
//  3. Bullet advances exactly one step of dt;
//  4. dynamic bodies that moved write their pose back to their transforms;
//  5. trigger and collision pairs are compared with the last step and delivered.
#include "physics_system.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "px/engine/world.h"
#include "px/game_object.h"
#include "px/log.h"
#include "px/time.h"

namespace px::engine {

using detail::BodyRec;
using detail::ColliderRec;
using detail::ShapeKey;
using detail::ShapeKind;
using physics::PairEvent;

namespace {

btVector3 Bt(const Vector3& v) { return {v.x, v.y, v.z}; }
btQuaternion Bt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
Vector3 Px(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
Quaternion Px(const btQuaternion& q) { return quat::FromXYZW(q.x(), q.y(), q.z(), q.w()); }

PhysicsSystem* g_current = nullptr;
Engine* g_currentEngine = nullptr;

// Solid pairs closer than this touch; Bullet keeps points a little apart from each other too.
constexpr float kTouchDistance = 0.01f;
constexpr int kMaxControllerHits = 16;

int MaskOf(int group) {
  using namespace detail;
  switch (group) {
    case kGroupStatic: return kGroupBody | kGroupBodyTrigger;
    case kGroupStaticTrigger: return kGroupBody | kGroupBodyTrigger | kGroupController;
    case kGroupController: return kGroupStaticTrigger | kGroupBody | kGroupBodyTrigger;
    default: return kGroupStatic | kGroupStaticTrigger | kGroupBody | kGroupBodyTrigger | kGroupController;
  }
}

Vector3 ColumnScale(const Matrix4& m) {
  return {glm::length(Vector3(m[0])), glm::length(Vector3(m[1])), glm::length(Vector3(m[2]))};
}
Quaternion MatrixRotation(const Matrix4& m, const Vector3& scale) {
  const glm::mat3 r{Vector3(m[0]) / (scale.x > 0.f ? scale.x : 1.f), Vector3(m[1]) / (scale.y > 0.f ? scale.y : 1.f),
                    Vector3(m[2]) / (scale.z > 0.f ? scale.z : 1.f)};
  return glm::normalize(glm::quat_cast(r));
}
bool SameMatrix(const Matrix4& a, const Matrix4& b) { return std::memcmp(&a, &b, sizeof(Matrix4)) == 0; }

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
      if (Component* c = list[i].Get(); c && !c->EngineState().destroyed) Guarded(*c, step, [&] { fn(*c); });
    --depth;
  }
};
Dispatcher g_dispatch;

// The objects that hear about a collider's contacts: its own, and its body's when that differs.
template <class F>
void ToSides(const ColliderRec& rec, const char* step, F&& fn) {
  GameObject& own = rec.collider->gameObject();
  GameObject* bodyObject = rec.body ? &rec.body->rb->gameObject() : nullptr;
  g_dispatch.To(own, step, fn);
  if (bodyObject && bodyObject != &own) g_dispatch.To(*bodyObject, step, fn);
}

Vector3 VelocityOf(const ColliderRec& rec) {
  if (rec.controller) return rec.controller->velocity();
  if (rec.body && rec.body->body) return Px(rec.body->body->getLinearVelocity());
  return Vector3(0.f);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Life

PhysicsSystem::PhysicsSystem(Engine& engine) : engine_(engine) {
  config_ = std::make_unique<btDefaultCollisionConfiguration>();
  dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
  broadphase_ = std::make_unique<btDbvtBroadphase>();
  solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
  world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(), config_.get());
  world_->setGravity(Bt(gravity_));
  // Sleeping static colliders are not re-boxed every step; the sync does it when they move.
  world_->setForceUpdateAllAabbs(false);
  filter_.system = this;
  world_->getPairCache()->setOverlapFilterCallback(&filter_);
  g_current = this;
  g_currentEngine = &engine;
}

PhysicsSystem::~PhysicsSystem() {
  for (auto& b : bodies_)
    if (b) {
      if (b->body) world_->removeRigidBody(b->body.get());
      b->rb->rec_ = nullptr;
    }
  for (auto& c : colliders_)
    if (c) {
      if (c->inWorld) world_->removeCollisionObject(c->object.get());
      c->collider->rec_ = nullptr;
    }
  colliders_.clear();
  bodies_.clear();
  world_.reset();
  if (g_current == this) {
    g_current = nullptr;
    g_currentEngine = nullptr;
  }
}

PhysicsSystem* PhysicsSystem::Get(bool install) {
  Engine* e = Engine::TryCurrent();
  if (!e) return nullptr;
  if (g_current && g_currentEngine == e) return g_current;
  if (auto* s = e->GetSystem<PhysicsSystem>()) {
    g_current = s;
    g_currentEngine = e;
    return s;
  }
  return install ? &InstallPhysics(*e) : nullptr;
}

PhysicsSystem& InstallPhysics(Engine& engine) {
  if (auto* s = engine.GetSystem<PhysicsSystem>()) return *s;
  return *engine.AddSystem(std::make_unique<PhysicsSystem>(engine));
}

PhysicsStats GetPhysicsStats(Engine& engine) {
  auto* s = engine.GetSystem<PhysicsSystem>();
  return s ? s->Stats() : PhysicsStats{};
}

void PhysicsSystem::SetGravity(const Vector3& g) {
  gravity_ = g;
  world_->setGravity(Bt(g));
  for (auto& b : bodies_)
    if (b && b->body && b->useGravity) b->body->activate(true);
}

// ---------------------------------------------------------------------------------------------
// Registration

void PhysicsSystem::AddCollider(Collider& c) {
  if (c.rec_) return;
  auto* controller = dynamic_cast<CharacterController*>(&c);
  ShapeKind kind = ShapeKind::Box;
  if (controller)
    kind = ShapeKind::Controller;
  else if (dynamic_cast<SphereCollider*>(&c))
    kind = ShapeKind::Sphere;
  else if (dynamic_cast<CapsuleCollider*>(&c))
    kind = ShapeKind::Capsule;
  else if (dynamic_cast<MeshCollider*>(&c))
    kind = ShapeKind::Mesh;
  else if (dynamic_cast<TerrainCollider*>(&c))
    kind = ShapeKind::Terrain;
  else if (!dynamic_cast<BoxCollider*>(&c)) {
    Log::Error("{}: a collider of unknown shape is left out of physics", c.DebugName());
    return;
  }
  std::uint32_t slot = 0;
  if (!freeColliders_.empty()) {
    slot = freeColliders_.back();
    freeColliders_.pop_back();
  } else {
    slot = std::uint32_t(colliders_.size());
    colliders_.emplace_back();
  }
  auto rec = std::make_unique<ColliderRec>();
  rec->collider = &c;
  rec->controller = controller;
  rec->kind = kind;
  rec->slot = slot;
  rec->serial = nextSerial_++;
  c.rec_ = rec.get();
  Queue(*rec);
  colliders_[slot] = std::move(rec);
}

void PhysicsSystem::RemoveCollider(Collider& c) {
  ColliderRec* rec = c.rec_;
  if (!rec) return;
  Detach(*rec);
  if (rec->queued) std::erase(queuedColliders_, rec);
  c.rec_ = nullptr;
  const std::uint32_t slot = rec->slot;
  colliders_[slot].reset();
  freeColliders_.push_back(slot);
}

void PhysicsSystem::ForgetCollider(const Collider& c) {
  if (ignores_.empty()) return;
  const std::uint64_t id = c.InstanceId();
  std::erase_if(ignores_, [id](const IgnoreKey& k) { return k.a == id || k.b == id; });
}

void PhysicsSystem::AddBody(Rigidbody& rb) {
  if (rb.rec_) return;
  std::uint32_t slot = 0;
  if (!freeBodies_.empty()) {
    slot = freeBodies_.back();
    freeBodies_.pop_back();
  } else {
    slot = std::uint32_t(bodies_.size());
    bodies_.emplace_back();
  }
  auto rec = std::make_unique<BodyRec>();
  rec->rb = &rb;
  rec->slot = slot;
  rec->serial = nextSerial_++;
  rec->queued = true;
  rb.rec_ = rec.get();
  queuedBodies_.push_back(rec.get());
  bodies_[slot] = std::move(rec);
}

void PhysicsSystem::RemoveBody(Rigidbody& rb) {
  BodyRec* b = rb.rec_;
  if (!b) return;
  // Its colliders stay in the scene: they find the next body up, or become static.
  for (ColliderRec* c : b->solids) {
    c->body = nullptr;
    c->child = -1;
    c->placed = false;
    Queue(*c);
  }
  for (ColliderRec* c : b->triggers) {
    RemoveFromWorld(*c);
    c->body = nullptr;
    c->placed = false;
    Queue(*c);
  }
  if (b->body) {
    rb.pendingVelocity_ = Px(b->body->getLinearVelocity());
    rb.pendingAngular_ = Px(b->body->getAngularVelocity()) * mathf::Rad2Deg;
    world_->removeRigidBody(b->body.get());
  }
  if (b->queued) std::erase(queuedBodies_, b);
  rb.rec_ = nullptr;
  const std::uint32_t slot = b->slot;
  bodies_[slot].reset();
  freeBodies_.push_back(slot);
}

void PhysicsSystem::Queue(ColliderRec& rec) {
  if (rec.queued) return;
  rec.queued = true;
  queuedColliders_.push_back(&rec);
}

ColliderRec* PhysicsSystem::Live(std::uint64_t serial, std::uint32_t slot) const {
  if (slot >= colliders_.size()) return nullptr;
  ColliderRec* r = colliders_[slot].get();
  return r && r->serial == serial ? r : nullptr;
}

BodyRec* PhysicsSystem::FindBody(const Collider& c) const {
  for (const Transform* t = &c.transform(); t; t = t->Parent())
    if (auto* rb = t->gameObject().GetComponent<Rigidbody>(); rb && rb->rec_) return rb->rec_;
  return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Shapes and placement

ShapeKey PhysicsSystem::KeyOf(const ColliderRec& rec, const Matrix4& m) const {
  ShapeKey k;
  const Collider& c = *rec.collider;
  k.kind = rec.kind;
  k.trigger = c.isTrigger && !rec.controller;
  k.scale = ColumnScale(m);
  switch (rec.kind) {
    case ShapeKind::Controller:
      k.center = rec.controller->center;
      k.radius = rec.controller->radius;
      k.height = rec.controller->height;
      break;
    case ShapeKind::Box: {
      const auto& box = static_cast<const BoxCollider&>(c);
      k.center = box.center;
      k.size = box.size;
      break;
    }
    case ShapeKind::Sphere: {
      const auto& sphere = static_cast<const SphereCollider&>(c);
      k.center = sphere.center;
      k.radius = sphere.radius;
      break;
    }
    case ShapeKind::Capsule: {
      const auto& cap = static_cast<const CapsuleCollider&>(c);
      k.center = cap.center;
      k.radius = cap.radius;
      k.height = cap.height;
      k.direction = std::clamp(cap.direction, 0, 2);
      break;
    }
    case ShapeKind::Mesh: k.data = static_cast<const MeshCollider&>(c).sharedMesh.get(); break;
    case ShapeKind::Terrain: k.data = static_cast<const TerrainCollider&>(c).field.get(); break;
  }
  return k;
}

bool PhysicsSystem::BuildShape(ColliderRec& rec, const ShapeKey& k) {
  const Vector3 s = glm::abs(k.scale);
  rec.shapeOffset = Vector3(0.f);
  rec.shapeData.reset();
  std::unique_ptr<btCollisionShape> shape;
  switch (k.kind) {
    case ShapeKind::Box: {
      const Vector3 half = glm::max(glm::abs(k.size) * s * 0.5f, Vector3(1e-4f));
      auto box = std::make_unique<btBoxShape>(Bt(half));
      box->setMargin(std::min(0.04f, 0.5f * std::min({half.x, half.y, half.z})));
      shape = std::move(box);
      break;
    }
    case ShapeKind::Sphere:
      shape = std::make_unique<btSphereShape>(std::max(1e-4f, std::abs(k.radius) * std::max({s.x, s.y, s.z})));
      break;
    case ShapeKind::Capsule:
    case ShapeKind::Controller: {
      const int axis = k.kind == ShapeKind::Controller ? 1 : k.direction;
      const float along = s[axis];
      const float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
      const float r = std::max(1e-4f, std::abs(k.radius) * across);
      const float mid = std::max(0.f, std::abs(k.height) * along - 2.f * r);
      if (axis == 0)
        shape = std::make_unique<btCapsuleShapeX>(r, mid);
      else if (axis == 2)
        shape = std::make_unique<btCapsuleShapeZ>(r, mid);
      else
        shape = std::make_unique<btCapsuleShape>(r, mid);
      break;
    }
    case ShapeKind::Mesh: {
      auto* mc = static_cast<const MeshCollider*>(rec.collider);
      const auto& mesh = mc->sharedMesh;
      if (!mesh || mesh->indices.size() < 3 || mesh->vertices.empty()) {
        Log::Error("{}: mesh collider without triangles is left out of physics", rec.collider->DebugName());
        return false;
      }
      for (std::uint32_t i : mesh->indices)
        if (i >= mesh->vertices.size()) {
          Log::Error("{}: mesh collider with a vertex index out of range is left out of physics",
                     rec.collider->DebugName());
          return false;
        }
      // One Bullet mesh per shared mesh; colliders using it only add their scale.
      static std::vector<std::weak_ptr<MeshData>> cache;
      std::shared_ptr<MeshData> data;
      for (auto it = cache.begin(); it != cache.end();) {
        auto d = it->lock();
        if (!d) {
          it = cache.erase(it);
          continue;
        }
        if (d->mesh == mesh) data = d;
        ++it;
      }
      if (!data) {
        data = std::make_shared<MeshData>();
        data->mesh = mesh;
        data->indices.assign(mesh->indices.begin(), mesh->indices.end());
        btIndexedMesh im;
        im.m_numTriangles = int(mesh->indices.size() / 3);
        im.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(data->indices.data());
        im.m_triangleIndexStride = 3 * sizeof(int);
        im.m_numVertices = int(mesh->vertices.size());
        im.m_vertexBase = reinterpret_cast<const unsigned char*>(mesh->vertices.data());
        im.m_vertexStride = sizeof(Vector3);
        im.m_vertexType = PHY_FLOAT;
        data->array = std::make_unique<btTriangleIndexVertexArray>();
        data->array->addIndexedMesh(im, PHY_INTEGER);
        data->bvh = std::make_unique<btBvhTriangleMeshShape>(data->array.get(), true);
        cache.push_back(data);
      }
      shape = std::make_unique<btScaledBvhTriangleMeshShape>(data->bvh.get(), Bt(glm::max(s, Vector3(1e-4f))));
      rec.shapeData = data;
      break;
    }
    case ShapeKind::Terrain: {
      auto* tc = static_cast<const TerrainCollider*>(rec.collider);
      const auto& f = tc->field;
      if (!f || f->columns < 2 || f->rows < 2 || f->heights.size() < std::size_t(f->columns) * std::size_t(f->rows)) {
        Log::Error("{}: terrain collider without a complete height field is left out of physics",
                   rec.collider->DebugName());
        return false;
      }
      const auto [lo, hi] = std::minmax_element(f->heights.begin(), f->heights.begin() + f->columns * f->rows);
      auto hf = std::make_unique<btHeightfieldTerrainShape>(f->columns, f->rows, f->heights.data(), 1.f, *lo, *hi, 1,
                                                            PHY_FLOAT, false);
      hf->setLocalScaling(btVector3(f->cellSize * s.x, s.y, f->cellSize * s.z));
      // Bullet centres the field on its box; the scene puts sample (0, 0) at the object.
      rec.shapeOffset = {0.5f * float(f->columns - 1) * f->cellSize, 0.5f * (*lo + *hi),
                         0.5f * float(f->rows - 1) * f->cellSize};
      rec.shapeData = f;
      shape = std::move(hf);
      break;
    }
  }
  // The old shape may still sit in a body until its rebuild: it goes at the end of the flush.
  if (rec.shape) retired_.push_back(std::move(rec.shape));
  rec.shape = std::move(shape);
  rec.key = k;
  return true;
}

btTransform PhysicsSystem::StandalonePose(const ColliderRec& rec, const Matrix4& m) const {
  const Vector3 pos(m[3]);
  if (rec.controller) return btTransform(btQuaternion::getIdentity(), Bt(Vector3(m * Vector4(rec.key.center, 1.f))));
  const Vector3 scale = ColumnScale(m);
  const Quaternion rot = MatrixRotation(m, scale);
  const Vector3 offset = rot * ((rec.key.center + rec.shapeOffset) * scale);
  return btTransform(Bt(rot), Bt(pos + offset));
}

btTransform PhysicsSystem::ChildPose(const ColliderRec& rec, const BodyRec& b) const {
  const Matrix4& cm = rec.collider->transform().LocalToWorld();
  const Vector3 cs = ColumnScale(cm);
  const Quaternion cr = MatrixRotation(cm, cs);
  const Vector3 cp = Vector3(cm[3]) + cr * (rec.key.center * cs);
  const Matrix4& bm = b.rb->transform().LocalToWorld();
  const Quaternion br = MatrixRotation(bm, ColumnScale(bm));
  const Quaternion inv = glm::inverse(br);
  return btTransform(Bt(glm::normalize(inv * cr)), Bt(inv * (cp - Vector3(bm[3]))));
}

void PhysicsSystem::AddToWorld(ColliderRec& rec) {
  if (rec.inWorld || !rec.object) return;
  world_->addCollisionObject(rec.object.get(), rec.group, MaskOf(rec.group));
  rec.inWorld = true;
}

void PhysicsSystem::RemoveFromWorld(ColliderRec& rec) {
  if (!rec.inWorld) return;
  world_->removeCollisionObject(rec.object.get());
  rec.inWorld = false;
}

void PhysicsSystem::Detach(ColliderRec& rec) {
  RemoveFromWorld(rec);
  if (BodyRec* b = rec.body) {
    if (rec.child >= 0) {
      std::erase(b->solids, &rec);
      b->shapeDirty = true;
      bodiesDirty_ = true;
    } else {
      std::erase(b->triggers, &rec);
    }
  }
  rec.body = nullptr;
  rec.child = -1;
  rec.placed = false;
}

void PhysicsSystem::Place(ColliderRec& rec) {
  Detach(rec);
  const Matrix4& m = rec.collider->transform().LocalToWorld();
  const ShapeKey key = KeyOf(rec, m);
  if (!rec.shape || !(key == rec.key))
    if (!BuildShape(rec, key)) return;
  rec.seen = m;
  rec.parentSeen = rec.collider->transform().Parent();
  rec.rootSeen = &rec.collider->transform().Root();
  const bool fixedShape = key.kind == ShapeKind::Mesh || key.kind == ShapeKind::Terrain;
  BodyRec* body = rec.controller || fixedShape ? nullptr : FindBody(*rec.collider);
  rec.placed = true;
  if (body && !key.trigger) {
    rec.body = body;
    rec.child = int(body->solids.size());
    body->solids.push_back(&rec);
    body->shapeDirty = true;
    bodiesDirty_ = true;
    return;
  }
  if (!rec.object) rec.object = std::make_unique<btCollisionObject>();
  btCollisionObject& o = *rec.object;
  o.setCollisionShape(rec.shape.get());
  o.setUserIndex(detail::kTagCollider);
  o.setUserPointer(&rec);
  int flags = o.getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                                         btCollisionObject::CF_NO_CONTACT_RESPONSE);
  if (rec.controller) {
    rec.group = detail::kGroupController;
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    o.forceActivationState(DISABLE_DEACTIVATION);
  } else if (key.trigger) {
    rec.body = body;
    if (body) body->triggers.push_back(&rec);
    rec.group = body ? detail::kGroupBodyTrigger : detail::kGroupStaticTrigger;
    flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE | btCollisionObject::CF_KINEMATIC_OBJECT;
    o.forceActivationState(DISABLE_DEACTIVATION);
  } else {
    rec.group = detail::kGroupStatic;
    flags |= btCollisionObject::CF_STATIC_OBJECT;
    o.forceActivationState(ISLAND_SLEEPING);
  }
  o.setCollisionFlags(flags);
  o.setWorldTransform(StandalonePose(rec, m));
  AddToWorld(rec);
  world_->updateSingleAabb(&o);
}

void PhysicsSystem::CreateBody(BodyRec& b) {
  b.compound = std::make_unique<btCompoundShape>();
  const Matrix4& m = b.rb->transform().LocalToWorld();
  btRigidBody::btRigidBodyConstructionInfo info(1.f, nullptr, b.compound.get(), btVector3(1, 1, 1));
  b.body = std::make_unique<btRigidBody>(info);
  b.body->setUserIndex(detail::kTagBody);
  b.body->setUserPointer(&b);
  b.body->setWorldTransform(btTransform(Bt(MatrixRotation(m, ColumnScale(m))), Bt(Vector3(m[3]))));
  b.body->setInterpolationWorldTransform(b.body->getWorldTransform());
  b.seen = m;
  b.created = true;
  ApplySettings(b, true);
  b.body->setLinearVelocity(Bt(b.rb->pendingVelocity_));
  b.body->setAngularVelocity(Bt(b.rb->pendingAngular_ * mathf::Deg2Rad));
  world_->addRigidBody(b.body.get(), detail::kGroupBody, MaskOf(detail::kGroupBody));
  // Colliders already placed below it now move with it.
  for (Collider* c : b.rb->gameObject().GetComponentsInChildren<Collider>(false))
    if (c->rec_ && FindBody(*c) == &b) Queue(*c->rec_);
}

void PhysicsSystem::UpdateMass(BodyRec& b) {
  btRigidBody& body = *b.body;
  if (b.kinematic) {
    body.setMassProps(0.f, btVector3(0, 0, 0));
  } else {
    const float mass = std::max(b.rb->mass, 1e-4f);
    btVector3 inertia(0, 0, 0);
    if (!b.solids.empty()) body.getCollisionShape()->calculateLocalInertia(mass, inertia);
    body.setMassProps(mass, inertia);
  }
  body.updateInertiaTensor();
}

void PhysicsSystem::RebuildCompound(BodyRec& b) {
  btCompoundShape& cs = *b.compound;
  world_->removeRigidBody(b.body.get());
  while (cs.getNumChildShapes() > 0) cs.removeChildShapeByIndex(cs.getNumChildShapes() - 1);
  for (std::size_t i = 0; i < b.solids.size(); ++i) {
    ColliderRec& c = *b.solids[i];
    c.child = int(i);
    c.childLocal = ChildPose(c, b);
    cs.addChildShape(c.childLocal, c.shape.get());
  }
  cs.recalculateLocalAabb();
  // A body made of one centred collider on its own object uses that shape directly: Bullet's
  // compound pairs cost about a third more per contact.
  const bool single = b.solids.size() == 1 && &b.solids[0]->collider->gameObject() == &b.rb->gameObject() &&
                      b.solids[0]->childLocal == btTransform::getIdentity();
  b.body->setCollisionShape(single ? b.solids[0]->shape.get() : static_cast<btCollisionShape*>(&cs));
  UpdateMass(b);
  world_->addRigidBody(b.body.get(), detail::kGroupBody, MaskOf(detail::kGroupBody));
  b.shapeDirty = false;
}

void PhysicsSystem::ApplySettings(BodyRec& b, bool force) {
  Rigidbody& rb = *b.rb;
  btRigidBody& body = *b.body;
  const bool kinematicChanged = force || rb.isKinematic != b.kinematic;
  if (kinematicChanged || rb.mass != b.mass) {
    const bool wasIn = body.isInWorld();
    if (wasIn && kinematicChanged) world_->removeRigidBody(&body);
    b.kinematic = rb.isKinematic;
    b.mass = rb.mass;
    int flags = body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    if (b.kinematic) {
      flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
      body.setLinearVelocity(btVector3(0, 0, 0));
      body.setAngularVelocity(btVector3(0, 0, 0));
      body.forceActivationState(DISABLE_DEACTIVATION);
    } else {
      body.forceActivationState(ACTIVE_TAG);
      body.activate(true);
    }
    body.setCollisionFlags(flags);
    UpdateMass(b);
    if (wasIn && kinematicChanged) world_->addRigidBody(&body, detail::kGroupBody, MaskOf(detail::kGroupBody));
    force = true;
  }
  if (force || rb.useGravity != b.useGravity) {
    b.useGravity = rb.useGravity;
    body.setFlags(b.useGravity ? body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY : body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(b.useGravity ? Bt(gravity_) : btVector3(0, 0, 0));
    body.activate();
  }
  if (force || rb.drag != b.drag || rb.angularDrag != b.angularDrag) {
    b.drag = rb.drag;
    b.angularDrag = rb.angularDrag;
    // Bullet's damping is the fraction of speed lost per second; drag is a decay rate.
    body.setDamping(mathf::Clamp01(1.f - std::exp(-std::max(0.f, rb.drag))),
                    mathf::Clamp01(1.f - std::exp(-std::max(0.f, rb.angularDrag))));
  }
  if (force || rb.constraints != b.constraints) {
    b.constraints = rb.constraints;
    auto freeAxis = [&](RigidbodyConstraints c) { return Any(b.constraints & c) ? 0.f : 1.f; };
    const btVector3 lin(freeAxis(RigidbodyConstraints::FreezePositionX), freeAxis(RigidbodyConstraints::FreezePositionY),
                        freeAxis(RigidbodyConstraints::FreezePositionZ));
    const btVector3 ang(freeAxis(RigidbodyConstraints::FreezeRotationX), freeAxis(RigidbodyConstraints::FreezeRotationY),
                        freeAxis(RigidbodyConstraints::FreezeRotationZ));
    body.setLinearFactor(lin);
    body.setAngularFactor(ang);
    body.setLinearVelocity(body.getLinearVelocity() * lin);
    body.setAngularVelocity(body.getAngularVelocity() * ang);
  }
}

void PhysicsSystem::ReAdd(btCollisionObject* object) {
  if (!object || !object->getBroadphaseHandle()) return;
  const int group = object->getBroadphaseHandle()->m_collisionFilterGroup;
  const int mask = object->getBroadphaseHandle()->m_collisionFilterMask;
  if (auto* body = btRigidBody::upcast(object)) {
    world_->removeRigidBody(body);
    world_->addRigidBody(body, group, mask);
  } else {
    world_->removeCollisionObject(object);
    world_->addCollisionObject(object, group, mask);
  }
}

void PhysicsSystem::Flush() {
  if (queuedBodies_.empty() && queuedColliders_.empty() && !bodiesDirty_) {
    retired_.clear();
    return;
  }
  while (!queuedBodies_.empty() || !queuedColliders_.empty()) {
    // Bodies first, so that colliders switched on with them find them.
    auto bodies = std::move(queuedBodies_);
    queuedBodies_.clear();
    for (BodyRec* b : bodies) {
      b->queued = false;
      if (!b->created) CreateBody(*b);
    }
    auto colliders = std::move(queuedColliders_);
    queuedColliders_.clear();
    for (ColliderRec* c : colliders) {
      c->queued = false;
      Place(*c);
    }
  }
  if (bodiesDirty_) {
    bodiesDirty_ = false;
    for (auto& b : bodies_)
      if (b && b->created && b->shapeDirty) RebuildCompound(*b);
  }
  retired_.clear();
}

// ---------------------------------------------------------------------------------------------
// Ignoring pairs

void PhysicsSystem::SetIgnore(const Collider& a, const Collider& b, bool ignore) {
  if (&a == &b) return;
  const std::uint64_t x = a.InstanceId(), y = b.InstanceId();
  const IgnoreKey key{std::min(x, y), std::max(x, y)};
  const bool changed = ignore ? ignores_.insert(key).second : ignores_.erase(key) > 0;
  if (!changed) return;
  // Pairs Bullet already made between them are dropped and looked at again.
  Flush();
  for (const Collider* c : {&a, &b}) {
    ColliderRec* rec = c->rec_;
    if (!rec) continue;
    if (rec->inWorld)
      ReAdd(rec->object.get());
    else if (rec->solidPart())
      ReAdd(rec->body->body.get());
  }
}

bool PhysicsSystem::Ignored(const Collider& a, const Collider& b) const {
  if (ignores_.empty()) return false;
  const std::uint64_t x = a.InstanceId(), y = b.InstanceId();
  return ignores_.count(IgnoreKey{std::min(x, y), std::max(x, y)}) > 0;
}

ColliderRec* PhysicsSystem::Resolve(const btCollisionObject* object, int child) const {
  if (object->getUserIndex() == detail::kTagCollider) return static_cast<ColliderRec*>(object->getUserPointer());
  if (object->getUserIndex() == detail::kTagBody) {
    auto* b = static_cast<BodyRec*>(object->getUserPointer());
    if (!object->getCollisionShape()->isCompound()) return b->solids.empty() ? nullptr : b->solids.front();
    if (child >= 0 && child < int(b->solids.size())) return b->solids[std::size_t(child)];
    if (child < 0 && !b->solids.empty()) return b->solids.front();
  }
  return nullptr;
}

bool PhysicsSystem::Filter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
  if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) || !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
    return false;
  return system->PairAllowed(static_cast<const btCollisionObject*>(p0->m_clientObject),
                             static_cast<const btCollisionObject*>(p1->m_clientObject));
}

bool PhysicsSystem::PairAllowed(const btCollisionObject* a, const btCollisionObject* b) const {
  auto bodyOf = [](const btCollisionObject* o) -> const BodyRec* {
    if (o->getUserIndex() == detail::kTagBody) return static_cast<const BodyRec*>(o->getUserPointer());
    if (o->getUserIndex() == detail::kTagCollider) return static_cast<const ColliderRec*>(o->getUserPointer())->body;
    return nullptr;
  };
  const BodyRec* ba = bodyOf(a);
  const BodyRec* bb = bodyOf(b);
  if (ba && ba == bb) return false;  // parts of one body never touch each other
  if (a->getUserIndex() == detail::kTagCollider && b->getUserIndex() == detail::kTagCollider &&
      &static_cast<const ColliderRec*>(a->getUserPointer())->collider->gameObject() ==
          &static_cast<const ColliderRec*>(b->getUserPointer())->collider->gameObject())
    return false;  // nor colliders of one object (a controller and its own trigger)
  if (ignores_.empty()) return true;
  auto each = [](const btCollisionObject* o, auto&& fn) {
    if (o->getUserIndex() == detail::kTagCollider) {
      fn(*static_cast<const ColliderRec*>(o->getUserPointer()));
    } else if (o->getUserIndex() == detail::kTagBody) {
      for (const ColliderRec* c : static_cast<const BodyRec*>(o->getUserPointer())->solids) fn(*c);
    }
  };
  // Bullet pairs whole bodies: a body ignores another when any of their parts do.
  bool ignored = false;
  each(a, [&](const ColliderRec& x) { each(b, [&](const ColliderRec& y) { ignored = ignored || Ignored(*x.collider, *y.collider); }); });
  return !ignored;
}

// ---------------------------------------------------------------------------------------------
// The step

void PhysicsSystem::SyncBeforeStep() {
  for (auto& bp : bodies_) {
    BodyRec* b = bp.get();
    if (!b || !b->created) continue;
    ApplySettings(*b, false);
    btRigidBody& body = *b->body;
    const Matrix4& m = b->rb->transform().LocalToWorld();
    if (!SameMatrix(m, b->seen)) {
      // Moved by the game: the body jumps there.
      b->seen = m;
      const btTransform t(Bt(MatrixRotation(m, ColumnScale(m))), Bt(Vector3(m[3])));
      body.setWorldTransform(t);
      body.setInterpolationWorldTransform(t);
      if (!b->kinematic) body.activate(true);
    }
    if (b->movePending || b->rotatePending) {
      btTransform t = body.getWorldTransform();
      if (b->movePending) t.setOrigin(Bt(b->movePosition));
      if (b->rotatePending) t.setRotation(Bt(b->moveRotation));
      body.setWorldTransform(t);  // kinematic: Bullet derives the velocity that pushes others
      if (!b->kinematic) body.setInterpolationWorldTransform(t);
      body.activate(true);
      b->movePending = b->rotatePending = false;
    }
  }
  for (auto& cp : colliders_) {
    ColliderRec* c = cp.get();
    if (!c || !c->placed) continue;
    const Matrix4& m = c->collider->transform().LocalToWorld();
    const ShapeKey key = KeyOf(*c, m);
    Transform& t = c->collider->transform();
    if (!(key == c->key) || t.Parent() != c->parentSeen || (c->parentSeen && &t.Root() != c->rootSeen)) {
      Place(*c);  // shape, trigger flag or place in the hierarchy changed
      continue;
    }
    if (c->solidPart()) {
      if (&c->collider->gameObject() != &c->body->rb->gameObject()) {
        const btTransform local = ChildPose(*c, *c->body);
        if (!(local == c->childLocal)) {
          c->childLocal = local;
          c->body->compound->updateChildTransform(c->child, local, true);
        }
      }
      continue;
    }
    if (SameMatrix(m, c->seen)) continue;
    c->seen = m;
    c->object->setWorldTransform(StandalonePose(*c, m));
    c->object->setInterpolationWorldTransform(c->object->getWorldTransform());
    world_->updateSingleAabb(c->object.get());
  }
  Flush();
}

void PhysicsSystem::WriteBack() {
  int active = 0;
  for (auto& bp : bodies_) {
    BodyRec* b = bp.get();
    if (!b || !b->created || b->kinematic || !b->body->isActive()) continue;
    ++active;
    const btTransform& t = b->body->getWorldTransform();
    Transform& tr = b->rb->transform();
    tr.SetPositionAndRotation(Px(t.getOrigin()), Px(t.getRotation()));
    b->seen = tr.LocalToWorld();
  }
  stats_.activeBodies = active;
}

void PhysicsSystem::OnFixedStep(float dt) {
  if (stepping_) return;
  stepping_ = true;
  Flush();
  SyncBeforeStep();
  world_->stepSimulation(dt, 0, dt);
  WriteBack();
  GatherContacts();
  stepping_ = false;
  Deliver();
}

void PhysicsSystem::GatherContacts() {
  triggers_.Begin();
  touching_.Begin();
  const auto dynamicSide = [](const ColliderRec& r) { return r.body && r.body->Dynamic() && r.child >= 0; };
  const int n = dispatcher_->getNumManifolds();
  for (int i = 0; i < n; ++i) {
    const btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
    for (int j = 0; j < m->getNumContacts(); ++j) {
      const btManifoldPoint& pt = m->getContactPoint(j);
      ColliderRec* a = Resolve(m->getBody0(), pt.m_index0);
      ColliderRec* b = Resolve(m->getBody1(), pt.m_index1);
      if (!a || !b) continue;
      const float d = pt.getDistance();
      if (a->key.trigger || b->key.trigger) {
        if (d < 0.f) triggers_.Add(a->serial, a->slot, b->serial, b->slot);
      } else if (d < kTouchDistance && (dynamicSide(*a) || dynamicSide(*b))) {
        touching_.Add(a->serial, a->slot, b->serial, b->slot);
      }
    }
  }
  for (const ControllerContact& c : controllerContacts_)
    if (Live(c.controllerSerial, c.controllerSlot) && Live(c.otherSerial, c.otherSlot))
      touching_.Add(c.controllerSerial, c.controllerSlot, c.otherSerial, c.otherSlot);

  events_.clear();
  samples_.clear();
  const auto alive = [this](std::uint64_t s, std::uint32_t slot) { return Live(s, slot) != nullptr; };
  triggers_.End(alive, [&](PairEvent e, const physics::PairEntry& p) { events_.push_back({e, true, p}); });
  const std::size_t firstCollision = events_.size();
  touching_.End(alive, [&](PairEvent e, const physics::PairEntry& p) {
    if (e == PairEvent::Enter) events_.push_back({e, false, p});
  });

  // Contact points of the collisions that begin, taken now: callbacks may change the world.
  for (std::size_t k = firstCollision; k < events_.size(); ++k) {
    Event& ev = events_[k];
    ev.firstSample = int(samples_.size());
    for (int i = 0; i < n && samples_.size() - std::size_t(ev.firstSample) < 4; ++i) {
      const btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
      for (int j = 0; j < m->getNumContacts() && samples_.size() - std::size_t(ev.firstSample) < 4; ++j) {
        const btManifoldPoint& pt = m->getContactPoint(j);
        ColliderRec* a = Resolve(m->getBody0(), pt.m_index0);
        ColliderRec* b = Resolve(m->getBody1(), pt.m_index1);
        if (!a || !b || pt.getDistance() >= kTouchDistance) continue;
        const bool forward = a->serial == ev.pair.serialA && b->serial == ev.pair.serialB;
        const bool backward = b->serial == ev.pair.serialA && a->serial == ev.pair.serialB;
        if (!forward && !backward) continue;
        // Bullet's normal points from body 1 towards body 0.
        const Vector3 n0 = Px(pt.m_normalWorldOnB);
        samples_.push_back({ev.pair.serialA, Px(pt.getPositionWorldOnB()), forward ? n0 : -n0, pt.getDistance()});
      }
    }
    for (const ControllerContact& c : controllerContacts_) {
      if (samples_.size() - std::size_t(ev.firstSample) >= 4) break;
      const bool forward = c.controllerSerial == ev.pair.serialA && c.otherSerial == ev.pair.serialB;
      const bool backward = c.otherSerial == ev.pair.serialA && c.controllerSerial == ev.pair.serialB;
      if (forward || backward) samples_.push_back({ev.pair.serialA, c.point, forward ? c.normal : -c.normal, 0.f});
    }
    ev.sampleCount = int(samples_.size()) - ev.firstSample;
  }
  controllerContacts_.clear();

  stats_.bodies = 0;
  for (auto& b : bodies_) stats_.bodies += b != nullptr;
  stats_.colliders = int(colliders_.size() - freeColliders_.size());
  stats_.triggerPairs = int(triggers_.Touching().size());
  stats_.touchingPairs = int(touching_.Touching().size());
}

void PhysicsSystem::Deliver() {
  for (std::size_t k = 0; k < events_.size(); ++k) {
    const Event ev = events_[k];
    // A callback before this one may have switched either side off.
    ColliderRec* a = Live(ev.pair.serialA, ev.pair.slotA);
    ColliderRec* b = Live(ev.pair.serialB, ev.pair.slotB);
    if (!a || !b) continue;
    Collider& ca = *a->collider;
    Collider& cb = *b->collider;
    if (ev.trigger) {
      const char* step = ev.kind == PairEvent::Enter ? "OnTriggerEnter" : ev.kind == PairEvent::Stay ? "OnTriggerStay" : "OnTriggerExit";
      auto send = [&](ColliderRec& self, Collider& other) {
        ToSides(self, step, [&](Component& c) {
          if (ev.kind == PairEvent::Enter)
            c.OnTriggerEnter(other);
          else if (ev.kind == PairEvent::Stay)
            c.OnTriggerStay(other);
          else
            c.OnTriggerExit(other);
        });
      };
      send(*a, cb);
      if (Live(ev.pair.serialA, ev.pair.slotA) && Live(ev.pair.serialB, ev.pair.slotB)) send(*b, ca);
      continue;
    }
    auto collision = [&](ColliderRec& self, ColliderRec& other, bool selfIsA) {
      Collision col;
      col.collider = other.collider;
      col.rigidbody = other.body ? other.body->rb : nullptr;
      col.relativeVelocity = VelocityOf(other) - VelocityOf(self);
      for (int i = 0; i < ev.sampleCount; ++i) {
        const Sample& s = samples_[std::size_t(ev.firstSample + i)];
        ContactPoint& p = col.contacts[std::size_t(i)];
        p.point = s.point;
        p.normal = selfIsA ? s.normal : -s.normal;
        p.separation = s.separation;
        p.thisCollider = self.collider;
        p.otherCollider = other.collider;
      }
      col.contactCount = ev.sampleCount;
      ToSides(self, "OnCollisionEnter", [&](Component& c) { c.OnCollisionEnter(col); });
    };
    collision(*a, *b, true);
    if (Live(ev.pair.serialA, ev.pair.slotA) && Live(ev.pair.serialB, ev.pair.slotB)) collision(*b, *a, false);
  }
}

// ---------------------------------------------------------------------------------------------
// The character controller

namespace {

struct ControllerFilter final : physics::SweepFilter {
  const PhysicsSystem* system = nullptr;
  const ColliderRec* self = nullptr;
  bool Blocks(const btCollisionObject& o) const override {
    if (&o == self->object.get()) return false;
    if (o.getUserIndex() == detail::kTagCollider) {
      const auto* rec = static_cast<const ColliderRec*>(o.getUserPointer());
      return &rec->collider->gameObject() != &self->collider->gameObject();
    }
    if (o.getUserIndex() == detail::kTagBody)
      return &static_cast<const BodyRec*>(o.getUserPointer())->rb->gameObject() != &self->collider->gameObject();
    return false;
  }
  bool BlocksPart(const btCollisionObject& o, int child) const override {
    const ColliderRec* rec = system->Resolve(&o, child);
    return rec && !rec->key.trigger && !system->Ignored(*self->collider, *rec->collider);
  }
};

}  // namespace

CollisionFlags PhysicsSystem::Move(CharacterController& cc, const Vector3& motion) {
  Flush();
  ColliderRec* rec = cc.rec_;
  if (!rec || !rec->placed || !rec->inWorld) return CollisionFlags::None;
  Transform& tr = cc.transform();
  const Matrix4& m = tr.LocalToWorld();
  const ShapeKey key = KeyOf(*rec, m);
  if (!(key == rec->key)) Place(*rec);
  if (!rec->inWorld) return CollisionFlags::None;

  auto* capsule = static_cast<btCapsuleShape*>(rec->shape.get());
  const float radius = capsule->getRadius();
  const float halfHeight = capsule->getHalfHeight() + radius;
  const Vector3 start = Vector3(m * Vector4(rec->key.center, 1.f));
  ControllerFilter filter;
  filter.system = this;
  filter.self = rec;
  filter.mask = detail::kGroupStatic | detail::kGroupBody | detail::kGroupController;
  physics::CapsuleMoveSettings settings;
  settings.slopeLimitDeg = cc.slopeLimit;
  settings.stepOffset = std::max(0.f, cc.stepOffset);
  settings.skinWidth = std::max(0.0001f, cc.skinWidth);
  settings.minMoveDistance = std::max(0.f, cc.minMoveDistance);
  physics::MoveHit hits[kMaxControllerHits];
  const physics::CapsuleMoveResult r = physics::MoveCapsule(*world_, filter, *capsule, radius, halfHeight, start, motion,
                                                            settings, cc.isGrounded(), hits, kMaxControllerHits);
  const Vector3 moved = r.position - start;
  if (moved != Vector3(0.f)) tr.SetPosition(Vector3(m[3]) + moved);
  rec->seen = tr.LocalToWorld();
  rec->object->setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(r.position)));
  world_->updateSingleAabb(rec->object.get());
  const float dt = Time::DeltaTime();

  CollisionFlags flags = CollisionFlags::None;
  if (r.flags & physics::kMoveSides) flags = flags | CollisionFlags::Sides;
  if (r.flags & physics::kMoveAbove) flags = flags | CollisionFlags::Above;
  if (r.flags & physics::kMoveBelow) flags = flags | CollisionFlags::Below;
  // Set before the callbacks, which may ask whether it is grounded.
  cc.flags_ = flags;
  cc.velocity_ = dt > 0.f ? moved / dt : Vector3(0.f);

  // Contacts with colliders, resolved before any callback can change the world.
  struct Touched {
    std::uint64_t serial;
    std::uint32_t slot;
    Vector3 point, normal;
  };
  Touched touched[kMaxControllerHits];
  int count = 0;
  const float len = glm::length(motion);
  const Vector3 dir = len > 0.f ? motion / len : Vector3(0.f);
  for (int i = 0; i < r.hitCount; ++i) {
    ColliderRec* other = Resolve(hits[i].object, hits[i].child);
    if (!other) continue;
    touched[count++] = {other->serial, other->slot, hits[i].point, hits[i].normal};
    if (other->body && other->body->Dynamic()) {
      // Walking into a loose body shoves it along at the controller's pace.
      btRigidBody& body = *other->body->body;
      const Vector3 into = -hits[i].normal;
      const float pace = dt > 0.f ? glm::dot(motion, into) / dt : 0.f;
      const float now = glm::dot(Px(body.getLinearVelocity()), into);
      if (pace > now) {
        body.activate(true);
        body.applyImpulse(Bt(into * ((pace - now) / std::max(body.getInvMass(), 1e-6f))),
                          Bt(hits[i].point) - body.getWorldTransform().getOrigin());
      }
      controllerContacts_.push_back({rec->serial, other->serial, rec->slot, other->slot, hits[i].point, hits[i].normal});
    }
  }
  const std::uint64_t selfSerial = rec->serial;
  const std::uint32_t selfSlot = rec->slot;
  for (int i = 0; i < count; ++i) {
    if (!Live(selfSerial, selfSlot)) break;
    ColliderRec* other = Live(touched[i].serial, touched[i].slot);
    if (!other) continue;
    ControllerColliderHit hit;
    hit.controller = &cc;
    hit.collider = other->collider;
    hit.point = touched[i].point;
    hit.normal = touched[i].normal;
    hit.moveDirection = dir;
    hit.moveLength = len;
    g_dispatch.To(cc.gameObject(), "OnControllerColliderHit", [&](Component& c) { c.OnControllerColliderHit(hit); });
  }
  return flags;
}

// ---------------------------------------------------------------------------------------------
// Queries

namespace {

struct QueryRay final : btCollisionWorld::ClosestRayResultCallback {
  QueryRay(const PhysicsSystem& s, const btVector3& a, const btVector3& b, bool t)
      : ClosestRayResultCallback(a, b), system(s), triggers(t) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    return triggers || o->hasContactResponse();
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    const int child = r.m_localShapeInfo && r.m_collisionObject->getCollisionShape()->isCompound()
                          ? r.m_localShapeInfo->m_triangleIndex
                          : -1;
    const ColliderRec* rec = system.Resolve(r.m_collisionObject, child);
    if (!rec) return m_closestHitFraction;
    hitRec = rec;
    return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
  }
  const PhysicsSystem& system;
  bool triggers;
  const ColliderRec* hitRec = nullptr;
};

struct QuerySweep final : btCollisionWorld::ClosestConvexResultCallback {
  QuerySweep(const PhysicsSystem& s, const btVector3& a, const btVector3& b, bool t)
      : ClosestConvexResultCallback(a, b), system(s), triggers(t) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    return triggers || o->hasContactResponse();
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    const int child = r.m_localShapeInfo && r.m_hitCollisionObject->getCollisionShape()->isCompound()
                          ? r.m_localShapeInfo->m_triangleIndex
                          : -1;
    const ColliderRec* rec = system.Resolve(r.m_hitCollisionObject, child);
    if (!rec) return m_closestHitFraction;
    hitRec = rec;
    return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
  }
  const PhysicsSystem& system;
  bool triggers;
  const ColliderRec* hitRec = nullptr;
};

struct QueryOverlap final : btCollisionWorld::ContactResultCallback {
  QueryOverlap(const PhysicsSystem& s, const btCollisionObject* p, bool t) : system(s), probe(p), triggers(t) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    return o != probe && (triggers || o->hasContactResponse());
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                           const btCollisionObjectWrapper* w1, int, int index1) override {
    if (cp.getDistance() > 0.f) return 0;
    const bool probeFirst = w0->getCollisionObject() == probe;
    const btCollisionObject* o = probeFirst ? w1->getCollisionObject() : w0->getCollisionObject();
    const int child = o->getCollisionShape()->isCompound() ? (probeFirst ? index1 : index0) : -1;
    if (const ColliderRec* rec = system.Resolve(o, child))
      if (std::find(found.begin(), found.end(), rec->collider) == found.end()) found.push_back(rec->collider);
    return 0;
  }
  const PhysicsSystem& system;
  const btCollisionObject* probe;
  bool triggers;
  std::vector<Collider*> found;
};

}  // namespace

bool PhysicsSystem::Raycast(const Vector3& from, const Vector3& dir, float maxDistance, bool triggers, RaycastHit* hit) {
  Flush();
  const float len = glm::length(dir);
  if (len <= 0.f || !(maxDistance > 0.f)) return false;
  const Vector3 to = from + dir / len * std::min(maxDistance, 1e6f);
  QueryRay cb(*this, Bt(from), Bt(to), triggers);
  world_->rayTest(Bt(from), Bt(to), cb);
  if (!cb.hasHit() || !cb.hitRec) return false;
  if (hit) {
    hit->collider = cb.hitRec->collider;
    hit->point = Px(cb.m_hitPointWorld);
    hit->normal = glm::normalize(Px(cb.m_hitNormalWorld));
    hit->distance = glm::length(hit->point - from);
  }
  return true;
}

bool PhysicsSystem::SphereCast(const Vector3& from, float radius, const Vector3& dir, float maxDistance, bool triggers,
                               RaycastHit* hit) {
  Flush();
  const float len = glm::length(dir);
  if (len <= 0.f || !(maxDistance > 0.f) || !(radius > 0.f)) return false;
  const Vector3 unit = dir / len;
  const float reach = std::min(maxDistance, 1e6f);
  btSphereShape sphere(radius);
  const btTransform a(btQuaternion::getIdentity(), Bt(from)), b(btQuaternion::getIdentity(), Bt(from + unit * reach));
  QuerySweep cb(*this, a.getOrigin(), b.getOrigin(), triggers);
  world_->convexSweepTest(&sphere, a, b, cb);
  if (!cb.hasHit() || !cb.hitRec) return false;
  if (hit) {
    hit->collider = cb.hitRec->collider;
    hit->point = Px(cb.m_hitPointWorld);
    hit->normal = glm::normalize(Px(cb.m_hitNormalWorld));
    hit->distance = cb.m_closestHitFraction * reach;
  }
  return true;
}

std::vector<Collider*> PhysicsSystem::Overlap(btCollisionShape& shape, const btTransform& pose, bool triggers) {
  Flush();
  btCollisionObject probe;
  probe.setCollisionShape(&shape);
  probe.setWorldTransform(pose);
  QueryOverlap cb(*this, &probe, triggers);
  world_->contactTest(&probe, cb);
  return std::move(cb.found);
}

}  // namespace px::engine
