// One fixed step: the scene into Bullet, the step, poses back, contacts compared and delivered.
#include "physics_parts.h"

namespace px::engine {

// ---------------------------------------------------------------------------------------------
// The step

void PhysicsSystem::SyncBeforeStep() {
  for (auto& bp : bodies_) {
    BodyRec* b = bp.get();
    if (!b || !b->created) continue;
    ApplySettings(*b, false);
    btRigidBody& body = *b->body;
    const Matrix4& m = b->rb->transform().LocalToWorld();
    // The comparison is exact, bit for bit. WriteBack stores the matrix it produced in seen, so a
    // body's own simulated motion is not taken for a move by the game.
    if (!SameMatrix(m, b->seen)) {
      // Moved by the game: the body jumps there.
      b->seen = m;
      const btTransform t(Bt(MatrixRotation(m, ColumnScale(m))), Bt(Vector3(m[3])));
      body.setWorldTransform(t);
      // With both poses set, the jump gives a kinematic body no velocity.
      body.setInterpolationWorldTransform(t);
      if (!b->kinematic) body.activate(true);
    }
    if (b->movePending || b->rotatePending) {
      btTransform t = body.getWorldTransform();
      if (b->movePending) t.setOrigin(Bt(b->movePosition));
      if (b->rotatePending) t.setRotation(Bt(b->moveRotation));
      body.setWorldTransform(t);  // kinematic: Bullet derives the velocity that pushes others
      // A dynamic body jumps and keeps the velocity it had. For a kinematic one the second pose
      // stays behind, and the gap becomes its speed: 0.1 units in a step of 0.02 s gives 5 units
      // per second.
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
    // The parent can be the same while something higher up was hung elsewhere, perhaps under
    // another body; the root shows that. An object without a parent is its own root, so it skips
    // the second test.
    if (!key.SameShape(c->key) || t.Parent() != c->parentSeen || (c->parentSeen && &t.Root() != c->rootSeen)) {
      Place(*c);  // shape, trigger flag or place in the hierarchy changed
      continue;
    }
    if (c->solidPart()) {
      // A part on the body's own object shares its transform and cannot shift against it. Parts
      // further down can, and their child pose is updated in place, without a rebuild that would
      // drop the body's contacts.
      if (&c->collider->gameObject() != &c->body->rb->gameObject()) {
        const btTransform local = ChildPose(*c, *c->body);
        if (!NearlySamePose(local, c->childLocal)) {
          c->childLocal = local;
          c->body->compound->updateChildTransform(c->child, local, true);
        }
      }
      continue;
    }
    if (SameMatrix(m, c->seen)) continue;
    c->seen = m;
    // Triggers never stop a sweep, and a controller's moves are seen by the others' region test.
    if (!c->controller && !c->key.trigger) ++sceneryRevision_;
    c->object->setWorldTransform(StandalonePose(*c, m));
    c->object->setInterpolationWorldTransform(c->object->getWorldTransform());
    // Bullet's broadphase goes by the bounds, so they must follow the object to its new place.
    world_->updateSingleAabb(c->object.get());
  }
  // Place may have marked bodies for rebuilding, and that has to be done before Bullet steps.
  Flush();
}

void PhysicsSystem::WriteBack() {
  int active = 0;
  for (auto& bp : bodies_) {
    BodyRec* b = bp.get();
    // Kinematic bodies are moved by the game, not by Bullet, and sleeping ones have not moved, so
    // neither is written back.
    if (!b || !b->created || b->kinematic || !b->body->isActive()) continue;
    ++active;
    const btTransform& t = b->body->getWorldTransform();
    Transform& tr = b->rb->transform();
    tr.SetPositionAndRotation(Px(t.getOrigin()), Px(t.getRotation()));
    // Read back from the transform rather than computed from Bullet's pose, so that the bitwise
    // test in SyncBeforeStep finds the same matrix.
    b->seen = tr.LocalToWorld();
  }
  stats_.activeBodies = active;
}

void PhysicsSystem::OnFixedStep(float dt) {
  // A call made while a step is running is ignored. The flag is cleared before Deliver, so it does
  // not cover the callbacks.
  if (stepping_) return;
  stepping_ = true;
  Flush();
  SyncBeforeStep();
  // With 0 substeps allowed Bullet makes one step of exactly dt, with no time carried over and no
  // interpolation.
  world_->stepSimulation(dt, 0, dt);
  // Poses go back before contacts are delivered, so callbacks find the scene as it is after the
  // step.
  WriteBack();
  GatherContacts();
  stepping_ = false;
  Deliver();
}

void PhysicsSystem::GatherContacts() {
  triggers_.Begin();
  touching_.Begin();
  // Solid contacts count just when one side is a solid part of a dynamic body; scenery against a
  // kinematic body is not reported.
  const auto dynamicSide = [](const ColliderRec& r) { return r.body && r.body->Dynamic() && r.child >= 0; };
  const int n = dispatcher_->getNumManifolds();
  for (int i = 0; i < n; ++i) {
    const btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
    for (int j = 0; j < m->getNumContacts(); ++j) {
      const btManifoldPoint& pt = m->getContactPoint(j);
      ColliderRec* a = Resolve(m->getBody0(), pt.m_index0);
      ColliderRec* b = Resolve(m->getBody1(), pt.m_index1);
      if (!a || !b) continue;
      // Negative when the two overlap. A gap of 0.005 is a touch between solids, but a trigger
      // needs a real overlap.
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
  // Trigger events of all kinds lie before this index, beginning collisions from it on. Collisions
  // that last or end produce no event.
  const std::size_t firstCollision = events_.size();
  touching_.End(alive, [&](PairEvent e, const physics::PairEntry& p) {
    if (e == PairEvent::Enter) events_.push_back({e, false, p});
  });

  // Contact points of the collisions that begin, taken now: callbacks may change the world.
  for (std::size_t k = firstCollision; k < events_.size(); ++k) {
    Event& ev = events_[k];
    // All events share one list of samples; each owns the run that starts here, at most 4 long.
    ev.firstSample = int(samples_.size());
    for (int i = 0; i < n && samples_.size() - std::size_t(ev.firstSample) < 4; ++i) {
      const btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
      for (int j = 0; j < m->getNumContacts() && samples_.size() - std::size_t(ev.firstSample) < 4; ++j) {
        const btManifoldPoint& pt = m->getContactPoint(j);
        ColliderRec* a = Resolve(m->getBody0(), pt.m_index0);
        ColliderRec* b = Resolve(m->getBody1(), pt.m_index1);
        if (!a || !b || pt.getDistance() >= kTouchDistance) continue;
        // Bullet may hold the two sides in the other order than the pair does, so both are tried.
        const bool forward = a->serial == ev.pair.serialA && b->serial == ev.pair.serialB;
        const bool backward = b->serial == ev.pair.serialA && a->serial == ev.pair.serialB;
        if (!forward && !backward) continue;
        // Bullet's normal points from body 1 towards body 0.
        const Vector3 n0 = Px(pt.m_normalWorldOnB);
        // The normal is turned to point towards the pair's side A, whichever body that was for
        // Bullet. Deliver flips it again for side B.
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
  // Each controller contact is used in one step; the next must report it again for the pair to go
  // on touching.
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
    // If either side is gone the event is dropped, exits included.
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
      // The first side's callbacks may have removed either collider, so both are looked up again
      // before the second side hears of it.
      if (Live(ev.pair.serialA, ev.pair.slotA) && Live(ev.pair.serialB, ev.pair.slotB)) send(*b, ca);
      continue;
    }
    auto collision = [&](ColliderRec& self, ColliderRec& other, bool selfIsA) {
      Collision col;
      col.collider = other.collider;
      col.rigidbody = other.body ? other.body->rb : nullptr;
      // The other's velocity as seen from self, read after the step: if self rests and the other
      // moves at (3, 0, 0), this is (3, 0, 0). Scenery counts as resting.
      col.relativeVelocity = VelocityOf(other) - VelocityOf(self);
      for (int i = 0; i < ev.sampleCount; ++i) {
        const Sample& s = samples_[std::size_t(ev.firstSample + i)];
        // GatherContacts stops at 4 samples per event, so contacts needs room for 4; raising that
        // limit means enlarging both.
        ContactPoint& p = col.contacts[std::size_t(i)];
        p.point = s.point;
        // Each side thus gets a normal that points towards itself.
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

}  // namespace px::engine
