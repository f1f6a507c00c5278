// Transform hierarchy with a cached local-to-world matrix, invalidated down the tree on change.
#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "px/engine/engine.h"
#include "px/engine/world.h"
#include "px/game_object.h"
#include "px/transform.h"

namespace px {

// Keeps each transform's local position, rotation and scale as the source, and derives world
// values from them on demand. Setters turn world input into the parent's space, store it locally
// and mark this transform and its descendants dirty. LocalToWorld later rebuilds the matrix,
// ancestors first, so a clean transform has only clean ancestors. Marking relies on that rule when
// it stops at a transform already dirty. World rotation and scale skip the matrix and are gathered
// by walking up the parents.
void Transform::MarkDirty() {
  if (dirty_) return;  // children of a dirty transform are dirty already
  dirty_ = true;
  inverseValid_ = false;
  for (Transform* c : children_) c->MarkDirty();
}

// The reference is to the cache itself, so its contents change when a later call rebuilds the
// matrix.
const Matrix4& Transform::LocalToWorld() const {
  if (dirty_) {
    // Translation, rotation and scale written straight in: the same matrix as multiplying the
    // three out, without two of the three products.
    Matrix4 local = glm::mat4_cast(localRotation_);
    local[0] *= localScale_.x;
    local[1] *= localScale_.y;
    local[2] *= localScale_.z;
    local[3] = Vector4(localPosition_, 1.f);
    // The recursive call cleans the ancestors before dirty_ is cleared here; a clean child under a
    // dirty parent would be missed by MarkDirty.
    world_ = parent_ ? parent_->LocalToWorld() * local : local;
    dirty_ = false;
  }
  return world_;
}

// Kept, as children placed in world space (drifting clouds, a map's icons) ask for their parent's
// every frame while the parent stays put.
Matrix4 Transform::WorldToLocal() const {
  if (dirty_ || !inverseValid_) {
    // LocalToWorld clears dirty_ on the way, so the next call returns the stored inverse until
    // MarkDirty drops inverseValid_.
    inverse_ = glm::inverse(LocalToWorld());
    inverseValid_ = true;
  }
  return inverse_;
}

Vector3 Transform::Position() const { return Vector3(LocalToWorld()[3]); }

void Transform::SetPosition(const Vector3& p) {
  // With w = 1 the parent's translation counts: under an unrotated parent at x = 10 with scale 2,
  // world x = 14 is stored as local x = 2.
  localPosition_ = parent_ ? Vector3(parent_->WorldToLocal() * Vector4(p, 1.f)) : p;
  dirty_ = false;
  MarkDirtyForce();
}

Quaternion Transform::Rotation() const {
  Quaternion q = localRotation_;
  for (const Transform* t = parent_; t; t = t->parent_) q = t->localRotation_ * q;
  return glm::normalize(q);
}

void Transform::SetRotation(const Quaternion& q) {
  // Solves parent * local = q for local. Normalizing keeps rounding errors from building up over
  // repeated turns.
  localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->Rotation()) * q) : glm::normalize(q);
  MarkDirtyForce();
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
  SetRotation(q);
  SetPosition(p);
}

// Multiplies the scales axis by axis up the chain and leaves rotations out, so under rotated,
// unevenly scaled parents it is not the full effect of the matrix.
Vector3 Transform::LossyScale() const {
  Vector3 s = localScale_;
  for (const Transform* t = parent_; t; t = t->parent_) s *= t->localScale_;
  return s;
}

void Transform::SetLocalPosition(const Vector3& p) {
  localPosition_ = p;
  MarkDirtyForce();
}
void Transform::SetLocalRotation(const Quaternion& q) {
  localRotation_ = glm::normalize(q);
  MarkDirtyForce();
}
void Transform::SetLocalScale(const Vector3& s) {
  localScale_ = s;
  MarkDirtyForce();
}

void Transform::MarkDirtyForce() {
  dirty_ = false;
  MarkDirty();
}

Vector3 Transform::Forward() const { return Rotation() * vec::Forward; }
Vector3 Transform::Right() const { return Rotation() * vec::Right; }
Vector3 Transform::Up() const { return Rotation() * vec::Up; }

void Transform::Translate(const Vector3& delta, Space space) {
  // Self turns the step by the world rotation only; the object's own scale does not stretch it.
  const Vector3 step = space == Space::Self ? Rotation() * delta : delta;
  // The step taken in the parent's space: the object's own matrix, about to change anyway, is not
  // made only to be undone (a drifting cloud moves every frame).
  localPosition_ += parent_ ? Vector3(parent_->WorldToLocal() * Vector4(step, 0.f)) : step;
  MarkDirtyForce();
}

void Transform::Rotate(const Vector3& eulerDeg, Space space) {
  const Quaternion e = quat::Euler(eulerDeg);
  // In Self space the turn is multiplied on the right, about the object's own axes; otherwise on
  // the left of the world rotation, about the world's axes.
  if (space == Space::Self)
    SetLocalRotation(localRotation_ * e);
  else
    SetRotation(e * Rotation());
}

void Transform::Rotate(const Vector3& axis, float angleDeg, Space space) {
  const Quaternion r = quat::AngleAxis(angleDeg, axis);
  if (space == Space::Self)
    SetLocalRotation(localRotation_ * r);
  else
    SetRotation(r * Rotation());
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float angleDeg) {
  const Quaternion r = quat::AngleAxis(angleDeg, axis);
  // Swings the offset from the point, then turns the object by the same amount: 180 degrees about
  // Y through the origin takes x = 2 to x = -2.
  SetPosition(point + r * (Position() - point));
  SetRotation(r * Rotation());
}

void Transform::LookAt(const Vector3& worldPoint, const Vector3& up) {
  const Vector3 d = worldPoint - Position();
  // A target at the object's own position gives no direction, so the rotation is left as it was.
  if (glm::length(d) < 1e-6f) return;
  SetRotation(quat::LookRotation(d, up));
}

Vector3 Transform::TransformPoint(const Vector3& local) const { return Vector3(LocalToWorld() * Vector4(local, 1.f)); }
Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
  return Vector3(WorldToLocal() * Vector4(world, 1.f));
}
// Directions use rotation alone, so their length is kept whatever the scale.
Vector3 Transform::TransformDirection(const Vector3& local) const { return Rotation() * local; }
Vector3 Transform::InverseTransformDirection(const Vector3& world) const {
  return glm::inverse(Rotation()) * world;
}

// Only unlinks: the cached matrix still includes the old parent, so the caller has to mark this
// transform dirty, as SetParent does.
void Transform::DetachFromParent() {
  if (!parent_) return;
  auto& siblings = parent_->children_;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  parent_ = nullptr;
}

void Transform::SetParent(Transform* parent, bool keepWorld) {
  if (parent == parent_) return;
  for (Transform* p = parent; p; p = p->parent_)
    if (p == this) return;  // would make a cycle
  // World values are read before the links change, as all three are worked out through parent_.
  const Vector3 worldPos = Position();
  const Quaternion worldRot = Rotation();
  const Vector3 worldScale = LossyScale();
  DetachFromParent();
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  if (keepWorld) {
    if (parent_) {
      const Vector3 ps = parent_->LossyScale();
      // World scale 3 under a parent of scale 2 becomes local 1.5; an axis the parent flattens to
      // 0 gets 0 instead of a division by zero.
      localScale_ = Vector3(ps.x != 0.f ? worldScale.x / ps.x : 0.f, ps.y != 0.f ? worldScale.y / ps.y : 0.f,
                            ps.z != 0.f ? worldScale.z / ps.z : 0.f);
    } else {
      localScale_ = worldScale;
    }
    MarkDirtyForce();
    SetRotation(worldRot);
    SetPosition(worldPos);
  } else {
    MarkDirtyForce();
  }
  // Called last, when links and local values are already in their final state.
  owner_->OnParentChanged();
}

Transform& Transform::Root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= ChildCount()) return nullptr;
  return children_[std::size_t(index)];
}

Transform* Transform::Find(std::string_view path) const {
  const auto slash = path.find('/');
  const std::string_view head = path.substr(0, slash);
  for (Transform* c : children_) {
    if (c->owner_->Name() == head) {
      if (slash == std::string_view::npos) return c;
      // A failed deeper search goes on to the next child of the same name, so "a/b" is found even
      // if only the second "a" has a "b".
      if (Transform* deeper = c->Find(path.substr(slash + 1))) return deeper;
    }
  }
  return nullptr;
}

// The walk starts at this transform, so it counts as a child of itself.
bool Transform::IsChildOf(const Transform& other) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &other) return true;
  return false;
}

int Transform::SiblingIndex() const {
  if (!parent_) return 0;
  const auto& s = parent_->children_;
  return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetAsLastSibling() {
  if (!parent_) return;
  auto& s = parent_->children_;
  if (s.back() == this) return;  // already there: nothing is reordered
  s.erase(std::remove(s.begin(), s.end(), this), s.end());
  s.push_back(this);
  if (engine::Engine::TryCurrent()) engine::CurrentWorld().NoteReorder();
}

}  // namespace px
