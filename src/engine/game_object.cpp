// Game objects and components: the scene-facing half of the world.
#include "px/game_object.h"

#include <atomic>
#include <utility>

#include "px/engine/engine.h"
#include "px/engine/world.h"
#include "px/event.h"
#include "px/log.h"

namespace px {

using engine::CurrentWorld;

GameObject::GameObject(std::string name) : name_(std::move(name)) {}

// Unlinks both ways so that no transform keeps a pointer to this one: the parent drops it, and the
// children are left without a parent rather than destroyed here. Components go while the name and
// transform are still alive, since their destructors may ask their owner for them.
GameObject::~GameObject() {
  transform_.DetachFromParent();
  for (Transform* child : transform_.children_) child->parent_ = nullptr;
  transform_.children_.clear();
  components_.clear();
}

GameObject* GameObject::Create(std::string name, Transform* parent) {
  return CurrentWorld().CreateObject(std::move(name), parent);
}

// The old tag is handed to the world along with the object, because by then the object itself
// holds only the new one.
void GameObject::SetTag(std::string tag) {
  if (tag == tag_) return;
  std::string from = std::exchange(tag_, std::move(tag));
  CurrentWorld().Retag(*this, from);
}

void GameObject::SetActive(bool active) { CurrentWorld().SetObjectActive(*this, active); }

// Does nothing when no engine is running, as there is then no world to update.
void GameObject::OnParentChanged() {
  if (engine::Engine::TryCurrent()) CurrentWorld().ReparentActivity(*this);
}

// The owner and table are set and the component is stored before the world hears of it, so
// whatever OnAttach does finds it complete. raw stays valid because moving a unique_ptr does not
// move the component.
void GameObject::Attach(std::unique_ptr<Component> c, const detail::ComponentTraits& traits) {
  Component* raw = c.get();
  raw->owner_ = this;
  raw->table_ = traits.table;
  components_.push_back(std::move(c));
  CurrentWorld().OnAttach(*raw, traits);
}

// Returns the first match in the world's order, skipping inactive objects and those already asked
// to be destroyed. The walk cannot stop early, so the test of found keeps later matches from
// replacing the first.
GameObject* GameObject::Find(std::string_view name) {
  GameObject* found = nullptr;
  CurrentWorld().ForEachObject([&](GameObject& go) {
    if (!found && go.activeInHierarchy_ && !go.destroyRequested_ && go.name_ == name) found = &go;
  });
  return found;
}

// Uses the world's list for the tag when there is one, and trusts it fully: if no object in it
// qualifies, the answer is null without a walk. Only a missing list leads to a walk over every
// object.
GameObject* GameObject::FindWithTag(std::string_view tag) {
  if (const auto* list = CurrentWorld().Tagged(tag)) {
    for (GameObject* go : *list)
      if (go->activeInHierarchy_ && !go->destroyRequested_) return go;
    return nullptr;
  }
  GameObject* found = nullptr;
  CurrentWorld().ForEachObject([&](GameObject& go) {
    if (!found && go.activeInHierarchy_ && !go.destroyRequested_ && go.tag_ == tag) found = &go;
  });
  return found;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
  std::vector<GameObject*> out;
  if (const auto* list = CurrentWorld().Tagged(tag)) {
    for (GameObject* go : *list)
      if (go->activeInHierarchy_ && !go->destroyRequested_) out.push_back(go);
    return out;
  }
  CurrentWorld().ForEachObject([&](GameObject& go) {
    if (go.activeInHierarchy_ && !go.destroyRequested_ && go.tag_ == tag) out.push_back(&go);
  });
  return out;
}

// Builds and parents the object inside a deferred span, so that what the world held back runs with
// the object already in place. EndDefer is called on both paths, so a throwing builder does not
// leave the span open.
GameObject* Instantiate(const Prefab& prefab, Transform* parent) {
  if (!prefab) throw SceneError("object template is unset");
  auto& world = CurrentWorld();
  const std::size_t mark = world.BeginDefer();
  GameObject* root = nullptr;
  try {
    root = prefab.Build();
    if (root && parent) root->transform().SetParent(parent, false);
  } catch (...) {
    world.EndDefer(mark, true);
    throw;
  }
  world.EndDefer(mark, true);
  return root;
}

GameObject* Instantiate(const Prefab& prefab, const Vector3& position, const Quaternion& rotation, Transform* parent) {
  auto& world = CurrentWorld();
  const std::size_t mark = world.BeginDefer();
  GameObject* root = nullptr;
  try {
    // Checked inside the try because the span is already open here, so the throw must pass through
    // EndDefer.
    if (!prefab) throw SceneError("object template is unset");
    root = prefab.Build();
    if (root) {
      if (parent) root->transform().SetParent(parent, false);
      // Comes after the parenting, so that attaching to the parent cannot disturb the requested
      // position.
      root->transform().SetPositionAndRotation(position, rotation);
    }
  } catch (...) {
    world.EndDefer(mark, true);
    throw;
  }
  world.EndDefer(mark, true);
  return root;
}

// Only files a request, which the world handles later; a null object is ignored.
void Destroy(GameObject* object, float delaySeconds) {
  if (object) CurrentWorld().RequestDestroy(*object, delaySeconds);
}
void Destroy(Component* component) {
  if (component) CurrentWorld().RequestDestroy(*component);
}

struct GameObjectAccess {
  static void Keep(GameObject& go) { go.keep_ = true; }
};

void DontDestroyOnLoad(GameObject* root) {
  if (!root) return;
  // Only a root is kept; a child marked to be kept stays with its scene.
  if (root->transform().Parent()) Log::Info("{} is not a root object; it stays with its scene", root->Name());
  GameObjectAccess::Keep(*root);
}

namespace detail {
void ForEachObject(const std::function<void(GameObject&)>& fn) { CurrentWorld().ForEachObject(fn); }

// Returns a new number on each call, from 0 up, so a caller must keep the one it got for its type.
// The atomic counter keeps numbers distinct across threads.
std::size_t NewTypeSlot() {
  static std::atomic<std::size_t> next{0};
  return next++;
}

const std::vector<TypedComponent>& ComponentsOfType(std::size_t slot, MatchTyped match) {
  return CurrentWorld().ComponentsOfType(slot, match);
}
}  // namespace detail

// Component

Component::~Component() = default;

Transform& Component::transform() const { return owner_->transform(); }
const std::string& Component::name() const { return owner_->Name(); }

// Gives "object/type", with "?" for a component not yet attached. typeid(*this) names the derived
// class, not Component.
std::string Component::DebugName() const {
  return (owner_ ? owner_->Name() : std::string("?")) + "/" + TypeName(typeid(*this));
}

// Before the component is attached only the flag changes. The world is told of real changes only.
void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (owner_) CurrentWorld().SetComponentEnabled(*this, enabled);
}

bool Component::IsActiveAndEnabled() const { return enabled_ && owner_ && owner_->ActiveInHierarchy(); }

RoutineId Component::StartCoroutine(Routine routine) { return CurrentWorld().StartRoutine(*this, std::move(routine)); }
void Component::StopCoroutine(RoutineId id) { CurrentWorld().StopRoutine(id); }
void Component::StopAllCoroutines() { CurrentWorld().StopRoutines(this); }

bool Component::HasOperation(std::string_view op) const { return table_ && table_->Find(op); }

// Returns false both for an unknown operation and for one that threw. The exception does not reach
// the caller, as it is left to Guarded.
bool Component::Call(std::string_view op, const Arg& arg) {
  const BindTable::Fn* fn = table_ ? table_->Find(op) : nullptr;
  if (!fn) {
    Log::Error("{} has no operation '{}'", DebugName(), op);
    return false;
  }
  bool ok = true;
  engine::Guarded(*this, "call", [&] {
    try {
      (*fn)(*this, arg);
    } catch (...) {
      ok = false;
      // Thrown on after noting the failure, so that Guarded still sees the error.
      throw;
    }
  });
  return ok;
}

// The name is checked now, so a wrong one is logged at the call and not when the delay ends. The
// due time is on the scaled clock: at 12.0 with a delay of 1.5 it is 13.5, and it is not reached
// while the time scale is 0. A negative delay counts as 0.
void Component::Invoke(std::string_view op, float delaySeconds) {
  if (!HasOperation(op)) {
    Log::Error("{} has no operation '{}' to call later", DebugName(), op);
    return;
  }
  auto& world = CurrentWorld();
  world.Invoke(*this, op, engine::Engine::Current().time().time + std::max(0.f, delaySeconds));
}
// The last argument selects all pending calls, so the empty name is not matched against anything.
void Component::CancelInvoke() { CurrentWorld().CancelInvoke(*this, {}, true); }
void Component::CancelInvoke(std::string_view op) { CurrentWorld().CancelInvoke(*this, op, false); }
bool Component::IsInvoking(std::string_view op) const { return CurrentWorld().IsInvoking(*this, op); }

// Arguments wired by the scene

namespace detail {
bool ArgTo(const Arg& a, int& out) {
  if (auto* v = std::get_if<int>(&a)) return out = *v, true;
  if (auto* v = std::get_if<float>(&a)) return out = static_cast<int>(*v), true;
  if (auto* v = std::get_if<bool>(&a)) return out = *v ? 1 : 0, true;
  if (std::holds_alternative<std::monostate>(a)) return out = 0, true;
  return false;
}
// Takes an int but not a bool, unlike the int overload.
bool ArgTo(const Arg& a, float& out) {
  if (auto* v = std::get_if<float>(&a)) return out = *v, true;
  if (auto* v = std::get_if<int>(&a)) return out = static_cast<float>(*v), true;
  if (std::holds_alternative<std::monostate>(a)) return out = 0.f, true;
  return false;
}
bool ArgTo(const Arg& a, bool& out) {
  if (auto* v = std::get_if<bool>(&a)) return out = *v, true;
  if (auto* v = std::get_if<int>(&a)) return out = *v != 0, true;
  if (std::holds_alternative<std::monostate>(a)) return out = false, true;
  return false;
}
bool ArgTo(const Arg& a, std::string& out) {
  if (auto* v = std::get_if<std::string>(&a)) return out = *v, true;
  if (std::holds_alternative<std::monostate>(a)) return out.clear(), true;
  return false;
}
bool ArgTo(const Arg& a, Ref<GameObject>& out) {
  if (auto* v = std::get_if<Ref<GameObject>>(&a)) return out = *v, true;
  if (std::holds_alternative<std::monostate>(a)) return out = nullptr, true;
  return false;
}
bool ArgTo(const Arg& a, GameObject*& out) {
  Ref<GameObject> r;
  if (!ArgTo(a, r)) return false;
  out = r.Get();
  return true;
}
void ThrowBadArg(std::string_view op) { throw SceneError("operation '" + std::string(op) + "' got an argument of the wrong kind"); }

// Keeps a throwing listener from stopping its caller. A context that is null or not a Component
// becomes null in the cast, so its errors are reported without an owner and each time.
void GuardedCall(const std::function<void()>& fn, Object* context) {
  try {
    fn();
  } catch (...) {
    engine::ReportCallbackError(dynamic_cast<Component*>(context), "event listener", std::current_exception());
  }
}

void CallPersistent(Component& target, const std::string& op, const Arg& arg) { target.Call(op, arg); }

void ReportOwnerlessListener() { Log::Error("event listener not added: it has no owner object"); }

// Looks the operation up without calling it, so a wiring mistake can be logged before the event
// ever fires.
bool WiringReaches(const Component* target, std::string_view op) {
  if (!target) {
    Log::Error("scene error in wiring: the listener for '{}' has no target component", op);
    return false;
  }
  if (target->HasOperation(op)) return true;
  Log::Error("scene error in wiring: {} has no operation '{}'", target->DebugName(), op);
  return false;
}
}  // namespace detail

}  // namespace px
