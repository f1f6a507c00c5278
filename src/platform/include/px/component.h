// Components: the behaviours attached to game objects, and the lifecycle the engine gives them.
//
// The lifecycle, as the frame loop runs it:
//  1. Creation step (Awake): once, when the component's object is first active in the hierarchy;
//     for a scene, after the builder has made and wired every object, in creation order.
//  2. Enable step (OnEnable): after creation and whenever the component becomes enabled on an
//     active object. Disable step (OnDisable) when either stops being so.
//  3. Start step (Start): once, before the component's first frame step, only while it is
//     enabled and active.
//  4. Fixed step (FixedUpdate) every 0.02 s of scaled time, then physics, then contact callbacks.
//  5. Frame step (Update), then resumed routines and delayed calls, then late step (LateUpdate).
//  6. Destroy step (OnDestroy) when the component or its object is destroyed (end of frame),
//     only if its creation step ran.
// A component pays for a frame, fixed or late step only when it overrides that hook.
// Hooks are public so that the engine can see which ones a class overrides.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "px/binding.h"
#include "px/object.h"
#include "px/routine.h"

namespace px {

class GameObject;
class Transform;
class Collider;
struct Collision;
struct ControllerColliderHit;

namespace engine {
class World;
}  // namespace engine

namespace detail {
// The engine's UI types, so that the UI's frame work tells them apart without type checks.
enum class UiKind : std::uint8_t { None, Canvas, Rect, Image, Text, Selectable, Button, Slider, PointerArea, ScrollRect, LayoutGroup, RectMask };
}  // namespace detail

class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;
  const std::string& name() const;
  // "Object/Type", for log lines.
  std::string DebugName() const;

  // Every component has an enabled flag; a disabled one gets no frame, fixed or late steps.
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool IsActiveAndEnabled() const;

  template <class T> T* GetComponent() const;
  template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T> T* GetComponentInParent() const;

  // Lifecycle hooks
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationFocus(bool /*focused*/) {}
  // Contacts: delivered to every component of both objects, enabled or not.
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnTriggerStay(Collider& /*other*/) {}
  virtual void OnTriggerExit(Collider& /*other*/) {}
  virtual void OnCollisionEnter(const Collision& /*collision*/) {}
  virtual void OnControllerColliderHit(const ControllerColliderHit& /*hit*/) {}

  // Timed routines hosted by this component. Starting one runs it at once up to its first wait.
  RoutineId StartCoroutine(Routine routine);
  void StopCoroutine(RoutineId id);
  void StopAllCoroutines();

  // Operations by name (see BindTable). Call runs one now; an unknown name logs an error.
  bool Call(std::string_view op, const Arg& arg = {});
  bool HasOperation(std::string_view op) const;
  // Delayed call in scaled time; it runs even when this component is disabled and is dropped
  // only when the object is destroyed.
  void Invoke(std::string_view op, float delaySeconds);
  void CancelInvoke();
  void CancelInvoke(std::string_view op);
  bool IsInvoking(std::string_view op) const;

  // Whether the engine is carrying out this component's destruction: every finder
  // (GetComponent(s), FindObject(s)OfType) leaves such a component out.
  bool BeingDestroyed() const { return state_.destroyed; }
  detail::UiKind UiKindOf() const { return state_.uiKind; }
  const BindTable* Table() const { return table_; }

 protected:
  // The UI types say what they are when made, so that the UI's frame work tells them apart.
  void SetUiKind(detail::UiKind kind) { state_.uiKind = kind; }

 private:
  // Engine bookkeeping, the world's alone.
  struct State {
    bool awoken = false;
    bool enabledDelivered = false;  // OnEnable ran and OnDisable has not yet
    bool started = false;
    bool startQueued = false;
    bool destroyRequested = false;
    bool destroyed = false;
    int updateIndex = -1;  // places in the engine's dense step lists
    int fixedIndex = -1;
    int lateIndex = -1;
    detail::UiKind uiKind = detail::UiKind::None;  // set by the UI types' constructors
  };
  State& EngineState() { return state_; }
  const State& EngineState() const { return state_; }

  friend class GameObject;
  friend struct ComponentAccess;
  friend class engine::World;
  GameObject* owner_ = nullptr;
  const BindTable* table_ = nullptr;
  bool enabled_ = true;
  State state_;
};

}  // namespace px
