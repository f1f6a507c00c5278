// Analytics: the process-wide facade every report goes through, the button component that
// reports its own event name, and the start-up component that readies the client. Reports are
// fire and forget; those made before the facade is initialised are dropped without a message.
#pragma once

#include <memory>
#include <string>

#include "px/analytics.h"
#include "px/binding.h"
#include "px/component.h"
#include "px/object.h"
#include "px/services/singleton.h"
#include "px/ui.h"

class AnalyticsManager : public Singleton<AnalyticsManager> {
 public:
  px::DependencyStatus dependencyStatus = px::DependencyStatus::UnavailableOther;  // only set here
  bool isInitialized = false;
  std::shared_ptr<px::AnalyticsApp> app;  // taken when the dependency check succeeds

  // Starts the dependency check; when it reports Available the facade takes the client's
  // application and initialises itself.
  void Start() override;

  void LogEvent(const std::string& eventName);
  void LogEvent(const std::string& eventName, const std::string& paramName, const std::string& paramValue);

  // Level numbers are the level controller's index, at least two digits ("03", "12", "120").
  void LogLevelStart(int levelNum);
  void LogLevelStart(int levelNum, const std::string& modeName);
  void LogLevelComplete(const std::string& levelNum);  // used as passed: "LevelNo4"
  void LogLevelComplete(int levelNum, const std::string& modeName);
  void LogLevelFail(int levelNum);
  void LogLevelFail(int levelNum, const std::string& modeName);

 private:
  void InitializeTavrel();
};

// Reports `logMsg` on every press of the button on its object.
class TavrelEventLogger : public px::Component {
 public:
  bool onButtonClick = false;
  std::string logMsg;
  px::Ref<px::Button> btnComp;  // found when created; may be none

  static void Bind(px::BindTable& t);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  void LogEventOnButton();
  void LogEvent(std::string eventMsg);  // for scene wiring

 private:
  int clickListener_ = 0;
};

// Readies the analytics client when its scene starts; touches nothing else.
class initTavrel : public px::Component {
 public:
  void Start() override;
};
