// The analytics client the game reports its events through: a dependency check that runs in the
// background and hands its result to the main thread, a collection switch, and named events with
// string parameters. Game code calls the static `Analytics` facade; the program installs an
// implementation at start-up (the local client in src/kits) and tests may install a double.
// With nothing installed, events are dropped and a dependency check never completes.
#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "px/application.h"

namespace px {

enum class DependencyStatus {
  Available,               // ready: events can be sent
  UnavailableDisabled,     // switched off on this device
  UnavailableInvalid,      // installed but broken
  UnavailableMissing,      // something the client needs is not there and could not be made
  UnavailablePermission,   // not allowed to write where it must
  UnavailableOther,
};

constexpr std::string_view ToString(DependencyStatus status) {
  switch (status) {
    case DependencyStatus::Available: return "Available";
    case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
    case DependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
    case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
    case DependencyStatus::UnavailablePermission: return "UnavailablePermission";
    case DependencyStatus::UnavailableOther: return "UnavailableOther";
  }
  return "?";
}

// The result of a dependency check. Everything about it happens on the main thread: the client
// completes it from a main-thread hand-over, and continuations run there.
class DependencyTask {
 public:
  using Continuation = std::function<void(DependencyStatus)>;

  DependencyTask() : state_(std::make_shared<State>()) {}

  bool IsCompleted() const { return state_->done; }
  DependencyStatus Result() const { return state_->status; }

  // `fn` runs on the main thread with the status once the check is over; if it is over
  // already, at the start of the next frame (never inside this call).
  void ContinueWithOnMainThread(Continuation fn) {
    if (!fn) return;
    if (state_->done) {
      MainThread::Post([fn = std::move(fn), status = state_->status] { fn(status); });
      return;
    }
    state_->continuations.push_back(std::move(fn));
  }

  // For clients, on the main thread: ends the check and runs the waiting continuations.
  void Complete(DependencyStatus status) {
    if (state_->done) return;
    state_->done = true;
    state_->status = status;
    auto waiting = std::move(state_->continuations);
    state_->continuations.clear();
    for (auto& fn : waiting) fn(status);
  }

 private:
  struct State {
    bool done = false;
    DependencyStatus status = DependencyStatus::UnavailableOther;
    std::vector<Continuation> continuations;
  };
  std::shared_ptr<State> state_;
};

// The client's application handle: what it was set up for.
struct AnalyticsApp {
  std::string name;
};

struct AnalyticsParameter {
  std::string name;
  std::string value;
  friend bool operator==(const AnalyticsParameter&, const AnalyticsParameter&) = default;
};

class AnalyticsClient {
 public:
  virtual ~AnalyticsClient() = default;

  // Checks (and where it can, puts right) what the client needs; the result arrives on the main
  // thread.
  virtual DependencyTask CheckAndFixDependenciesAsync() = 0;
  // Null until a dependency check has reported Available.
  virtual std::shared_ptr<AnalyticsApp> DefaultInstance() = 0;
  virtual void SetAnalyticsCollectionEnabled(bool enabled) = 0;
  // Fire and forget: never blocks the frame.
  virtual void LogEvent(std::string_view name) = 0;
  virtual void LogEvent(std::string_view name, std::span<const AnalyticsParameter> parameters) = 0;
  // Sends what is waiting now rather than with the next batch: for an event a crash must not lose.
  virtual void Flush() {}
};

// Static access to the installed client: `px::Analytics::LogEvent("level_start_04")`.
class Analytics {
 public:
  // Installs `client` (null: none) and returns the one it replaces, so a test can put it back.
  static std::shared_ptr<AnalyticsClient> Install(std::shared_ptr<AnalyticsClient> client) {
    return std::exchange(Slot(), std::move(client));
  }
  static AnalyticsClient* Current() { return Slot().get(); }

  static DependencyTask CheckAndFixDependenciesAsync() {
    if (auto* c = Current()) return c->CheckAndFixDependenciesAsync();
    return {};
  }
  static std::shared_ptr<AnalyticsApp> DefaultInstance() {
    auto* c = Current();
    return c ? c->DefaultInstance() : nullptr;
  }
  static void SetAnalyticsCollectionEnabled(bool enabled) {
    if (auto* c = Current()) c->SetAnalyticsCollectionEnabled(enabled);
  }
  static void LogEvent(std::string_view name) {
    if (auto* c = Current()) c->LogEvent(name);
  }
  static void LogEvent(std::string_view name, std::span<const AnalyticsParameter> parameters) {
    if (auto* c = Current()) c->LogEvent(name, parameters);
  }
  static void Flush() {
    if (auto* c = Current()) c->Flush();
  }
  static void LogEvent(std::string_view name, std::initializer_list<AnalyticsParameter> parameters) {
    LogEvent(name, std::span<const AnalyticsParameter>(parameters.begin(), parameters.size()));
  }

 private:
  static std::shared_ptr<AnalyticsClient>& Slot() {
    static std::shared_ptr<AnalyticsClient> slot;
    return slot;
  }
};

// Lets a test swap the client for its own scope.
class ScopedAnalytics {
 public:
  explicit ScopedAnalytics(std::shared_ptr<AnalyticsClient> client) : previous_(Analytics::Install(std::move(client))) {}
  ~ScopedAnalytics() { Analytics::Install(std::move(previous_)); }
  ScopedAnalytics(const ScopedAnalytics&) = delete;
  ScopedAnalytics& operator=(const ScopedAnalytics&) = delete;

 private:
  std::shared_ptr<AnalyticsClient> previous_;
};

}  // namespace px
