// A component that writes each lifecycle callback it gets into a shared journal.
#pragma once

#include <string>
#include <vector>

#include "px/game_object.h"

namespace px::test {

struct Journal {
  std::vector<std::string> lines;
  void Add(const std::string& s) { lines.push_back(s); }
  std::vector<std::string> Take() { return std::exchange(lines, {}); }
};

class Recorder : public Component {
 public:
  // Set before AddComponent, since a live object's creation step runs inside it.
  static inline Journal* next = nullptr;
  Journal* journal = next;
  bool logUpdates = true;
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void Update() override {
    if (logUpdates) Note("Update");
  }
  void FixedUpdate() override { ++fixedSteps; }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  int fixedSteps = 0;

 private:
  void Note(const char* what) {
    if (journal) journal->Add(name() + ":" + what);
  }
};

inline Recorder* AddRecorder(GameObject* go, Journal& j, bool enabled = true) {
  Recorder::next = &j;
  auto* r = go->AddComponent<Recorder>();
  Recorder::next = nullptr;
  r->SetEnabled(enabled);
  return r;
}

}  // namespace px::test
