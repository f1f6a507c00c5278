// Game objects: name, tag, active flag, transform and components. Owned by the engine's world;
// scene code keeps Ref<GameObject> handles, never raw pointers across frames.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "px/component.h"
#include "px/transform.h"

namespace px::engine {
class World;
}

namespace px {

namespace detail {
struct ComponentTraits {
  bool update = false;
  bool fixedUpdate = false;
  bool lateUpdate = false;
  const BindTable* table = nullptr;
};

template <class T>
const BindTable* TableOf() {
  static const BindTable table = [] {
    BindTable t;
    if constexpr (requires(BindTable& b) { T::Bind(b); }) T::Bind(t);
    return t;
  }();
  return &table;
}

template <class T>
const ComponentTraits& TraitsOf() {
  static const ComponentTraits traits{
      !std::is_same_v<decltype(&T::Update), void (Component::*)()>,
      !std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>,
      !std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>,
      TableOf<T>(),
  };
  return traits;
}
}  // namespace detail

class GameObject final : public Object {
 public:
  // Makes an object in the running scene (or in the template being instantiated).
  static GameObject* Create(std::string name, Transform* parent = nullptr);
  ~GameObject() override;

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& Tag() const { return tag_; }
  void SetTag(std::string tag);
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  int Layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer; }

  bool ActiveSelf() const { return activeSelf_; }
  bool ActiveInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  template <class T, class... A>
  T* AddComponent(A&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto owned = std::make_unique<T>(std::forward<A>(args)...);
    T* raw = owned.get();
    Attach(std::move(owned), detail::TraitsOf<T>());
    return raw;
  }
  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->BeingDestroyed()) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->BeingDestroyed()) out.push_back(t);
    return out;
  }
  // Depth first, this object included; inactive objects only when asked.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* child : transform_.Children())
      if (T* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  // This object, then its ancestors.
  template <class T>
  T* GetComponentInParent() const {
    for (const Transform* t = &transform_; t; t = t->Parent())
      if (T* c = t->gameObject().GetComponent<T>()) return c;
    return nullptr;
  }

  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

  // Active objects only, like a player looking at the scene.
  static GameObject* Find(std::string_view name);
  static GameObject* FindWithTag(std::string_view tag);
  static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

  // Engine bookkeeping
  bool KeptAcrossScenes() const { return keep_; }
  std::uint32_t CreationOrder() const { return creationOrder_; }
  bool DestroyRequested() const { return destroyRequested_; }

 private:
  friend class engine::World;
  friend class Transform;
  friend struct GameObjectAccess;
  void OnParentChanged();
  explicit GameObject(std::string name);
  void Attach(std::unique_ptr<Component> c, const detail::ComponentTraits& traits);
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->BeingDestroyed()) out.push_back(t);
    for (Transform* child : transform_.Children())
      child->gameObject().CollectInChildren<T>(out, includeInactive);
  }

  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;  // becomes true once the world has placed the object
  bool keep_ = false;
  bool destroyRequested_ = false;
  bool awakePending_ = true;  // created but never yet active: creation steps still owed
  bool deferred_ = false;     // made by a builder that has not finished yet
  std::uint32_t creationOrder_ = 0;
  std::size_t worldIndex_ = 0;
  Transform transform_{*this};
  std::vector<std::unique_ptr<Component>> components_;
};

template <class T> T* Component::GetComponent() const { return owner_->GetComponent<T>(); }
template <class T> T* Component::GetComponentInChildren(bool inc) const { return owner_->GetComponentInChildren<T>(inc); }
template <class T> T* Component::GetComponentInParent() const { return owner_->GetComponentInParent<T>(); }

// A template of objects made at run time: a builder that creates an object graph and returns
// its root. Instantiated objects get their creation and enable steps at once.
class Prefab {
 public:
  Prefab() = default;
  explicit Prefab(std::function<GameObject*()> build) : build_(std::move(build)) {}
  explicit operator bool() const { return static_cast<bool>(build_); }
  GameObject* Build() const { return build_ ? build_() : nullptr; }

 private:
  std::function<GameObject*()> build_;
};

GameObject* Instantiate(const Prefab& prefab, Transform* parent = nullptr);
GameObject* Instantiate(const Prefab& prefab, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);

// Destroys at the end of the frame (or after `delaySeconds` of scaled time).
void Destroy(GameObject* object, float delaySeconds = 0.f);
void Destroy(Component* component);
// Keeps a root object (and everything under it) when another scene loads.
void DontDestroyOnLoad(GameObject* root);

namespace detail {
void ForEachObject(const std::function<void(GameObject&)>& fn);

// Every component of one type in the world, object by object in the order a scan visits them,
// gathered once and then kept up to date by the world as components come and go: finding
// objects by type every frame then costs a walk of that list, not of the whole scene.
struct TypedComponent {
  GameObject* object;
  Component* component;
  void* typed;  // the component as the type asked for
};
// The component as the type asked for, or null when it is not one.
using MatchTyped = void* (*)(Component&);
std::size_t NewTypeSlot();
const std::vector<TypedComponent>& ComponentsOfType(std::size_t slot, MatchTyped match);

template <class T>
std::size_t TypeSlotOf() {
  static const std::size_t slot = NewTypeSlot();
  return slot;
}
template <class T>
void* MatchOfType(Component& c) {
  return dynamic_cast<T*>(&c);
}
template <class T>
const std::vector<TypedComponent>& AllOfType() {
  return ComponentsOfType(TypeSlotOf<T>(), &MatchOfType<T>);
}
}  // namespace detail

namespace detail {
// What the world's finders see: an object not going, active unless asked, and a component not
// being destroyed (the rule GetComponent(s) keep too).
inline bool Findable(const TypedComponent& e, bool includeInactive) {
  return !e.object->DestroyRequested() && (includeInactive || e.object->ActiveInHierarchy()) && !e.component->BeingDestroyed();
}
}  // namespace detail

template <class T>
T* FindObjectOfType(bool includeInactive = false) {
  for (const detail::TypedComponent& e : detail::AllOfType<T>())
    if (detail::Findable(e, includeInactive)) return static_cast<T*>(e.typed);
  return nullptr;
}
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
  std::vector<T*> out;
  for (const detail::TypedComponent& e : detail::AllOfType<T>())
    if (detail::Findable(e, includeInactive)) out.push_back(static_cast<T*>(e.typed));
  return out;
}

}  // namespace px
