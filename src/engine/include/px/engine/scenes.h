// Registered scenes and the pending load, carried out at the end of a frame.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "px/scene.h"

namespace px::engine {

class SceneRegistry {
 public:
  struct Entry {
    std::string name;
    SceneManager::Builder build;
  };
  struct Pending {
    int index = -1;
    std::shared_ptr<AsyncOperation> op;
    int framesLeft = 0;
  };

  void Register(std::string name, SceneManager::Builder build);
  int IndexOf(std::string_view name) const;
  const std::vector<Entry>& Entries() const { return entries_; }

  std::vector<Entry> entries_;
  int active = -1;
  int builds = 0;  // scenes built so far, a reload of the same scene included
  std::optional<Pending> pending;
};

}  // namespace px::engine
