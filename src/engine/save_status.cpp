/*
 * Collects causes of failed saves and messages about files kept aside until a caller takes them,
 * which empties that list. Both live in one static state that starts afresh when the running
 * engine's serial changes.
 */
#include "px/save_status.h"

#include <algorithm>

#include "px/engine/engine.h"

namespace px::SaveStatus {
namespace {

struct State {
  std::uint64_t owner = 0;  // the engine's serial: a new engine (a new run, or a test) starts afresh
  std::vector<std::string> told;
  std::vector<std::string> fresh;
  std::vector<std::string> keptAside;
};

State& Current() {
  static State state;
  const engine::Engine* running = engine::Engine::TryCurrent();
  const std::uint64_t serial = running ? running->Serial() : 0;
  if (state.owner != serial) state = State{serial, {}, {}, {}};
  return state;
}

}  // namespace

void Failed(std::string_view cause) {
  State& s = Current();
  // told outlives TakeNew, so a cause that repeats under the same engine is handed out once.
  if (std::find(s.told.begin(), s.told.end(), cause) != s.told.end()) return;
  s.told.emplace_back(cause);
  s.fresh.emplace_back(cause);
}

std::vector<std::string> TakeNew() { return std::exchange(Current().fresh, {}); }

void FileKeptAside(std::string_view message) { Current().keptAside.emplace_back(message); }

std::vector<std::string> TakeKeptAside() { return std::exchange(Current().keptAside, {}); }

}  // namespace px::SaveStatus
