// The physics system: owns the Bullet world, mirrors the scene's colliders and bodies into it,
// steps it once per fixed step and hands the contacts back to the scene.
// Depends on Bullet, the engine's System hook and the scene objects of the platform API.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <unordered_set>
#include <vector>

#include "contact_pairs.h"
#include "controller_move.h"
#include "px/engine/engine.h"
#include "px/engine/physics.h"
#include "px/physics.h"

namespace px::engine {
class PhysicsSystem;
}

namespace px::detail {

enum class ShapeKind : std::uint8_t { Box, Sphere, Capsule, Mesh, Terrain, Controller };

// What a collider's Bullet shape was built from; a change rebuilds the shape.
struct ShapeKey {
  ShapeKind kind = ShapeKind::Box;
  bool trigger = false;
  TriggerSees sees = TriggerSees::Everything;  // a trigger's; solids see everything
  Vector3 center{0.f};
  Vector3 size{0.f};
  Vector3 scale{1.f};
  float radius = 0.f;
  float height = 0.f;
  int direction = 1;
  const void* data = nullptr;  // mesh or height field
  bool operator==(const ShapeKey&) const = default;
  // The same shape, but for rounding in the scale: a turning object's column lengths wobble in
  // their last bit, which must not rebuild its shape (and its body) every step.
  bool SameShape(const ShapeKey& o) const {
    ShapeKey rescaled = o;
    rescaled.scale = scale;
    if (!(*this == rescaled)) return false;
    const Vector3 d = glm::abs(scale - o.scale);
    const Vector3 tol = glm::max(glm::abs(scale), Vector3(1.f)) * 1e-5f;
    return d.x <= tol.x && d.y <= tol.y && d.z <= tol.z;
  }
};

struct BodyRec;

// Broadphase groups. A pair is looked at only when each side's group is in the other's mask.
enum : int {
  kGroupStatic = 1,
  kGroupStaticTrigger = 2,
  kGroupBody = 4,
  kGroupBodyTrigger = 8,
  kGroupController = 16,
};
enum : int { kTagCollider = 1, kTagBody = 2 };  // btCollisionObject user index

struct ColliderRec {
  Collider* collider = nullptr;
  CharacterController* controller = nullptr;
  ShapeKind kind = ShapeKind::Box;  // which collider class, found once
  std::uint32_t slot = 0;
  std::uint64_t serial = 0;  // new for every registration

  ShapeKey key;
  std::unique_ptr<btCollisionShape> shape;
  std::shared_ptr<const void> shapeData;  // keeps a shared mesh's Bullet data alive
  Vector3 shapeOffset{0.f};         // local offset of the shape's own origin (height fields)

  std::unique_ptr<btCollisionObject> object;  // own Bullet object unless a solid part of a body
  bool inWorld = false;
  int group = 0;
  BodyRec* body = nullptr;  // the body it moves with
  int child = -1;           // place among the body's solid parts
  btTransform childLocal = btTransform::getIdentity();
  Matrix4 seen{0.f};        // the transform's matrix when last synced
  const Transform* parentSeen = nullptr;  // parent and root when placed: a new one may bring
  const Transform* rootSeen = nullptr;    // another body
  bool queued = false;      // waiting for placement
  bool placed = false;
  bool solidPart() const { return body && child >= 0; }

  // A controller's last move when it ended where it started (standing still): asked the same
  // again with nothing changed near it, the answer is the same.
  struct RestingMove {
    bool valid = false;
    bool grounded = false;
    Vector3 start{0.f}, motion{0.f};
    Vector3 regionMin{0.f}, regionMax{0.f};  // what could change the answer lies in here
    std::uint64_t scenery = 0;               // the scenery's revision then
    int flags = 0;
    struct Hit {
      std::uint64_t serial;
      std::uint32_t slot;
      Vector3 point, normal;
    };
    std::vector<Hit> hits;
  } rest;
};

struct BodyRec {
  Rigidbody* rb = nullptr;
  std::uint32_t slot = 0;
  std::uint64_t serial = 0;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btRigidBody> body;
  std::vector<ColliderRec*> solids;    // compound children, in child order
  std::vector<ColliderRec*> triggers;  // trigger colliders moving with it
  bool shapeDirty = true;
  bool created = false;
  bool queued = false;
  // Settings as last applied to Bullet
  float mass = -1.f, drag = -1.f, angularDrag = -1.f;
  bool useGravity = true, kinematic = false;
  RigidbodyConstraints constraints = RigidbodyConstraints::None;
  Matrix4 seen{0.f};
  bool movePending = false, rotatePending = false;
  Vector3 movePosition{0.f};
  Quaternion moveRotation{1.f, 0.f, 0.f, 0.f};
  bool Dynamic() const { return body && !kinematic; }
};

}  // namespace px::detail

namespace px::engine {

class PhysicsSystem final : public System {
 public:
  explicit PhysicsSystem(Engine& engine);
  ~PhysicsSystem() override;

  // The system of the running engine; installs one when `install` and there is none.
  static PhysicsSystem* Get(bool install);

  void OnFixedStep(float dt) override;

  // Scene objects report in and out.
  void AddCollider(Collider& c);
  void RemoveCollider(Collider& c);
  void ForgetCollider(const Collider& c);  // destroyed: drop its ignore pairs
  void AddBody(Rigidbody& rb);
  void RemoveBody(Rigidbody& rb);
  // Placements and shapes owed since the last call; cheap when nothing changed.
  void Flush();

  CollisionFlags Move(CharacterController& cc, const Vector3& motion);

  bool Raycast(const Vector3& from, const Vector3& dir, float maxDistance, bool triggers, RaycastHit* hit);
  // `ignoring`: that object and everything under it are passed through.
  bool SphereCast(const Vector3& from, float radius, const Vector3& dir, float maxDistance, bool triggers,
                  RaycastHit* hit, const GameObject* ignoring = nullptr);
  std::vector<Collider*> Overlap(btCollisionShape& shape, const btTransform& pose, bool triggers);
  bool AnyMoverIn(const Vector3& min, const Vector3& max, const GameObject* ignoring);

  void SetIgnore(const Collider& a, const Collider& b, bool ignore);
  bool Ignored(const Collider& a, const Collider& b) const;

  Vector3 Gravity() const { return gravity_; }
  void SetGravity(const Vector3& g);
  PhysicsStats Stats() const { return stats_; }
  std::uint64_t SceneryRevision() const { return sceneryRevision_; }  // moves with every change of the static colliders
  btDiscreteDynamicsWorld& world() { return *world_; }

  // Resolving Bullet's side of a contact to a scene collider.
  detail::ColliderRec* Resolve(const btCollisionObject* object, int child) const;
  bool PairAllowed(const btCollisionObject* a, const btCollisionObject* b) const;

 private:
  struct Filter : btOverlapFilterCallback {
    const PhysicsSystem* system = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
  };
  struct IgnoreKey {
    std::uint64_t a, b;
    bool operator==(const IgnoreKey&) const = default;
  };
  struct IgnoreHash {
    std::size_t operator()(const IgnoreKey& k) const { return std::hash<std::uint64_t>{}(k.a * 0x9E3779B97F4A7C15ull ^ k.b); }
  };
  struct ControllerContact {
    std::uint64_t controllerSerial, otherSerial;
    std::uint32_t controllerSlot, otherSlot;
    Vector3 point, normal;  // normal towards the controller
  };
  struct Event {
    physics::PairEvent kind;
    bool trigger;
    physics::PairEntry pair;
    int firstSample = 0, sampleCount = 0;  // collision enter: its contact points in samples_
  };
  struct Sample {
    std::uint64_t serialA;
    Vector3 point, normal;  // normal towards the side whose serial is serialA
    float separation;
  };

  detail::ColliderRec* Live(std::uint64_t serial, std::uint32_t slot) const;
  detail::BodyRec* FindBody(const Collider& c) const;
  void Place(detail::ColliderRec& rec);
  void Detach(detail::ColliderRec& rec);
  bool BuildShape(detail::ColliderRec& rec, const detail::ShapeKey& key);
  detail::ShapeKey KeyOf(const detail::ColliderRec& rec, const Matrix4& m) const;
  btTransform StandalonePose(const detail::ColliderRec& rec, const Matrix4& m) const;
  btTransform ChildPose(const detail::ColliderRec& rec, const detail::BodyRec& body) const;
  void CreateBody(detail::BodyRec& b);
  void RebuildCompound(detail::BodyRec& b);
  void ApplySettings(detail::BodyRec& b, bool force);
  void UpdateMass(detail::BodyRec& b);
  void AddToWorld(detail::ColliderRec& rec);
  void RemoveFromWorld(detail::ColliderRec& rec);
  void ReAdd(btCollisionObject* object);
  void SyncBeforeStep();
  void WriteBack();
  void GatherContacts();
  void Deliver();
  void Queue(detail::ColliderRec& rec);

  Engine& engine_;
  std::unique_ptr<btDefaultCollisionConfiguration> config_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btDbvtBroadphase> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> world_;
  Filter filter_;
  Vector3 gravity_{0.f, -9.81f, 0.f};

  std::vector<std::unique_ptr<detail::ColliderRec>> colliders_;
  std::vector<std::uint32_t> freeColliders_;
  std::vector<std::unique_ptr<detail::BodyRec>> bodies_;
  std::vector<std::uint32_t> freeBodies_;
  std::vector<detail::ColliderRec*> queuedColliders_;
  std::vector<detail::BodyRec*> queuedBodies_;
  std::vector<std::unique_ptr<btCollisionShape>> retired_;  // replaced shapes, freed after the flush
  bool bodiesDirty_ = false;
  std::uint64_t nextSerial_ = 1;
  // Moves with every change to the colliders that are not bodies nor controllers (placed, moved,
  // added, taken out, pairs ignored): a resting controller's last answer holds while it stands.
  std::uint64_t sceneryRevision_ = 0;
  // The last sphere cast and its answer, while they hold (see SphereCast).
  struct SweepMemo {
    bool valid = false;
    Vector3 from{0.f}, dir{0.f};
    float radius = 0.f, maxDistance = 0.f;
    const GameObject* ignoring = nullptr;
    std::uint64_t scenery = 0;
    bool hit = false;
    RaycastHit result;
  } lastSweep_;
  bool MoverNear(const detail::ColliderRec& self, const Vector3& min, const Vector3& max) const;

  std::unordered_set<IgnoreKey, IgnoreHash> ignores_;

  physics::PairTracker triggers_, touching_;
  std::vector<ControllerContact> controllerContacts_;
  std::vector<Event> events_;
  std::vector<Sample> samples_;
  PhysicsStats stats_;
  bool stepping_ = false;
};

}  // namespace px::engine
