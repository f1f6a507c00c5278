// Physics for scene code: colliders, bodies, the character controller, contacts and queries.
// The engine steps it at the fixed step (0.02 s); Bullet does the work behind this header.
//
// Rules the game relies on:
//  - A contact needs a Rigidbody or a CharacterController on at least one side.
//  - Trigger enter on the first fixed step of an overlap, stay on every later step while it
//    lasts, exit on the first step after it ends. Switching a collider or its object off, or
//    destroying it, ends its overlaps silently (no exit). Collision enter on the first step two
//    solid colliders touch. Contacts go to every component of both objects, and to the body's
//    object when the collider sits on a child of it.
//  - Colliders belong to the nearest Rigidbody on their object or above it; the others are static
//    and follow their object when the game moves it (scale included).
//  - Scene settings (public fields) may be changed at run time; they take effect before the next
//    fixed step. Angles are in degrees, angular velocities in degrees per second.
#pragma once

#include <array>
#include <limits>
#include <cstdint>
#include <memory>
#include <vector>

#include "px/component.h"
#include "px/math.h"

namespace px {

class Rigidbody;
class CharacterController;
class GameObject;
class Transform;

namespace detail {
struct ColliderRec;
struct BodyRec;
}  // namespace detail
namespace engine {
class PhysicsSystem;
}

// What a trigger pairs with; combine with |. Scenery is the static solids (no body, no
// controller), Bodies the solid parts of bodies, Characters the character controllers and
// Triggers the other triggers (zones, and triggers riding on bodies).
enum class TriggerSees : std::uint8_t { Scenery = 1, Bodies = 2, Characters = 4, Triggers = 8, Everything = 15 };
constexpr TriggerSees operator|(TriggerSees a, TriggerSees b) { return TriggerSees(std::uint8_t(a) | std::uint8_t(b)); }
constexpr bool operator&(TriggerSees a, TriggerSees b) { return (std::uint8_t(a) & std::uint8_t(b)) != 0; }

// Base of every collider: solid ones block bodies and controllers, triggers report overlaps.
class Collider : public Component {
 public:
  ~Collider() override;

  bool isTrigger = false;
  // A trigger waiting only for what it judges (a loading ramp for the animal, a jump for the
  // horse) never pairs with the rest: those overlaps cost nothing and report nothing, on either
  // side. Solid colliders meet everything the contact rules allow.
  TriggerSees sees = TriggerSees::Everything;

  // The body this collider moves with (its own object's or the nearest above), or null.
  Rigidbody* attachedRigidbody() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  detail::ColliderRec* physicsRecord() const { return rec_; }  // engine bookkeeping

 private:
  friend class engine::PhysicsSystem;
  detail::ColliderRec* rec_ = nullptr;
};

class BoxCollider : public Collider {
 public:
  Vector3 center{0.f};  // in the object's local space
  Vector3 size{1.f};
};

class SphereCollider : public Collider {
 public:
  Vector3 center{0.f};
  float radius = 0.5f;
};

class CapsuleCollider : public Collider {
 public:
  Vector3 center{0.f};
  float radius = 0.5f;
  float height = 2.f;  // end to end, hemispheres included
  int direction = 1;   // axis of the capsule: 0 X, 1 Y, 2 Z
};

// Triangles for static ground and scenery; shared between colliders that use the same mesh.
struct CollisionMesh {
  std::vector<Vector3> vertices;
  std::vector<std::uint32_t> indices;  // three per triangle
};

// A static triangle mesh (ground, rocks, ramps). It never moves under physics; on an object with a
// body it still acts as a fixed piece of the scene.
class MeshCollider : public Collider {
 public:
  std::shared_ptr<const CollisionMesh> sharedMesh;
};

// Heights on a regular grid, for terrain: `columns` samples along X, `rows` along Z, row by row.
struct HeightField {
  int columns = 0;
  int rows = 0;
  float cellSize = 1.f;        // metres between samples
  std::vector<float> heights;  // columns * rows, metres; sample (0, 0) at the object's origin
};

class TerrainCollider : public Collider {
 public:
  std::shared_ptr<const HeightField> field;
};

// Freezes axes of a body's motion; combine with |.
enum class RigidbodyConstraints : std::uint32_t {
  None = 0,
  FreezePositionX = 1u << 1,
  FreezePositionY = 1u << 2,
  FreezePositionZ = 1u << 3,
  FreezeRotationX = 1u << 4,
  FreezeRotationY = 1u << 5,
  FreezeRotationZ = 1u << 6,
  FreezePosition = (1u << 1) | (1u << 2) | (1u << 3),
  FreezeRotation = (1u << 4) | (1u << 5) | (1u << 6),
  FreezeAll = FreezePosition | FreezeRotation,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
  return RigidbodyConstraints(std::uint32_t(a) | std::uint32_t(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
  return RigidbodyConstraints(std::uint32_t(a) & std::uint32_t(b));
}
constexpr bool Any(RigidbodyConstraints c) { return std::uint32_t(c) != 0; }

enum class ForceMode {
  Force,           // mass * distance / s², applied over the step
  Acceleration,    // distance / s², ignores mass
  Impulse,         // mass * distance / s, at once
  VelocityChange,  // distance / s, at once, ignores mass
};

// A physics body: moved by the simulation (dynamic) or only by the game (kinematic).
class Rigidbody : public Component {
 public:
  ~Rigidbody() override;

  // Scene settings
  float mass = 1.f;           // kg
  float drag = 0.f;           // linear damping, 1/s
  float angularDrag = 0.05f;  // angular damping, 1/s
  bool useGravity = true;
  bool isKinematic = false;   // kept in place; moved only by the game (transform or MovePosition)
  RigidbodyConstraints constraints = RigidbodyConstraints::None;

  // State of the simulated body; read and written at any time.
  Vector3 velocity() const;
  void SetVelocity(const Vector3& v);
  Vector3 angularVelocity() const;  // degrees per second about each world axis
  void SetAngularVelocity(const Vector3& degPerSecond);
  Vector3 position() const;
  Quaternion rotation() const;

  void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(const Vector3& force, const Vector3& worldPoint, ForceMode mode = ForceMode::Force);
  // Torque in N m; with Acceleration or VelocityChange, degrees per second (per second).
  void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
  // Kinematic bodies travel there during the next step, pushing what they meet; dynamic ones jump.
  void MovePosition(const Vector3& position);
  void MoveRotation(const Quaternion& rotation);
  bool IsSleeping() const;
  void WakeUp();
  void Sleep();

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  detail::BodyRec* physicsRecord() const { return rec_; }  // engine bookkeeping

 private:
  friend class engine::PhysicsSystem;
  detail::BodyRec* rec_ = nullptr;
  // Held until the body exists (a scene may set a velocity before the first step).
  Vector3 pendingVelocity_{0.f};
  Vector3 pendingAngular_{0.f};
};

enum class CollisionFlags : std::uint8_t { None = 0, Sides = 1, Above = 2, Below = 4 };
constexpr CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
  return CollisionFlags(std::uint8_t(a) | std::uint8_t(b));
}
constexpr CollisionFlags operator&(CollisionFlags a, CollisionFlags b) {
  return CollisionFlags(std::uint8_t(a) & std::uint8_t(b));
}
constexpr bool Any(CollisionFlags f) { return std::uint8_t(f) != 0; }

// An upright capsule moved only by Move(): it sweeps and slides against solid colliders, climbs
// steps up to stepOffset, walks slopes up to slopeLimit, and triggers triggers.
class CharacterController : public Collider {
 public:
  float height = 2.f;            // end to end
  float radius = 0.5f;
  Vector3 center{0.f};           // local offset of the capsule's middle
  float slopeLimit = 45.f;       // degrees
  float stepOffset = 0.3f;       // metres
  float skinWidth = 0.08f;       // gap kept to what it touches
  float minMoveDistance = 0.001f;
  // The heaviest loose body it shoves along by walking into it (kg); a heavier one stops it like
  // a wall. Unlimited unless set: an animal sets its own, so that it cannot push a truck away.
  float maxPushMass = std::numeric_limits<float>::infinity();

  // Moves by `motion` (world metres) at once. Calls OnControllerColliderHit on this object's
  // components for every collider touched during the move.
  CollisionFlags Move(const Vector3& motion);
  bool isGrounded() const { return Any(flags_ & CollisionFlags::Below); }
  CollisionFlags collisionFlags() const { return flags_; }
  Vector3 velocity() const { return velocity_; }  // of the last move

 private:
  friend class engine::PhysicsSystem;
  CollisionFlags flags_ = CollisionFlags::None;
  Vector3 velocity_{0.f};
};

struct ContactPoint {
  Vector3 point{0.f};
  Vector3 normal{0.f};  // away from the other collider, towards this one
  float separation = 0.f;
  Collider* thisCollider = nullptr;
  Collider* otherCollider = nullptr;
};

// A solid contact as seen by one side. Valid only during the callback.
struct Collision {
  Collider* collider = nullptr;    // the other collider
  Rigidbody* rigidbody = nullptr;  // the other's body, if any
  Vector3 relativeVelocity{0.f};   // other's velocity minus this side's
  int contactCount = 0;
  std::array<ContactPoint, 4> contacts{};

  GameObject& gameObject() const { return collider->gameObject(); }
  Transform& transform() const { return collider->transform(); }
  const ContactPoint& GetContact(int i) const { return contacts[std::size_t(i)]; }
};

// A collider that a character controller touched during Move.
struct ControllerColliderHit {
  CharacterController* controller = nullptr;
  Collider* collider = nullptr;
  Vector3 point{0.f};
  Vector3 normal{0.f};
  Vector3 moveDirection{0.f};
  float moveLength = 0.f;

  GameObject& gameObject() const { return collider->gameObject(); }
  Transform& transform() const { return collider->transform(); }
  Rigidbody* rigidbody() const { return collider->attachedRigidbody(); }
};

struct RaycastHit {
  Collider* collider = nullptr;
  Vector3 point{0.f};
  Vector3 normal{0.f};
  float distance = 0.f;

  Rigidbody* rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }
  Transform* transform() const;
};

enum class QueryTriggerInteraction { Ignore, Collide };

class Physics {
 public:
  static Vector3 gravity();
  static void SetGravity(const Vector3& g);

  // Closest solid hit along the ray within maxDistance.
  static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                      float maxDistance = 1e6f, QueryTriggerInteraction q = QueryTriggerInteraction::Ignore);
  static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = 1e6f,
                      QueryTriggerInteraction q = QueryTriggerInteraction::Ignore);
  // A sphere of `radius` swept from origin along direction; the closest hit. `ignoring` and
  // everything under it are passed through, at no cost (a follow camera's own target).
  static bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                         float maxDistance = 1e6f, QueryTriggerInteraction q = QueryTriggerInteraction::Ignore,
                         const GameObject* ignoring = nullptr);
  static std::vector<Collider*> OverlapSphere(const Vector3& center, float radius,
                                              QueryTriggerInteraction q = QueryTriggerInteraction::Collide);
  static std::vector<Collider*> OverlapBox(const Vector3& center, const Vector3& halfExtents,
                                           const Quaternion& orientation = Quaternion(1.f, 0.f, 0.f, 0.f),
                                           QueryTriggerInteraction q = QueryTriggerInteraction::Collide);
  // The solid ground straight down from `from` within `maxDistance`, as a raycast wheel meets it
  // (exact against boxes however large, such as a level's ground), passing by `own`'s body,
  // triggers and character controllers.
  static bool CastDown(const Vector3& from, float maxDistance, RaycastHit& hit, const Rigidbody* own = nullptr);
  // Whether a body or a character controller (not `ignoring` nor anything under it) has its
  // bounds in the box round `center`. Bounds only, so cheap enough to ask often: "does anything
  // that moves come near?"
  static bool AnyMoverIn(const Vector3& center, const Vector3& halfExtents, const GameObject* ignoring = nullptr);
  // The pair neither collides nor triggers until told otherwise; kept while both exist.
  static void IgnoreCollision(Collider& a, Collider& b, bool ignore = true);
  static bool GetIgnoreCollision(const Collider& a, const Collider& b);
};

}  // namespace px
