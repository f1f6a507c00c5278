// The engine's side of the data directory's files: crash points for the kill tests, the clean-up
// of temporary files a killed run left, and the hook a back end uses to make writes last (the
// browser's store is synced after each one).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace px::files {

// A point where a crash would hurt most: before each create, write, flush, rename and removal of
// a saved file. With PADDOCK_TEST_KILL_AT=N the program kills itself (SIGKILL) at the N-th such
// point of the run; with PADDOCK_TEST_KILL_AT=outcome:N, at the N-th inside the save of a level's
// outcome. Without it, nothing happens.
void CrashPoint();
// Marks the saves of a level's outcome while it lives, for PADDOCK_TEST_KILL_AT=outcome:N.
struct OutcomeScope {
  OutcomeScope();
  ~OutcomeScope();
  OutcomeScope(const OutcomeScope&) = delete;
  OutcomeScope& operator=(const OutcomeScope&) = delete;
};

// Removes the temporary files ("*.tmp") a killed run left in `dir`; directories and what links
// point at are left alone. Returns the names removed.
std::vector<std::string> RemoveStaleTemporaries(const std::string& dir);

// The steps of WriteAtomic and Remove for files saved together: the new file's bytes last, but
// its name (or a removal) only once its directory is flushed, which SyncDirectory does for all
// of them at once.
bool WriteAtomicUnsynced(const std::string& path, std::string_view bytes, std::string* error = nullptr,
                         std::string* reason = nullptr);
bool RemoveUnsynced(const std::string& path);
void SyncDirectory(const std::string& dir);

// Called after every write that reached the disk (null: nothing).
void SetDurableWriteHook(std::function<void()> hook);

}  // namespace px::files
