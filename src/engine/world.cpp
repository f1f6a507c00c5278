// Object lifecycle: creation, activation, enabling, start, the per-step lists and destruction.
#include "px/engine/world.h"

#include <algorithm>

#include "px/engine/engine.h"
#include "px/log.h"

namespace px::engine {
namespace {
// Owns the game objects and takes their components through Awake, OnEnable, Start, the update
// steps, OnDisable and OnDestroy. New objects are appended to objects_, and OnAttach enters
// components in the step lists and type caches; their first hooks run at once on an active object,
// otherwise when AwakeObject reaches them. Destroy requests are queued until ProcessDestroys
// carries them out. Hooks may create, switch off or destroy things, so state is set before a hook
// runs and Ref handles are checked after it. ProcessDestroys and UnloadScene shrink the lists, so
// neither may run inside an update step.
World* g_world = nullptr;

// Whatever a hook throws ends here and is reported with the step's name, so the caller's loop goes
// on to the next component.
template <void (Component::*Hook)()>
inline void CallHook(Component& c, const char* step) {
  try {
    (c.*Hook)();
  } catch (...) {
    ReportCallbackError(&c, step, std::current_exception());
  }
}

// Hooks may add or remove components while a caller loops, which would invalidate iterators into
// the object's own list. The copy holds Refs, so a component that has gone reads as null; one
// added later is not in it.
std::vector<Ref<Component>> Snapshot(const GameObject& go) {
  std::vector<Ref<Component>> out;
  out.reserve(go.Components().size());
  for (const auto& c : go.Components()) out.emplace_back(c.get());
  return out;
}
}  // namespace

World& CurrentWorld() {
  if (!g_world) throw SceneError("no engine is running");
  return *g_world;
}

World::World() { g_world = this; }

// g_world is cleared last, so OnDestroy hooks run by the unload can still call CurrentWorld. The
// comparison leaves a world created after this one in place.
World::~World() {
  UnloadScene(true);
  SweepRoutines();
  if (g_world == this) g_world = nullptr;
}

std::size_t World::ObjectCount() const { return liveObjects_; }

namespace {
constexpr std::string_view kUntagged = "Untagged";
bool ByCreation(const GameObject* a, const GameObject* b) { return a->CreationOrder() < b->CreationOrder(); }
}  // namespace

void World::Untag(GameObject& go, std::string_view tag) {
  if (tag == kUntagged) return;
  if (auto it = tagged_.find(tag); it != tagged_.end()) {
    auto& list = it->second;
    if (auto at = std::find(list.begin(), list.end(), &go); at != list.end()) list.erase(at);
  }
}

// The object already carries its new tag; `from` is the old one, under which it is still listed.
// The sorted insert keeps each tag's list in creation order, whenever the tag was given.
void World::Retag(GameObject& go, const std::string& from) {
  Untag(go, from);
  if (go.Tag() == kUntagged || go.Tag().empty()) return;
  auto& list = tagged_[go.Tag()];
  list.insert(std::upper_bound(list.begin(), list.end(), &go, ByCreation), &go);
}

void* World::TypeCache::Typed(Component& c) {
  // The same kind of component is always found or not, at the same distance from its start, so
  // the cast is asked once for each kind.
  const std::type_info* kind = &typeid(c);
  // A miss is remembered too, as kNotOfType. If the wanted type starts 16 bytes into the first
  // component of a kind, 16 is stored and later components of that kind just add it.
  auto [at, fresh] = offsets.try_emplace(kind, kNotOfType);
  if (fresh) {
    if (void* typed = match(c)) at->second = static_cast<char*>(typed) - reinterpret_cast<char*>(&c);
  }
  return at->second == kNotOfType ? nullptr : reinterpret_cast<char*>(&c) + at->second;
}

// The first request for a slot scans the world; after that OnAttach and the destroy code keep the
// list current. The result is the live cache, so attaching or destroying a matching component
// changes it under a caller that is still looping.
const std::vector<detail::TypedComponent>& World::ComponentsOfType(std::size_t slot, detail::MatchTyped match) {
  if (slot >= typeCaches_.size()) typeCaches_.resize(slot + 1);
  TypeCache& cache = typeCaches_[slot];
  if (!cache.gathered) {
    cache.match = match;
    cache.entries.clear();
    for (const auto& o : objects_) {
      // A destroyed object leaves a null place until CompactLists runs.
      if (!o) continue;
      for (const auto& c : o->components_)
        if (void* typed = cache.Typed(*c)) cache.entries.push_back({o.get(), c.get(), typed});
    }
    cache.gathered = true;
  }
  return cache.entries;
}

// The lists are in the order of a scan: by the object's place in the world, then by the
// component's place on its object.
void World::TypeCachesAdd(Component& c) {
  GameObject& go = c.gameObject();
  for (TypeCache& cache : typeCaches_) {
    // A list not gathered yet needs no entry: the scan that fills it will find this component.
    if (!cache.gathered) continue;
    void* typed = cache.Typed(c);
    if (!typed) continue;
    // A component is added at the end of its object's list, so after all of that object's.
    auto at = std::upper_bound(cache.entries.begin(), cache.entries.end(), go.worldIndex_,
                               [](std::size_t index, const detail::TypedComponent& e) { return index < e.object->worldIndex_; });
    // With entries for objects at places 2, 5, 5 and 8, a new component on object 5 goes in just
    // before the 8.
    cache.entries.insert(at, {&go, &c, typed});
  }
}

// Needs the component and its object still alive, since it reads the component's type and the
// object's place. The binary search finds the object's first entry, then a short walk finds the
// component among its siblings.
void World::TypeCachesRemove(Component& c) {
  const std::size_t index = c.gameObject().worldIndex_;
  for (TypeCache& cache : typeCaches_) {
    if (!cache.gathered || !cache.Typed(c)) continue;
    auto at = std::lower_bound(cache.entries.begin(), cache.entries.end(), index,
                               [](const detail::TypedComponent& e, std::size_t i) { return e.object->worldIndex_ < i; });
    while (at != cache.entries.end() && at->component != &c && at->object->worldIndex_ == index) ++at;
    if (at != cache.entries.end() && at->component == &c) cache.entries.erase(at);
  }
}

// Null means the tag is not indexed at all, so the caller has to look elsewhere; a tag that no
// object carries gives an empty list instead.
const std::vector<GameObject*>* World::Tagged(std::string_view tag) const {
  if (tag == kUntagged) return nullptr;
  static const std::vector<GameObject*> none;
  auto it = tagged_.find(tag);
  return it == tagged_.end() ? &none : &it->second;
}

// The mark is where this block's objects begin in deferred_. Blocks nest: if the outer one made 2
// objects, the inner mark is 2, and objects made inside stay listed until the outer block ends.
std::size_t World::BeginDefer() {
  ++deferDepth_;
  return deferred_.size();
}

void World::EndDefer(std::size_t mark, bool activate) {
  --deferDepth_;
  if (!activate || deferDepth_ > 0) return;
  std::vector<Ref<GameObject>> made;
  made.reserve(deferred_.size() - mark);
  for (std::size_t i = mark; i < deferred_.size(); ++i) made.emplace_back(deferred_[i]);
  // Cut back before any hook runs, so an Awake that opens its own deferred block does not find
  // these objects in the list.
  deferred_.resize(mark);
  // Settle the whole graph first, then run creation steps in creation order.
  for (auto& r : made)
    if (GameObject* go = r.Get()) go->deferred_ = false;
  for (auto& r : made) {
    GameObject* go = r.Get();
    if (!go) continue;
    // An object is active only if it and all its ancestors are switched on. An ancestor that is
    // still deferred counts as off.
    bool active = go->activeSelf_;
    for (Transform* p = go->transform_.Parent(); p && active; p = p->Parent())
      active = p->gameObject().activeSelf_ && !p->gameObject().deferred_;
    go->activeInHierarchy_ = active;
  }
  for (auto& r : made) {
    // An Awake earlier in this loop may have destroyed this object, switched it off or already
    // woken it, so its state is read again.
    GameObject* go = r.Get();
    if (go && go->activeInHierarchy_ && go->awakePending_) AwakeObject(*go);
  }
}

GameObject* World::CreateObject(std::string name, Transform* parent) {
  auto owned = std::unique_ptr<GameObject>(new GameObject(std::move(name)));
  GameObject* go = owned.get();
  go->creationOrder_ = nextCreation_++;
  // Places are handed out in creation order, and CompactLists keeps that order while closing gaps;
  // the binary searches in the type caches depend on it.
  go->worldIndex_ = objects_.size();
  objects_.push_back(std::move(owned));
  ++structure_;
  ++changes_;
  ++liveObjects_;
  // Activity and Awake are left to EndDefer, so a group of objects can be wired together before
  // any of its hooks run.
  if (Deferring()) {
    go->deferred_ = true;
    deferred_.push_back(go);
    if (parent) go->transform_.SetParent(parent, false);
    return go;
  }
  if (parent) {
    go->transform_.SetParent(parent, false);  // settles activity through ReparentActivity
  } else {
    go->activeInHierarchy_ = go->activeSelf_;
    // A root created active has nothing pending, so components added later wake straight from
    // OnAttach. One that is switched off makes them wait for AwakeObject.
    go->awakePending_ = !go->activeInHierarchy_;
  }
  return go;
}

// Each list position is stored in the component, so RemoveFromLists finds it without a search.
// Being listed this early calls nothing yet, because RunStep skips a component until it has
// started.
void World::OnAttach(Component& c, const detail::ComponentTraits& traits) {
  ++structure_;
  ++changes_;
  TypeCachesAdd(c);
  auto& st = c.EngineState();
  if (traits.update) {
    st.updateIndex = static_cast<int>(updates_.size());
    updates_.push_back(&c);
  }
  if (traits.fixedUpdate) {
    st.fixedIndex = static_cast<int>(fixeds_.size());
    fixeds_.push_back(&c);
  }
  if (traits.lateUpdate) {
    st.lateIndex = static_cast<int>(lates_.size());
    lates_.push_back(&c);
  }
  GameObject& go = c.gameObject();
  if (go.deferred_ || go.awakePending_ || !go.activeInHierarchy_) return;
  // Awake may lead to the destruction of this component, so `self` is tested before `c` or `go` is
  // touched again.
  Ref<Component> self(&c);
  st.awoken = true;
  CallHook<&Component::Awake>(c, "Awake");
  if (self && c.Enabled() && go.activeInHierarchy_) EnableComponent(c);
}

// Runs on each activation: the awoken flag limits Awake to the first, and later ones deliver just
// OnEnable. The pending flag is cleared before the loop, so a component added by one of these
// hooks, which the snapshot lacks, is woken by OnAttach instead.
void World::AwakeObject(GameObject& go) {
  go.awakePending_ = false;
  Ref<GameObject> self(&go);
  for (auto& r : Snapshot(go)) {
    Component* c = r.Get();
    if (!c || c->EngineState().destroyed) continue;
    // A hook switched the object off. Components not reached yet stay unawoken and get their turn
    // at the next activation.
    if (!self || !go.activeInHierarchy_) return;
    if (!c->EngineState().awoken) {
      c->EngineState().awoken = true;
      CallHook<&Component::Awake>(*c, "Awake");
    }
    if (r && self && go.activeInHierarchy_ && c->Enabled()) EnableComponent(*c);
  }
}

void World::EnableComponent(Component& c) {
  auto& st = c.EngineState();
  // The flag pairs OnEnable with OnDisable: a second enable does nothing, and DisableComponent
  // ignores a component that was never told it was enabled.
  if (st.enabledDelivered || st.destroyed) return;
  st.enabledDelivered = true;
  // Start comes once in a lifetime. A component switched off before its turn has startQueued
  // cleared by RunStarts, so enabling it again queues it again.
  if (!st.started && !st.startQueued) {
    st.startQueued = true;
    pendingStart_.emplace_back(&c);
  }
  CallHook<&Component::OnEnable>(c, "OnEnable");
}

void World::DisableComponent(Component& c) {
  auto& st = c.EngineState();
  if (!st.enabledDelivered) return;
  st.enabledDelivered = false;
  CallHook<&Component::OnDisable>(c, "OnDisable");
}

void World::SetComponentEnabled(Component& c, bool enabled) {
  ++changes_;
  GameObject& go = c.gameObject();
  // On an inactive or deferred object no hook is due now; AwakeObject reads Enabled() when the
  // object becomes active.
  if (go.deferred_ || go.awakePending_ || !go.activeInHierarchy_ || !c.EngineState().awoken) return;
  if (enabled)
    EnableComponent(c);
  else
    DisableComponent(c);
}

// Parents come before their children in the result. DestroyNow relies on that when it walks the
// list backwards to free children first.
void World::CollectSubtree(GameObject& go, std::vector<GameObject*>& out) {
  out.push_back(&go);
  for (Transform* child : go.transform_.Children()) CollectSubtree(child->gameObject(), out);
}

// Works in two passes: the walk settles the flags of the whole subtree and notes what changed,
// then the hooks run. A hook therefore sees the final activity of its parents and children, not a
// half-updated tree.
void World::PropagateActivity(GameObject& root) {
  struct Change {
    Ref<GameObject> go;
    bool active;
  };
  std::vector<Change> changes;
  auto walk = [&](auto&& self, GameObject& go, bool parentActive) -> void {
    const bool now = go.activeSelf_ && parentActive;
    if (now != go.activeInHierarchy_) {
      go.activeInHierarchy_ = now;
      changes.push_back({Ref<GameObject>(&go), now});
    }
    for (Transform* child : go.transform_.Children()) self(self, child->gameObject(), now);
  };
  Transform* parent = root.transform_.Parent();
  walk(walk, root, parent ? parent->gameObject().activeInHierarchy_ : true);

  for (auto& ch : changes) {
    GameObject* go = ch.go.Get();
    // An earlier hook may have flipped this object back. That nested call has dealt with the hooks
    // for the newer state, so the outdated change is dropped.
    if (!go || go->activeInHierarchy_ != ch.active) continue;
    if (ch.active) {
      // Components added while the object was inactive get their creation step now too.
      AwakeObject(*go);
    } else {
      StopRoutinesOfObject(go);
      for (auto& r : Snapshot(*go))
        if (Component* c = r.Get()) DisableComponent(*c);
    }
  }
}

void World::SetObjectActive(GameObject& go, bool active) {
  if (go.activeSelf_ == active) return;
  go.activeSelf_ = active;
  ++changes_;
  // A deferred object is settled by EndDefer. One marked for destruction can still be switched
  // off, with its OnDisable hooks, but switching it on has no effect in the hierarchy.
  if (go.deferred_ || go.destroyRequested_) {
    if (go.destroyRequested_ && !active && go.activeInHierarchy_) PropagateActivity(go);
    return;
  }
  PropagateActivity(go);
}

void World::ReparentActivity(GameObject& go) {
  ++changes_;
  if (go.deferred_) return;
  PropagateActivity(go);
}

void World::RequestDestroy(GameObject& go, float delay) {
  if (delay > 0.f) {
    // Nothing is marked until the time comes, so the object lives on normally. At time 10 with a
    // delay of 2.5 it is due at 12.5.
    delayedDestroys_.push_back({Ref<GameObject>(&go), (time ? time->time : 0.0) + delay});
    return;
  }
  if (go.destroyRequested_) return;
  ++changes_;
  std::vector<GameObject*> subtree;
  CollectSubtree(go, subtree);
  // The whole subtree is marked but only its root is queued, since DestroyNow gathers the children
  // again. A later request for a marked child then returns early.
  for (GameObject* g : subtree) g->destroyRequested_ = true;
  destroyQueue_.emplace_back(&go);
}

void World::RequestDestroy(Component& c) {
  if (c.EngineState().destroyRequested) return;
  c.EngineState().destroyRequested = true;
  componentDestroyQueue_.emplace_back(&c);
}

// Places are set to null rather than erased, so a RunStep that is under way keeps its indexes
// valid.
void World::RemoveFromLists(Component& c) {
  auto& st = c.EngineState();
  if (st.updateIndex >= 0) updates_[std::size_t(st.updateIndex)] = nullptr;
  if (st.fixedIndex >= 0) fixeds_[std::size_t(st.fixedIndex)] = nullptr;
  if (st.lateIndex >= 0) lates_[std::size_t(st.lateIndex)] = nullptr;
  st.updateIndex = st.fixedIndex = st.lateIndex = -1;
  listsDirty_ = true;
}

void World::CompactLists() {
  if (!listsDirty_) return;
  listsDirty_ = false;
  // For A, null, C: A keeps 0, C moves to 1 and the list shrinks to 2. The stored index must
  // follow each move, or a later removal would null another component's place.
  auto compact = [](std::vector<Component*>& list, int Component::State::*index) {
    std::size_t out = 0;
    for (Component* c : list) {
      if (!c) continue;
      c->EngineState().*index = static_cast<int>(out);
      list[out++] = c;
    }
    list.resize(out);
  };
  compact(updates_, &Component::State::updateIndex);
  compact(fixeds_, &Component::State::fixedIndex);
  compact(lates_, &Component::State::lateIndex);
  // Objects: drop the empty places left by destroyed ones.
  std::size_t out = 0;
  for (auto& o : objects_) {
    if (!o) continue;
    o->worldIndex_ = out;
    // With no gap before it an object is moved onto itself, which unique_ptr allows: it releases
    // the pointer and takes the same one back.
    objects_[out++] = std::move(o);
  }
  objects_.resize(out);
}

void World::DestroyNow(std::vector<GameObject*>& roots) {
  std::vector<GameObject*> all;
  for (GameObject* r : roots) CollectSubtree(*r, all);
  std::vector<Ref<GameObject>> refs(all.begin(), all.end());
  for (GameObject* g : all) g->destroyRequested_ = true;
  // Disable steps first, then destroy steps, so every OnDestroy sees the whole set switched off.
  for (auto& r : refs) {
    GameObject* go = r.Get();
    if (!go) continue;
    StopRoutinesOfObject(go);
    const bool wasActive = go->activeInHierarchy_;
    // Cleared before the hooks, so a component that gets enabled inside OnDisable or OnDestroy
    // receives no OnEnable.
    go->activeInHierarchy_ = false;
    if (wasActive)
      for (auto& cr : Snapshot(*go))
        if (Component* c = cr.Get()) DisableComponent(*c);
  }
  for (auto& r : refs) {
    GameObject* go = r.Get();
    if (!go) continue;
    for (auto& cr : Snapshot(*go)) {
      Component* c = cr.Get();
      if (!c || c->EngineState().destroyed) continue;
      c->EngineState().destroyed = true;
      // A component that never had Awake gets no OnDestroy either.
      if (c->EngineState().awoken) CallHook<&Component::OnDestroy>(*c, "OnDestroy");
    }
  }
  // Routine frames go before their hosts: their locals may still refer to them.
  SweepRoutines();
  // Free children before parents so no transform points at a freed parent.
  for (auto it = refs.rbegin(); it != refs.rend(); ++it) {
    GameObject* go = it->Get();
    if (!go) continue;
    // Reads the object's own list rather than a snapshot, so components added by a hook in the
    // meantime also leave the step lists before they are freed.
    for (const auto& c : go->components_) {
      c->EngineState().destroyed = true;
      RemoveFromLists(*c);
    }
    go->transform_.DetachFromParent();
    // Loops over a copy, because detaching a child changes the parent's list.
    for (Transform* child : std::vector<Transform*>(go->transform_.Children())) {
      child->DetachFromParent();  // a child added during OnDestroy: it becomes a root
      child->gameObject().OnParentChanged();
    }
    std::size_t idx = go->worldIndex_;
    Untag(*go);
    if (idx < objects_.size() && objects_[idx].get() == go) {
      // Has to come before the reset, which frees the components this call reads.
      for (const auto& c : go->components_) TypeCachesRemove(*c);
      objects_[idx].reset();
      ++structure_;
      ++changes_;
      --liveObjects_;
      listsDirty_ = true;
    }
  }
}

void World::ProcessDestroys(const TimeState& t) {
  if (!delayedDestroys_.empty()) {
    std::vector<DelayedDestroy> due;
    std::erase_if(delayedDestroys_, [&](const DelayedDestroy& d) {
      if (!d.object) return true;
      // The tolerance absorbs rounding: ten steps of 0.1 add up to slightly less than 1.0, and an
      // object due at 1.0 should still go on that step.
      if (d.due <= t.time + 1e-9) {
        due.push_back(d);
        return true;
      }
      return false;
    });
    for (auto& d : due)
      if (GameObject* go = d.object.Get()) RequestDestroy(*go, 0.f);
  }
  // OnDestroy may request further destruction, which lands in the emptied queues and is handled in
  // the next round. The limit of 64 rounds stops hooks that keep creating and destroying from
  // hanging the frame; what is left waits for the next call.
  for (int guard = 0; guard < 64 && (!destroyQueue_.empty() || !componentDestroyQueue_.empty()); ++guard) {
    auto comps = std::move(componentDestroyQueue_);
    componentDestroyQueue_.clear();
    for (auto& r : comps) {
      Component* c = r.Get();
      if (!c || c->EngineState().destroyed) continue;
      GameObject& go = c->gameObject();
      DisableComponent(*c);
      StopRoutines(c);
      StopRoutinesOwnedBy(c);
      c->EngineState().destroyed = true;
      if (c->EngineState().awoken) CallHook<&Component::OnDestroy>(*c, "OnDestroy");
      RemoveFromLists(*c);
      // Routine frames are released while the component still exists, since their locals may refer
      // to it. The erase below is what frees it.
      SweepRoutines();
      TypeCachesRemove(*c);
      auto& list = go.components_;
      list.erase(std::remove_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; }), list.end());
      ++structure_;
      ++changes_;
    }
    auto objs = std::move(destroyQueue_);
    destroyQueue_.clear();
    std::vector<GameObject*> roots;
    for (auto& r : objs)
      if (GameObject* go = r.Get()) roots.push_back(go);
    // A requested object under another requested one goes with its parent.
    std::vector<GameObject*> top;
    // Both are queued when the child was requested before its parent. In the other order the child
    // was already marked and its request ignored.
    for (GameObject* go : roots) {
      bool covered = false;
      for (GameObject* other : roots)
        if (other != go && go->transform_.IsChildOf(other->transform_)) covered = true;
      if (!covered) top.push_back(go);
    }
    DestroyNow(top);
  }
  SweepRoutines();
  CompactLists();
}

int World::NoteCallbackError(Component& c, const char* step) {
  // The generation is part of the key, so a new component in a reused slot starts its own count.
  const std::string key = std::to_string(c.SlotIndex()) + "/" + std::to_string(c.SlotGeneration()) + "/" + step;
  Failing& f = failing_[key];
  if (f.count == 0) {
    f.where = c.DebugName();
    f.step = step;
  }
  ++f.count;
  // Tested for equality, so the hook is taken out and the message logged once. Hooks other than
  // the three update steps are counted but not stopped.
  if (f.count == kStopHookAfter) {
    const std::string_view hook = step;
    int Component::State::*index = hook == "Update" ? &Component::State::updateIndex
                                 : hook == "FixedUpdate" ? &Component::State::fixedIndex
                                 : hook == "LateUpdate" ? &Component::State::lateIndex
                                                        : nullptr;
    if (index) {
      auto& list = index == &Component::State::updateIndex ? updates_ : index == &Component::State::fixedIndex ? fixeds_ : lates_;
      if (const int at = c.EngineState().*index; at >= 0) list[std::size_t(at)] = nullptr;
      c.EngineState().*index = -1;
      listsDirty_ = true;
      Log::Error("{} ({}) failed {} times in all; it is no longer called", f.where, f.step, f.count);
      // Records what the log has already said: with count 12 and told 5, TellRepeatedErrors
      // reports 7 more.
      f.told = f.count;
    }
  }
  return f.count;
}

void World::TellRepeatedErrors() {
  for (const auto& [key, f] : failing_)
    if (f.count > f.told) Log::Error("{} ({}) failed {} more times after the error logged", f.where, f.step, f.count - f.told);
  failing_.clear();
}

// Without `everything`, roots marked keep_ survive together with their children.
void World::UnloadScene(bool everything) {
  TellRepeatedErrors();
  // Gathered again when the next scene asks: cheaper than following every removal.
  for (TypeCache& cache : typeCaches_) cache.gathered = false;
  std::vector<GameObject*> roots;
  for (auto& o : objects_)
    if (o && !o->transform_.Parent() && (everything || !o->keep_)) roots.push_back(o.get());
  DestroyNow(roots);
  destroyQueue_.clear();
  componentDestroyQueue_.clear();
  // Only entries whose target is gone are dropped, so kept objects hold on to their delayed
  // destroys, pending starts and invokes.
  std::erase_if(delayedDestroys_, [](const DelayedDestroy& d) { return !d.object; });
  std::erase_if(pendingStart_, [](const Ref<Component>& r) { return !r; });
  std::erase_if(invokes_, [](const PendingInvoke& p) { return !p.host; });
  SweepRoutines();
  CompactLists();
}

// Walks the live list by index, since a hook may append to it and move its storage, or null a
// place further on. State is read just before each call, so a component switched off earlier in
// the step is skipped.
template <void (Component::*Hook)()>
void World::RunStep(const std::vector<Component*>& list, const char* step) {
  // Components added during the step wait for the next frame: only the first `n` are called.
  const std::size_t n = list.size();
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = list[i];
    if (c && c->Enabled() && c->EngineState().started && c->gameObject().ActiveInHierarchy()) CallHook<Hook>(*c, step);
  }
}

void World::RunFixedUpdates() { RunStep<&Component::FixedUpdate>(fixeds_, "FixedUpdate"); }

void World::RunStarts() {
  // The size is read on each pass, so a component enabled by another's Start is started in this
  // same run.
  for (std::size_t i = 0; i < pendingStart_.size(); ++i) {
    Component* c = pendingStart_[i].Get();
    if (!c) continue;
    auto& st = c->EngineState();
    st.startQueued = false;
    if (st.started || st.destroyed) continue;
    if (c->Enabled() && st.enabledDelivered && c->gameObject().ActiveInHierarchy()) {
      st.started = true;
      CallHook<&Component::Start>(*c, "Start");
    }
  }
  pendingStart_.clear();
}

void World::RunUpdates() { RunStep<&Component::Update>(updates_, "Update"); }

void World::RunLateUpdates() { RunStep<&Component::LateUpdate>(lates_, "LateUpdate"); }

// Takes Refs to everything first, as a handler may destroy others. Neither Enabled nor activity is
// checked, so switched-off components hear of the pause too.
void World::BroadcastPause(bool paused) {
  std::vector<Ref<Component>> all;
  for (auto& o : objects_)
    if (o)
      for (auto& c : o->components_) all.emplace_back(c.get());
  for (auto& r : all)
    if (Component* c = r.Get()) Guarded(*c, "OnApplicationPause", [&] { c->OnApplicationPause(paused); });
}

void World::Invoke(Component& host, std::string_view op, double due) {
  invokes_.push_back({Ref<Component>(&host), std::string(op), due, nextInvokeOrder_++});
}

// With `all` set, the name is ignored and every call waiting for this host is dropped.
void World::CancelInvoke(const Component& host, std::string_view op, bool all) {
  std::erase_if(invokes_, [&](const PendingInvoke& p) { return p.host.Get() == &host && (all || p.op == op); });
}

// An empty name asks whether anything at all is waiting for this host.
bool World::IsInvoking(const Component& host, std::string_view op) const {
  return std::any_of(invokes_.begin(), invokes_.end(),
                     [&](const PendingInvoke& p) { return p.host.Get() == &host && (op.empty() || p.op == op); });
}

}  // namespace px::engine
