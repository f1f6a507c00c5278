// Shapes built from colliders (shared per mesh), and placing colliders and bodies in Bullet.
#include "physics_parts.h"

namespace px::engine {

// ---------------------------------------------------------------------------------------------
// Shapes and placement

ShapeKey PhysicsSystem::KeyOf(const ColliderRec& rec, const Matrix4& m) const {
  // The key gathers what the shape is built from, plus the trigger settings. Place makes one to
  // decide whether to build, and SyncBeforeStep makes a fresh one for each placed collider every
  // step and compares it with the kept one, so game code can change a size or a flag directly
  // without telling the physics.
  ShapeKey k;
  const Collider& c = *rec.collider;
  k.kind = rec.kind;
  // A controller counts as solid here whatever its isTrigger says. A solid gets a constant for
  // sees, so changing that setting on it leaves the key as it was.
  k.trigger = c.isTrigger && !rec.controller;
  k.sees = k.trigger ? c.sees : TriggerSees::Everything;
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
      // BuildShape uses this as an index into the scale, so a direction of 5 becomes 2 (Z) and -1
      // becomes 0 (X).
      k.direction = std::clamp(cap.direction, 0, 2);
      break;
    }
    // The key holds just the address and owns nothing: another mesh gives another key, while edits
    // inside the same mesh do not show.
    case ShapeKind::Mesh: k.data = static_cast<const MeshCollider&>(c).sharedMesh.get(); break;
    case ShapeKind::Terrain: k.data = static_cast<const TerrainCollider&>(c).field.get(); break;
  }
  return k;
}

// Makes the Bullet shape for a key and stores both in the record. On false, the record's shape and
// key are not replaced; Place then leaves the collider out of the world.
bool PhysicsSystem::BuildShape(ColliderRec& rec, const ShapeKey& k) {
  const Vector3 s = glm::abs(k.scale);
  rec.shapeOffset = Vector3(0.f);
  rec.shapeData.reset();
  std::unique_ptr<btCollisionShape> shape;
  switch (k.kind) {
    case ShapeKind::Box: {
      // Bullet takes half extents: a size of 2 at scale 3 gives 2 * 3 * 0.5 = 3. The floor gives a
      // flat box, say of size (2, 0, 1), a half height of 0.0001 instead of none.
      const Vector3 half = glm::max(glm::abs(k.size) * s * 0.5f, Vector3(1e-4f));
      auto box = std::make_unique<btBoxShape>(Bt(half));
      // The margin lies inside the box, so it has to stay smaller than the thinnest side: a half
      // extent of 0.5 keeps 0.04, one of 0.05 gets 0.025.
      box->setMargin(std::min(0.04f, 0.5f * std::min({half.x, half.y, half.z})));
      shape = std::move(box);
      break;
    }
    case ShapeKind::Sphere:
      // A Bullet sphere cannot be stretched, so the largest scale wins: radius 0.5 under scale (1,
      // 2, 1) becomes 1.
      shape = std::make_unique<btSphereShape>(std::max(1e-4f, std::abs(k.radius) * std::max({s.x, s.y, s.z})));
      break;
    case ShapeKind::Capsule:
    case ShapeKind::Controller: {
      // A controller's capsule stands along Y; a capsule collider picks its own axis. Length
      // scales with that axis, and the radius with the larger of the other two.
      const int axis = k.kind == ShapeKind::Controller ? 1 : k.direction;
      const float along = s[axis];
      const float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
      const float r = std::max(1e-4f, std::abs(k.radius) * across);
      // The collider's height includes the round ends, Bullet's does not: height 2 with radius 0.5
      // leaves a middle of 1. A height below twice the radius gives 0, which is a sphere.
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
      // Bullet reads vertices through these indices without checking them, so one bad index
      // rejects the whole mesh before the tree is built.
      for (std::uint32_t i : mesh->indices)
        if (i >= mesh->vertices.size()) {
          Log::Error("{}: mesh collider with a vertex index out of range is left out of physics",
                     rec.collider->DebugName());
          return false;
        }
      // One Bullet mesh per shared mesh; colliders using it only add their scale.
      static std::vector<std::weak_ptr<MeshData>> cache;
      // The search runs through the whole cache even after a match, because the same walk drops
      // entries whose last user has gone.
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
        // The indices are copied because Bullet is told they are ints; the vertices are read in
        // place. Both must outlive the array and the tree, so MeshData holds the copy and a share
        // of the mesh itself.
        data = std::make_shared<MeshData>();
        data->mesh = mesh;
        data->indices.assign(mesh->indices.begin(), mesh->indices.end());
        btIndexedMesh im;
        // Whole triangles count: 7 indices make 2 triangles and the last index is ignored.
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
      // The scaled shape points at the shared tree without owning it. The cache's pointers are
      // weak, so shapeData is the record's own hold on the tree. The floor on the scale matters
      // because Bullet divides by it.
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
      // Bullet needs the height range for the field's bounds and centre. Just the first columns *
      // rows samples count; extra ones at the end are ignored.
      const auto [lo, hi] = std::minmax_element(f->heights.begin(), f->heights.begin() + f->columns * f->rows);
      auto hf = std::make_unique<btHeightfieldTerrainShape>(f->columns, f->rows, f->heights.data(), 1.f, *lo, *hi, 1,
                                                            PHY_FLOAT, false);
      // Bullet's grid has a spacing of 1, so the cell size goes into the horizontal scale. The
      // heights are already in scene units and take the object's scale alone.
      hf->setLocalScaling(btVector3(f->cellSize * s.x, s.y, f->cellSize * s.z));
      // Bullet centres the field on its box; the scene puts sample (0, 0) at the object.
      rec.shapeOffset = {0.5f * float(f->columns - 1) * f->cellSize, 0.5f * (*lo + *hi),
                         0.5f * float(f->rows - 1) * f->cellSize};
      // Bullet keeps a pointer to the heights rather than a copy, so the record holds the field
      // while the shape uses it.
      rec.shapeData = f;
      shape = std::move(hf);
      break;
    }
  }
  // The old shape may still sit in a body until its rebuild: it goes at the end of the flush.
  if (rec.shape) retired_.push_back(std::move(rec.shape));
  rec.shape = std::move(shape);
  rec.key = k;
  ++stats_.shapeBuilds;
  return true;
}

// The world pose of a collider that has its own collision object. A controller's center goes
// through the full matrix but its rotation is dropped, so its capsule stays upright however the
// object is turned.
btTransform PhysicsSystem::StandalonePose(const ColliderRec& rec, const Matrix4& m) const {
  const Vector3 pos(m[3]);
  if (rec.controller) return btTransform(btQuaternion::getIdentity(), Bt(Vector3(m * Vector4(rec.key.center, 1.f))));
  const Vector3 scale = ColumnScale(m);
  const Quaternion rot = MatrixRotation(m, scale);
  // The offset is in unscaled units until here. A terrain of 5 columns with cell size 2 has a
  // shapeOffset x of 0.5 * 4 * 2 = 4; at scale 3 the shape's centre lies 12 from the object along
  // its own X.
  const Vector3 offset = rot * ((rec.key.center + rec.shapeOffset) * scale);
  return btTransform(Bt(rot), Bt(pos + offset));
}

// A part's pose as seen from its body, in world units: the body's rotation is undone but its scale
// is not. With an unturned body at (10, 0, 0), a part at (12, 1, 0) gets (2, 1, 0). shapeOffset is
// left out because it is nonzero just for terrain, which Place keeps out of bodies.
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
  // The group's mask is narrowed by what a trigger wants to see. A scenery trigger that sees
  // bodies alone goes from body, body trigger and controller down to kGroupBody.
  const int mask = MaskOf(rec.group) & SeenGroups(rec.key.sees);
  world_->addCollisionObject(rec.object.get(), rec.group, mask);
  rec.inWorld = true;
  // The new revision makes SphereCast's remembered answer stale.
  ++sceneryRevision_;
}

void PhysicsSystem::RemoveFromWorld(ColliderRec& rec) {
  if (!rec.inWorld) return;
  world_->removeCollisionObject(rec.object.get());
  rec.inWorld = false;
  ++sceneryRevision_;
}

// Undoes Place, whichever way the collider was placed: a child number of 0 or more marks a solid
// part of a body, while a trigger on a body has -1. Calling it on a collider that was not placed
// does no harm beyond resetting the fields.
void PhysicsSystem::Detach(ColliderRec& rec) {
  RemoveFromWorld(rec);
  if (BodyRec* b = rec.body) {
    if (rec.child >= 0) {
      std::erase(b->solids, &rec);
      // The compound still holds this part's shape; Flush rebuilds it from the solids that remain.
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

// Puts a collider into Bullet from scratch, as part of a body's compound or as an object of its
// own. It detaches first, so it serves for the first placing and for every later change.
void PhysicsSystem::Place(ColliderRec& rec) {
  ++sceneryRevision_;
  Detach(rec);
  const Matrix4& m = rec.collider->transform().LocalToWorld();
  const ShapeKey key = KeyOf(rec, m);
  // When the build fails, placed stays false. SyncBeforeStep then passes over the collider, so the
  // error is not logged again every step.
  if (!rec.shape || !key.SameShape(rec.key))
    if (!BuildShape(rec, key)) return;
  rec.seen = m;
  rec.parentSeen = rec.collider->transform().Parent();
  rec.rootSeen = &rec.collider->transform().Root();
  // Bullet's triangle meshes and height fields are meant for scenery that does not move, so these
  // two are not joined to a body even when one is above them.
  const bool fixedShape = key.kind == ShapeKind::Mesh || key.kind == ShapeKind::Terrain;
  BodyRec* body = rec.controller || fixedShape ? nullptr : FindBody(*rec.collider);
  rec.placed = true;
  if (body && !key.trigger) {
    rec.body = body;
    // A provisional number, which RebuildCompound assigns again from the order of solids.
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
  // The object is kept from one placing to the next and may have had another role, so the role
  // flags are cleared before the new ones are set.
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
    // Bullet skips a pair when both sides are inactive. A trigger kept active still gets contacts
    // with a sleeping body, while sleeping scenery costs nothing against one.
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
  // The mass and inertia of 1 are placeholders: ApplySettings, forced below, puts in the real
  // ones.
  btRigidBody::btRigidBodyConstructionInfo info(1.f, nullptr, b.compound.get(), btVector3(1, 1, 1));
  b.body = std::make_unique<btRigidBody>(info);
  b.body->setUserIndex(detail::kTagBody);
  b.body->setUserPointer(&b);
  b.body->setWorldTransform(btTransform(Bt(MatrixRotation(m, ColumnScale(m))), Bt(Vector3(m[3]))));
  // Bullet works out a kinematic body's velocity from the distance between these two poses. Left
  // at the origin, the second would give a new body a huge speed in its first step.
  b.body->setInterpolationWorldTransform(b.body->getWorldTransform());
  b.seen = m;
  b.created = true;
  ApplySettings(b, true);
  // Velocities the game set before the body existed. They come after ApplySettings, which zeroes
  // the velocity of a kinematic body. Angular velocity is in degrees on the game's side and
  // radians on Bullet's.
  b.body->setLinearVelocity(Bt(b.rb->pendingVelocity_));
  b.body->setAngularVelocity(Bt(b.rb->pendingAngular_ * mathf::Deg2Rad));
  b.rb->pendingVelocity_ = b.rb->pendingAngular_ = Vector3(0.f);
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
    // To Bullet a mass of 0 means immovable, so a dynamic body gets at least 0.0001. Without
    // solids its inertia stays 0, which Bullet takes as a body that cannot be turned.
    const float mass = std::max(b.rb->mass, 1e-4f);
    btVector3 inertia(0, 0, 0);
    if (!b.solids.empty()) body.getCollisionShape()->calculateLocalInertia(mass, inertia);
    body.setMassProps(mass, inertia);
  }
  body.updateInertiaTensor();
}

void PhysicsSystem::RebuildCompound(BodyRec& b) {
  btCompoundShape& cs = *b.compound;
  // The body is out of the world while its parts change, so pairs and contacts that refer to the
  // old child numbers go with it.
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
  // Must follow setCollisionShape, as the inertia is computed from the shape the body has at that
  // moment.
  UpdateMass(b);
  world_->addRigidBody(b.body.get(), detail::kGroupBody, MaskOf(detail::kGroupBody));
  b.shapeDirty = false;
  ++stats_.bodyRebuilds;
}

// Compares the component with the values last given to Bullet and passes on what differs. A change
// of mass or of the kinematic flag sets force, so everything below it is applied again too.
void PhysicsSystem::ApplySettings(BodyRec& b, bool force) {
  Rigidbody& rb = *b.rb;
  btRigidBody& body = *b.body;
  const bool kinematicChanged = force || rb.isKinematic != b.kinematic;
  if (kinematicChanged || rb.mass != b.mass) {
    const bool wasIn = body.isInWorld();
    // Bullet sorts bodies by their static flag as they are added, so a switch between kinematic
    // and dynamic takes the body out and adds it again below. A new mass alone does not need that.
    if (wasIn && kinematicChanged) world_->removeRigidBody(&body);
    const bool released = b.kinematic && !rb.isKinematic;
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
      // What the game gave it in the step it was let go (a kinematic body keeps no velocity).
      if (released) {
        body.setLinearVelocity(Bt(rb.pendingVelocity_));
        body.setAngularVelocity(Bt(rb.pendingAngular_ * mathf::Deg2Rad));
        rb.pendingVelocity_ = rb.pendingAngular_ = Vector3(0.f);
      }
    }
    // Comes before UpdateMass: setMassProps switches the static flag in these same flags, and the
    // copy read earlier would overwrite it.
    body.setCollisionFlags(flags);
    UpdateMass(b);
    if (wasIn && kinematicChanged) world_->addRigidBody(&body, detail::kGroupBody, MaskOf(detail::kGroupBody));
    force = true;
  }
  if (force || rb.useGravity != b.useGravity) {
    b.useGravity = rb.useGravity;
    // Without this flag Bullet writes the world's gravity into the body each time it is added,
    // which RebuildCompound does often.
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
    // A factor of 0 locks an axis: FreezePositionY gives (1, 0, 1).
    auto freeAxis = [&](RigidbodyConstraints c) { return Any(b.constraints & c) ? 0.f : 1.f; };
    const btVector3 lin(freeAxis(RigidbodyConstraints::FreezePositionX), freeAxis(RigidbodyConstraints::FreezePositionY),
                        freeAxis(RigidbodyConstraints::FreezePositionZ));
    const btVector3 ang(freeAxis(RigidbodyConstraints::FreezeRotationX), freeAxis(RigidbodyConstraints::FreezeRotationY),
                        freeAxis(RigidbodyConstraints::FreezeRotationZ));
    body.setLinearFactor(lin);
    body.setAngularFactor(ang);
    // The factors act on forces and impulses still to come; speed the body already has along a
    // locked axis must be taken away here.
    body.setLinearVelocity(body.getLinearVelocity() * lin);
    body.setAngularVelocity(body.getAngularVelocity() * ang);
  }
}

// Takes an object out and puts it back with the same filters, so that Bullet forgets its pairs and
// finds them anew. The filters are read first because removal destroys the handle that holds them.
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

// Brings Bullet up to date with the queued changes. The queries and the step call it first, so
// they see colliders switched on a moment ago.
void PhysicsSystem::Flush() {
  if (queuedBodies_.empty() && queuedColliders_.empty() && !bodiesDirty_) {
    // SyncBeforeStep calls Place directly, so old shapes can be waiting here although nothing is
    // queued.
    retired_.clear();
    return;
  }
  // CreateBody queues the colliders below its body, so the loop runs until both queues stay empty.
  // Each pass works on a list it has moved out, which leaves the queues free to grow meanwhile.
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
  // Rebuilding waits until all colliders are placed: a body that gains ten parts in one flush is
  // rebuilt once.
  if (bodiesDirty_) {
    bodiesDirty_ = false;
    for (auto& b : bodies_)
      if (b && b->created && b->shapeDirty) RebuildCompound(*b);
  }
  retired_.clear();
}

}  // namespace px::engine
