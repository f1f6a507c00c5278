// The world: every live object in creation order, the dense per-step component lists, pending
// start steps, destroy requests, timed routines and delayed calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "px/binding.h"

#include "px/game_object.h"
#include "px/routine.h"

namespace px::detail {
struct RoutineTask {
  std::uint64_t id = 0;
  Ref<Component> host;
  GameObject* hostObject = nullptr;  // for stopping on deactivation, compared only
  // Components whose members the routine runs, besides its host: it ends when any of them goes.
  std::vector<Ref<Component>> owners;
  std::vector<const GameObject*> ownerObjects;  // compared only
  Routine::Handle root{};
  Routine::Handle leaf{};
  WaitKind wait = WaitKind::None;
  double until = 0.0;
  long frame = 0;
  bool done = false;
  bool killed = false;
  bool running = false;
  std::exception_ptr error{};
};
}  // namespace px::detail

namespace px::engine {

struct TimeState {
  double time = 0.0;          // scaled
  double unscaledTime = 0.0;
  double realtime = 0.0;
  double fixedAccumulator = 0.0;
  float deltaTime = 0.f;
  float unscaledDeltaTime = 0.f;
  float smoothDeltaTime = 1.f / 60.f;
  float timeScale = 1.f;
  long frameCount = 0;
  bool inFixedStep = false;
};

class World {
 public:
  World();
  ~World();

  // Building: objects made while deferring get no callbacks until ActivateDeferred.
  std::size_t BeginDefer();
  void EndDefer(std::size_t mark, bool activate);
  bool Deferring() const { return deferDepth_ > 0; }

  GameObject* CreateObject(std::string name, Transform* parent);
  void OnAttach(Component& c, const detail::ComponentTraits& traits);
  void SetObjectActive(GameObject& go, bool active);
  void SetComponentEnabled(Component& c, bool enabled);
  void ReparentActivity(GameObject& go);

  void RequestDestroy(GameObject& go, float delay);
  void RequestDestroy(Component& c);

  // Frame steps
  void RunFixedUpdates();
  void RunStarts();
  void RunUpdates();
  void RunLateUpdates();
  void RunRoutinesAndInvokes(const TimeState& time);
  void ProcessDestroys(const TimeState& time);
  // Disables, then destroys, every object not kept across scenes (or every object).
  void UnloadScene(bool everything);
  void BroadcastPause(bool paused);

  // Routines
  RoutineId StartRoutine(Component& host, Routine routine);
  void StopRoutine(RoutineId id);
  void StopRoutines(const Component* host);
  void StopRoutinesOwnedBy(const Component* owner);  // those that use its members
  void StopRoutinesOfObject(const GameObject* go);
  std::size_t RoutineCount() const;

  // Delayed calls by name
  void Invoke(Component& host, std::string_view op, double due);
  void CancelInvoke(const Component& host, std::string_view op, bool all);
  bool IsInvoking(const Component& host, std::string_view op) const;

  template <class F>
  void ForEachObject(F&& fn) {
    for (std::size_t i = 0; i < objects_.size(); ++i)
      if (objects_[i]) fn(*objects_[i]);
  }
  std::size_t ObjectCount() const;

  // Objects by tag, in creation order (the order ForEachObject visits them); "Untagged" is not
  // indexed. Kept up to date as tags change and objects are destroyed.
  void Retag(GameObject& go, const std::string& from);
  const std::vector<GameObject*>* Tagged(std::string_view tag) const;

  // The components of one type (see detail::ComponentsOfType): gathered by a scan when first
  // asked for in a scene, then kept in step as each component is added or removed.
  const std::vector<detail::TypedComponent>& ComponentsOfType(std::size_t slot, detail::MatchTyped match);
  // Counts every addition and removal of an object or a component.
  std::uint64_t StructureRevision() const { return structure_; }
  // Counts those and every change of which objects are active, enabled, parented or going: what
  // the UI's layout tree is made of.
  std::uint64_t ChangeRevision() const { return changes_; }
  // Counts the moves of an object among its siblings (which may end in the order they began).
  std::uint64_t OrderRevision() const { return reorders_; }
  void NoteReorder() { ++reorders_; }

  // A callback error of `c` in `step` ("Update", "call"...): how many times this component and
  // hook have failed now, this one included. The first is logged in full, the rest counted; a
  // frame, fixed or late step that has failed kStopHookAfter times is no longer called. The
  // counts of the ones not yet told are logged when the scene is unloaded.
  int NoteCallbackError(Component& c, const char* step);
  static constexpr int kStopHookAfter = 10;

  const TimeState* time = nullptr;  // set by the engine

 private:
  struct Failing {
    std::string where, step;
    int count = 0;
    int told = 1;  // the count the log last gave
  };
  // By the component's slot and generation and the hook.
  std::unordered_map<std::string, Failing> failing_;
  void TellRepeatedErrors();
  struct Slotted {
    Component* c;
  };
  void AwakeObject(GameObject& go);
  void EnableComponent(Component& c);
  void DisableComponent(Component& c);
  void CollectSubtree(GameObject& go, std::vector<GameObject*>& out);
  void PropagateActivity(GameObject& root);
  void DestroyNow(std::vector<GameObject*>& roots);
  void RemoveFromLists(Component& c);
  void Untag(GameObject& go, std::string_view tag);
  void Untag(GameObject& go) { Untag(go, go.Tag()); }
  void CompactLists();
  void SweepRoutines();
  template <void (Component::*Hook)()>
  void RunStep(const std::vector<Component*>& list, const char* step);
  // Runs a routine on to its next wait (or its end), reporting what it threw against its host.
  void Resume(detail::RoutineTask& task);

  std::vector<std::unique_ptr<GameObject>> objects_;
  std::uint64_t structure_ = 0;
  std::uint64_t changes_ = 0;
  std::uint64_t reorders_ = 0;
  struct TypeCache {
    static constexpr std::ptrdiff_t kNotOfType = PTRDIFF_MIN;
    detail::MatchTyped match = nullptr;
    bool gathered = false;  // since the last scene
    std::vector<detail::TypedComponent> entries;
    // By the kind of component: how far the type asked for lies from its start, or kNotOfType.
    std::unordered_map<const std::type_info*, std::ptrdiff_t> offsets;
    void* Typed(Component& c);
  };
  void TypeCachesAdd(Component& c);
  void TypeCachesRemove(Component& c);
  std::vector<TypeCache> typeCaches_;  // by type slot
  std::unordered_map<std::string, std::vector<GameObject*>, StringHash, std::equal_to<>> tagged_;
  std::size_t liveObjects_ = 0;
  std::vector<Component*> updates_, fixeds_, lates_;
  bool listsDirty_ = false;
  std::vector<Ref<Component>> pendingStart_;
  std::vector<GameObject*> deferred_;
  int deferDepth_ = 0;
  std::uint32_t nextCreation_ = 1;

  struct DelayedDestroy {
    Ref<GameObject> object;
    double due;
  };
  std::vector<Ref<GameObject>> destroyQueue_;
  std::vector<Ref<Component>> componentDestroyQueue_;
  std::vector<DelayedDestroy> delayedDestroys_;

  std::vector<std::unique_ptr<detail::RoutineTask>> routines_;
  std::uint64_t nextRoutineId_ = 1;
  bool routinesDirty_ = false;
  int resumeDepth_ = 0;

  struct PendingInvoke {
    Ref<Component> host;
    std::string op;
    double due;
    std::uint64_t order;
  };
  std::vector<PendingInvoke> invokes_;
  std::uint64_t nextInvokeOrder_ = 0;
};

World& CurrentWorld();

}  // namespace px::engine
