// The analytics facade, the button logger and the client start-up.
#include "px/services/analytics_manager.h"

#include <fmt/format.h>

#include "px/game_object.h"
#include "px/log.h"

namespace {

// The "00" pattern: at least two digits, a minus sign in front of them.
std::string TwoDigits(int n) {
  // Negating in 64 bits keeps the lowest int from overflowing. The sign is written apart from the
  // number because a plain "{:02}" counts it towards the width: -3 would come out as "-3", here it
  // gives "-03".
  if (n < 0) return fmt::format("-{:02}", -static_cast<long long>(n));
  return fmt::format("{:02}", n);
}

// A level's end is written as it happens, so that a crash right after it does not lose it.
void SendLevelEnd(const std::string& eventName) {
  px::Analytics::LogEvent(eventName);
  px::Analytics::Flush();
}

void LogUnresolved(px::DependencyStatus status) {
  px::Log::Error("Could not resolve all analytics dependencies: {}", px::ToString(status));
}

}  // namespace

void AnalyticsManager::Start() {
  if (gameObject().DestroyRequested()) return;  // a second facade on its way out
  // The callback holds a handle instead of a bare `this`, so that it can tell whether the
  // component still exists when the check ends.
  px::Ref<AnalyticsManager> self(this);
  // Continuing on the main thread lets the callback write the facade's fields without a lock,
  // though the report methods read them.
  px::Analytics::CheckAndFixDependenciesAsync().ContinueWithOnMainThread([self](px::DependencyStatus status) {
    if (status != px::DependencyStatus::Available) {
      LogUnresolved(status);
      return;
    }
    // The facade may have gone with its scene while the check ran.
    AnalyticsManager* facade = self.Get();
    if (!facade) return;
    facade->app = px::Analytics::DefaultInstance();
    // Initialised here, once the client is ready, so that reports are really sent.
    if (facade->app) facade->InitializeTavrel();
  });
}

// Collection is switched on before the flag is set, so no report passes the gate while collection
// is still off.
void AnalyticsManager::InitializeTavrel() {
  px::Analytics::SetAnalyticsCollectionEnabled(true);
  isInitialized = true;
}

void AnalyticsManager::LogEvent(const std::string& eventName) {
  if (!isInitialized) return;
  px::Analytics::LogEvent(eventName);
}

// Sends the event with a single name and value pair; the same gate applies as for the plain form.
void AnalyticsManager::LogEvent(const std::string& eventName, const std::string& paramName,
                                const std::string& paramValue) {
  if (!isInitialized) return;
  px::Analytics::LogEvent(eventName, {px::AnalyticsParameter{paramName, paramValue}});
}

void AnalyticsManager::LogLevelStart(int levelNum) {
  if (!isInitialized) return;
  // Level 3 is reported as "level_start_03", level 120 as "level_start_120".
  LogEvent("level_start_" + TwoDigits(levelNum));
}

void AnalyticsManager::LogLevelStart(int levelNum, const std::string& modeName) {
  if (!isInitialized) return;
  // The mode goes between the prefix and the number: mode "snow" and level 7 give
  // "level_start_snow_07".
  LogEvent("level_start_" + modeName + "_" + TwoDigits(levelNum));
}

void AnalyticsManager::LogLevelComplete(const std::string& levelNum) {
  if (!isInitialized) return;
  SendLevelEnd("level_complete_" + levelNum);
}

void AnalyticsManager::LogLevelComplete(int levelNum, const std::string& modeName) {
  if (!isInitialized) return;
  SendLevelEnd("level_complete_" + modeName + "_" + TwoDigits(levelNum));
}

void AnalyticsManager::LogLevelFail(int levelNum) {
  if (!isInitialized) return;
  SendLevelEnd("level_fail_" + TwoDigits(levelNum));
}

void AnalyticsManager::LogLevelFail(int levelNum, const std::string& modeName) {
  if (!isInitialized) return;
  SendLevelEnd("level_fail_" + modeName + "_" + TwoDigits(levelNum));
}

void TavrelEventLogger::Bind(px::BindTable& t) {
  t.Op("LogEventOnButton", &TavrelEventLogger::LogEventOnButton);
  t.Op("LogEvent", &TavrelEventLogger::LogEvent);
}

void TavrelEventLogger::Awake() { btnComp = GetComponent<px::Button>(); }

// `onButtonClick` is read both here and in OnDisable, so it must keep its value while the
// component is on; otherwise adding and removing the listener no longer pair up.
void TavrelEventLogger::OnEnable() {
  if (btnComp && onButtonClick) clickListener_ = btnComp->onClick.AddListener([this] { LogEventOnButton(); }, this);
}

void TavrelEventLogger::OnDisable() {
  if (btnComp && onButtonClick) btnComp->onClick.RemoveListener(clickListener_);
}

// `Ins` may create the facade on the spot. A facade made that way is not initialised until its own
// Start and dependency check are through, so this first report is dropped.
void TavrelEventLogger::LogEventOnButton() {
  AnalyticsManager* facade = AnalyticsManager::Ins();
  if (facade && !logMsg.empty()) facade->LogEvent(logMsg);
}

void TavrelEventLogger::LogEvent(std::string eventMsg) {
  if (AnalyticsManager* facade = AnalyticsManager::Ins()) facade->LogEvent(eventMsg);
}

// Runs a check of its own and leaves the facade's `isInitialized` alone; reports still wait for
// AnalyticsManager::Start.
void initTavrel::Start() {
  px::Analytics::CheckAndFixDependenciesAsync().ContinueWithOnMainThread([](px::DependencyStatus status) {
    if (status == px::DependencyStatus::Available) {
      (void)px::Analytics::DefaultInstance();  // fetched for its side effect only
    } else {
      LogUnresolved(status);
    }
  });
}
