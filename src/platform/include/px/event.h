// Scene events (button presses, door events): persistent listeners wired by the scene and
// run-time listeners added by code. Invoking runs over a snapshot, so a listener added during
// an invoke takes effect from the next one. Listeners whose target is gone are skipped.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "px/binding.h"
#include "px/component.h"
#include "px/object.h"

namespace px {

namespace detail {
// Runs one listener inside the callback boundary: a scene error is logged, the rest still run.
void GuardedCall(const std::function<void()>& fn, Object* context);
void CallPersistent(Component& target, const std::string& op, const Arg& arg);
void ReportOwnerlessListener();
// Whether a scene's wiring reaches an operation of `target`; when it does not, a scene error is
// logged now, where the wiring is made, and not when the event first fires.
bool WiringReaches(const Component* target, std::string_view op);
}  // namespace detail

template <class... A>
class EventOf {
 public:
  struct Persistent {
    Ref<Component> target;
    std::string op;
    Arg arg;  // none: an event with one value passes that value
  };

  // Scene wiring: call `op` on `target` with `arg`. Wiring to an operation the target does not
  // publish is refused at once.
  void AddPersistent(Component* target, std::string op, Arg arg = {}) {
    if (!detail::WiringReaches(target, op)) return;
    persistent_.push_back({Ref<Component>(target), std::move(op), std::move(arg)});
  }
  // Code: returns an id for RemoveListener. Every listener has an owner, the object whose state
  // it uses: once that object is gone the listener is never called again.
  int AddListener(std::function<void(A...)> fn, Object* owner) {
    if (!owner) {
      detail::ReportOwnerlessListener();
      return 0;
    }
    int id = ++nextId_;
    runtime_.push_back({id, std::move(fn), owner->SlotIndex(), owner->SlotGeneration()});
    return id;
  }
  void RemoveListener(int id) { std::erase_if(runtime_, [id](const Runtime& r) { return r.id == id; }); }
  // Removes the run-time listeners only; the scene's wiring stays.
  void RemoveAllListeners() { runtime_.clear(); }
  std::size_t PersistentCount() const { return persistent_.size(); }
  std::size_t ListenerCount() const { return runtime_.size(); }
  const std::vector<Persistent>& PersistentListeners() const { return persistent_; }

  void Invoke(A... args) {
    const auto persistent = persistent_;
    const auto runtime = runtime_;
    for (const auto& p : persistent) {
      Component* target = p.target.Get();
      if (!target) continue;
      Arg arg = p.arg;
      if constexpr (sizeof...(A) == 1) {
        if (std::holds_alternative<std::monostate>(arg)) arg = Arg(args...);
      }
      detail::CallPersistent(*target, p.op, arg);
    }
    for (const auto& r : runtime) {
      Object* owner = detail::Resolve(r.ownerSlot, r.ownerGen);
      if (!owner) continue;
      detail::GuardedCall([&] { r.fn(args...); }, owner);
    }
  }

 private:
  struct Runtime {
    int id;
    std::function<void(A...)> fn;
    std::uint32_t ownerSlot;
    std::uint32_t ownerGen;
  };
  std::vector<Persistent> persistent_;
  std::vector<Runtime> runtime_;
  int nextId_ = 0;
};

using Event = EventOf<>;

}  // namespace px
