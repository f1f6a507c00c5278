// Placement of a game object: local position, rotation and scale under an optional parent.
// World values are derived through the parent chain and cached until something above changes.
#pragma once

#include <string_view>
#include <vector>

#include "px/math.h"

namespace px::engine {
class World;
}

namespace px {

class GameObject;

enum class Space { World, Self };

class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(&owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& gameObject() const { return *owner_; }

  // World placement
  Vector3 Position() const;
  void SetPosition(const Vector3& p);
  Quaternion Rotation() const;
  void SetRotation(const Quaternion& q);
  void SetPositionAndRotation(const Vector3& p, const Quaternion& q);
  Vector3 EulerAngles() const { return quat::ToEuler(Rotation()); }
  void SetEulerAngles(const Vector3& deg) { SetRotation(quat::Euler(deg)); }
  Vector3 LossyScale() const;

  // Local placement (relative to the parent)
  const Vector3& LocalPosition() const { return localPosition_; }
  void SetLocalPosition(const Vector3& p);
  const Quaternion& LocalRotation() const { return localRotation_; }
  void SetLocalRotation(const Quaternion& q);
  Vector3 LocalEulerAngles() const { return quat::ToEuler(localRotation_); }
  void SetLocalEulerAngles(const Vector3& deg) { SetLocalRotation(quat::Euler(deg)); }
  const Vector3& LocalScale() const { return localScale_; }
  void SetLocalScale(const Vector3& s);

  Vector3 Forward() const;
  Vector3 Right() const;
  Vector3 Up() const;
  void SetForward(const Vector3& f) { SetRotation(quat::LookRotation(f, vec::Up)); }

  // Movement
  void Translate(const Vector3& delta, Space space = Space::Self);
  void Rotate(const Vector3& eulerDeg, Space space = Space::Self);
  void Rotate(const Vector3& axis, float angleDeg, Space space = Space::Self);
  void RotateAround(const Vector3& point, const Vector3& axis, float angleDeg);
  void LookAt(const Vector3& worldPoint, const Vector3& up = vec::Up);
  void LookAt(const Transform& target, const Vector3& up = vec::Up) { LookAt(target.Position(), up); }

  // Space conversions
  Vector3 TransformPoint(const Vector3& local) const;
  Vector3 InverseTransformPoint(const Vector3& world) const;
  Vector3 TransformDirection(const Vector3& local) const;
  Vector3 InverseTransformDirection(const Vector3& world) const;
  const Matrix4& LocalToWorld() const;
  Matrix4 WorldToLocal() const;

  // Hierarchy
  Transform* Parent() const { return parent_; }
  // keepWorld: the object stays where it is in the world; otherwise its local values are kept.
  void SetParent(Transform* parent, bool keepWorld = true);
  Transform& Root();
  int ChildCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;
  const std::vector<Transform*>& Children() const { return children_; }
  Transform* Find(std::string_view childName) const;  // direct children; "a/b" walks down
  bool IsChildOf(const Transform& other) const;
  int SiblingIndex() const;
  void SetAsLastSibling();

 private:
  friend class GameObject;
  friend class engine::World;
  void MarkDirty();
  void MarkDirtyForce();
  void DetachFromParent();

  GameObject* owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vector3 localPosition_{0.f};
  Quaternion localRotation_{1.f, 0.f, 0.f, 0.f};
  Vector3 localScale_{1.f};
  mutable Matrix4 world_{1.f};
  mutable bool dirty_ = true;
  mutable Matrix4 inverse_{1.f};      // world-to-local, kept while world_ holds
  mutable bool inverseValid_ = false;  // false whenever dirty_ is true
};

}  // namespace px
