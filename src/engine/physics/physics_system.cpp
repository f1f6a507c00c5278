// Mirroring the scene into Bullet and back, one fixed step at a time:
//  1. placements owed (colliders and bodies switched on, shapes changed);
//  2. what the game moved or re-set since the last step goes into Bullet;
//  3. Bullet advances exactly one step of dt;
//  4. dynamic bodies that moved write their pose back to their transforms;
//  5. trigger and collision pairs are compared with the last step and delivered.
//
// This file: the system's life and the registration of colliders and bodies; the other steps
// live in physics_shapes, physics_pairs, physics_step, physics_controller and physics_queries.
#include "physics_parts.h"

namespace px::engine {

namespace {
PhysicsSystem* g_current = nullptr;
Engine* g_currentEngine = nullptr;

// A slot of `table` for a new record: one freed earlier, else a new one at the end.
template <class Table>
std::uint32_t TakeSlot(Table& table, std::vector<std::uint32_t>& freed) {
  if (!freed.empty()) {
    const std::uint32_t slot = freed.back();
    freed.pop_back();
    return slot;
  }
  table.emplace_back();
  return std::uint32_t(table.size() - 1);
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// Life

namespace {
// Bullet boxes every active object again at each step. Colliders of their own (triggers and
// character controllers, kinematic and never asleep) are boxed by the sync whenever they move or
// change shape, so only the bodies are left for here.
class SteppedWorld final : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
  void updateAabbs() override {
    BT_PROFILE("updateAabbs");
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
      btCollisionObject* o = m_collisionObjects[i];
      if (o->getUserIndex() != detail::kTagCollider && o->isActive()) updateSingleAabb(o);
    }
  }
};
}  // namespace

// Contact manifolds and pair algorithms kept ready: the busiest level has under 30 pairs touching.
constexpr int kManifoldPool = 256;

PhysicsSystem::PhysicsSystem(Engine& engine) : engine_(engine) {
  // Bullet's default pools hold 4,096 of each, about 4 MB written through at start (a thousand
  // page faults); past a pool's end Bullet takes from the heap, so a busier scene only costs an
  // allocation.
  btDefaultCollisionConstructionInfo pools;
  pools.m_defaultMaxPersistentManifoldPoolSize = kManifoldPool;
  pools.m_defaultMaxCollisionAlgorithmPoolSize = kManifoldPool;
  config_ = std::make_unique<btDefaultCollisionConfiguration>(pools);
  dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
  broadphase_ = std::make_unique<btDbvtBroadphase>();
  solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
  world_ = std::make_unique<SteppedWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(), config_.get());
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
  const std::uint32_t slot = TakeSlot(colliders_, freeColliders_);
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
  const std::uint32_t slot = TakeSlot(bodies_, freeBodies_);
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

}  // namespace px::engine
