// Timed routines: C++20 coroutines hosted by a component and resumed by the frame loop.
//
//   Routine GamePlay::ILevelUp() {
//     co_await WaitSeconds{1.f};      // scaled time; freezes while the time scale is 0
//     co_await WaitRealSeconds{0.5f}; // real time
//     co_await NextFrame{};
//     co_await OtherRoutine();        // runs it to its end, then goes on
//   }
//
// A wait always resumes on a later frame. A routine ends when it returns, when its host's object
// is deactivated or destroyed, or when the host stops its routines; its locals are destroyed then.
// A routine that is a member of another component (the riding controller hosting
// `GamePlay::IButtonActive`) is owned by that component too: it also ends when that component is
// destroyed or its object deactivated, so it never resumes into an object that is gone.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <type_traits>
#include <utility>

namespace px {

class Component;

namespace detail {
struct RoutineTask;
enum class WaitKind : std::uint8_t { None, Scaled, Real, Frame, Child };
void BeginWait(RoutineTask* task, WaitKind kind, double seconds);
void AddOwner(RoutineTask* task, const Component* owner);
}  // namespace detail

class [[nodiscard]] Routine {
 public:
  struct promise_type {
    detail::RoutineTask* task = nullptr;
    std::coroutine_handle<promise_type> parent{};
    const Component* owner = nullptr;  // the component whose member this routine is, if any

    promise_type() = default;
    // A member routine of a component receives that component first.
    template <class Self, class... Args>
      requires std::is_convertible_v<std::remove_reference_t<Self>*, const Component*>
    explicit promise_type(Self& self, Args&...) noexcept : owner(&self) {}

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Destroy(); }

  Handle Release() { return std::exchange(handle_, {}); }
  bool Valid() const { return static_cast<bool>(handle_); }

  // Awaiting a routine from inside another runs it as a step of the outer one.
  bool await_ready() const noexcept { return !handle_ || handle_.done(); }
  std::coroutine_handle<> await_suspend(Handle outer) noexcept;
  void await_resume() const noexcept {}

 private:
  void Destroy() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_{};
};

struct WaitSeconds {
  float seconds = 0.f;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    detail::BeginWait(h.promise().task, detail::WaitKind::Scaled, seconds);
  }
  void await_resume() const noexcept {}
};

struct WaitRealSeconds {
  float seconds = 0.f;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    detail::BeginWait(h.promise().task, detail::WaitKind::Real, seconds);
  }
  void await_resume() const noexcept {}
};

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    detail::BeginWait(h.promise().task, detail::WaitKind::Frame, 0.0);
  }
  void await_resume() const noexcept {}
};

// Identifies one started routine so that it can be stopped on its own.
struct RoutineId {
  std::uint64_t value = 0;
  explicit operator bool() const { return value != 0; }
};

}  // namespace px
