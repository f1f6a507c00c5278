// Pairs of colliders told to ignore each other, and the broad phase's filter.
#include "physics_parts.h"

namespace px::engine {

// ---------------------------------------------------------------------------------------------
// Ignoring pairs

void PhysicsSystem::SetIgnore(const Collider& a, const Collider& b, bool ignore) {
  if (&a == &b) return;
  const std::uint64_t x = a.InstanceId(), y = b.InstanceId();
  const IgnoreKey key{std::min(x, y), std::max(x, y)};
  const bool changed = ignore ? ignores_.insert(key).second : ignores_.erase(key) > 0;
  if (!changed) return;
  ++sceneryRevision_;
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

// Turns what Bullet reports into a collider record. Standalone objects carry the record in their
// user pointer. For a body, the child index selects from solids, which works because
// RebuildCompound adds the shapes in that same order; a body using one shape directly has no index
// and gives its first solid. The result is null for an empty body, an index out of range or an
// unknown tag.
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

// Both sides must accept each other: each group has to be in the other's mask before the costlier
// per-object check runs.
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
  // A kinematic body and the static scenery cannot move each other, and a contact with no dynamic
  // side is reported to no one: such a pair would only cost its contact tests (a computer-driven
  // car carried along its road, over the level's ground).
  const auto scenery = [](const btCollisionObject* o) {
    const btBroadphaseProxy* p = o->getBroadphaseHandle();
    return o->getUserIndex() == detail::kTagCollider && p && (p->m_collisionFilterGroup & detail::kGroupStatic);
  };
  if ((a->getUserIndex() == detail::kTagBody && ba->kinematic && scenery(b)) ||
      (b->getUserIndex() == detail::kTagBody && bb->kinematic && scenery(a)))
    return false;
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

}  // namespace px::engine
