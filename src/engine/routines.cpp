// Timed routines and delayed calls: resumed in step 5 of the frame, on the main thread.
#include <algorithm>

#include "px/engine/engine.h"
#include "px/engine/world.h"
#include "px/log.h"

namespace px {

// A finished inner routine hands control straight to the one awaiting it, within the same resume.
// With an error stored the parent stays suspended and the whole task ends instead, so a try block
// in the parent does not see it.
std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(std::coroutine_handle<promise_type> h) noexcept {
  detail::RoutineTask* task = h.promise().task;
  auto parent = h.promise().parent;
  if (parent && task && !task->error) {
    task->leaf = parent;
    return parent;
  }
  if (task) task->done = true;
  return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
  if (task) {
    task->error = std::current_exception();
    task->done = true;
  }
}

// The inner routine joins the outer one's task and becomes its leaf, the frame the next resume
// enters. Its owner is added too, so losing that component ends the whole chain. Returning the
// handle runs it at once, without waiting for a frame.
std::coroutine_handle<> Routine::await_suspend(Handle outer) noexcept {
  detail::RoutineTask* task = outer.promise().task;
  detail::AddOwner(task, handle_.promise().owner);
  handle_.promise().task = task;
  handle_.promise().parent = outer;
  if (task) task->leaf = handle_;
  return handle_;
}

namespace detail {
// A scaled wait of 0.5 begun at time 10 is over at 10.5. Real waits count on the unscaled clock,
// so they keep their length when the game's time is slowed.
void BeginWait(RoutineTask* task, WaitKind kind, double seconds) {
  if (!task) return;
  const auto& t = engine::Engine::Current().time();
  task->wait = kind;
  task->frame = t.frameCount;
  task->until = kind == WaitKind::Real ? t.unscaledTime + seconds : t.time + seconds;
}

void AddOwner(RoutineTask* task, const Component* owner) {
  if (!task || !owner || task->host.Get() == owner) return;
  for (const auto& o : task->owners)
    if (o.Get() == owner) return;
  auto* mutableOwner = const_cast<Component*>(owner);
  task->owners.emplace_back(mutableOwner);
  task->ownerObjects.push_back(&mutableOwner->gameObject());
}

void StartRoutineOn(Component& host, Routine&& r) { host.StartCoroutine(std::move(r)); }
}  // namespace detail

}  // namespace px

namespace px::engine {

RoutineId World::StartRoutine(Component& host, Routine routine) {
  Routine::Handle h = routine.Release();
  if (!h) return {};
  if (!host.gameObject().ActiveInHierarchy() || host.EngineState().destroyed) {
    Log::Error("routine not started: {} is inactive", host.DebugName());
    h.destroy();
    return {};
  }
  if (Component* owner = const_cast<Component*>(h.promise().owner);
      owner && owner != &host && (!owner->gameObject().ActiveInHierarchy() || owner->EngineState().destroyed)) {
    Log::Error("routine not started on {}: {} is inactive", host.DebugName(), owner->DebugName());
    h.destroy();
    return {};
  }
  auto task = std::make_unique<detail::RoutineTask>();
  task->id = nextRoutineId_++;
  task->host = Ref<Component>(&host);
  task->hostObject = &host.gameObject();
  task->root = task->leaf = h;
  h.promise().task = task.get();
  detail::AddOwner(task.get(), h.promise().owner);
  detail::RoutineTask* raw = task.get();
  routines_.push_back(std::move(task));
  const RoutineId id{raw->id};

  // Runs the routine up to its first wait before the caller gets the id. That code may start more
  // routines and grow routines_, which moves the unique_ptrs but not the tasks, so raw stays good.
  Resume(*raw);
  return id;
}

void World::Resume(detail::RoutineTask& task) {
  task.running = true;
  // Resumes nest when a routine starts another. The depth holds off SweepRoutines until the
  // outermost one returns, so no frame is destroyed while routine code is on the stack.
  ++resumeDepth_;
  task.leaf.resume();
  --resumeDepth_;
  task.running = false;
  if (task.error) {
    if (Component* h = task.host.Get()) ReportCallbackError(h, "routine", task.error);
    task.error = nullptr;
  }
  if (task.done || task.killed) routinesDirty_ = true;
}

// Only marks the task; its frame lives until the sweep, so a routine can stop itself.
void World::StopRoutine(RoutineId id) {
  for (auto& t : routines_)
    if (t->id == id.value) {
      t->killed = true;
      routinesDirty_ = true;
    }
}

void World::StopRoutines(const Component* host) {
  for (auto& t : routines_)
    if (!t->killed && t->host.Get() == host) {
      t->killed = true;
      routinesDirty_ = true;
    }
}

void World::StopRoutinesOwnedBy(const Component* owner) {
  for (auto& t : routines_)
    if (!t->killed && std::any_of(t->owners.begin(), t->owners.end(), [owner](const auto& o) { return o.Get() == owner; })) {
      t->killed = true;
      routinesDirty_ = true;
    }
}

void World::StopRoutinesOfObject(const GameObject* go) {
  for (auto& t : routines_)
    if (!t->killed && (t->hostObject == go || std::find(t->ownerObjects.begin(), t->ownerObjects.end(), go) != t->ownerObjects.end())) {
      t->killed = true;
      routinesDirty_ = true;
    }
}

std::size_t World::RoutineCount() const {
  return static_cast<std::size_t>(
      std::count_if(routines_.begin(), routines_.end(), [](const auto& t) { return !t->done && !t->killed; }));
}

void World::SweepRoutines() {
  if (!routinesDirty_ || resumeDepth_ > 0) return;
  routinesDirty_ = false;
  // Taken out of routines_ before any frame is destroyed, so a destructor that starts or stops
  // routines finds the list whole.
  std::vector<std::unique_ptr<detail::RoutineTask>> dead;
  auto keep = std::stable_partition(routines_.begin(), routines_.end(), [](const auto& t) {
    return !(t->done || t->killed) || t->running;
  });
  for (auto it = keep; it != routines_.end(); ++it) dead.push_back(std::move(*it));
  routines_.erase(keep, routines_.end());
  // Destroying the frames runs the routines' local destructors, which may touch the world.
  for (auto& t : dead)
    if (t->root) t->root.destroy();
}

void World::RunRoutinesAndInvokes(const TimeState& t) {
  // Slack for rounding: a wait until 2.0 ends at 1.9999995 rather than a frame later.
  constexpr double kEps = 1e-6;
  // By index, with the size read afresh, because a resumed routine may add to routines_.
  for (std::size_t i = 0; i < routines_.size(); ++i) {
    detail::RoutineTask* task = routines_[i].get();
    if (task->done || task->killed || task->running) continue;
    Component* host = task->host.Get();
    const bool ownerGone = std::any_of(task->owners.begin(), task->owners.end(), [](const auto& o) { return !o; });
    if (!host || ownerGone) {
      task->killed = true;
      routinesDirty_ = true;
      continue;
    }
    if (task->frame >= t.frameCount) continue;  // a wait always ends on a later frame
    bool ready = false;
    switch (task->wait) {
      case detail::WaitKind::Scaled: ready = t.time + kEps >= task->until; break;
      case detail::WaitKind::Real: ready = t.unscaledTime + kEps >= task->until; break;
      case detail::WaitKind::Frame: ready = true; break;
      default: ready = false; break;
    }
    if (!ready) continue;
    // Cleared before the resume, which may begin the next wait; clearing it afterwards would wipe
    // that wait and leave the routine asleep.
    task->wait = detail::WaitKind::None;
    Resume(*task);
  }
  SweepRoutines();

  if (invokes_.empty()) return;
  // Due calls leave invokes_ before the first of them runs, so one that schedules another does not
  // change the list during the walk.
  std::vector<PendingInvoke> due;
  std::erase_if(invokes_, [&](const PendingInvoke& p) {
    if (!p.host) return true;
    if (p.due <= t.time + kEps) {
      due.push_back(p);
      return true;
    }
    return false;
  });
  // Earliest first, ties by order: dues 1.2, 1.0 and 1.0 with orders 1, 3 and 2 run as orders 2,
  // 3, 1.
  std::sort(due.begin(), due.end(), [](const PendingInvoke& a, const PendingInvoke& b) {
    return a.due != b.due ? a.due < b.due : a.order < b.order;
  });
  // The host is looked up again, since an earlier call may have destroyed it.
  for (auto& p : due)
    if (Component* c = p.host.Get()) c->Call(p.op);
}

}  // namespace px::engine
