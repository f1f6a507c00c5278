// Any bytes at all as prefs.json, read as the game reads it at start: loading never crashes,
// runs out of stack or reads out of bounds, and what it keeps is what it writes back: the file
// saved from it reads back to the same preferences, with nothing dropped the second time.
#include <dirent.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "px/engine/prefs.h"
#include "px/engine/save_store.h"
#include "px/log.h"
#include "px/save_status.h"

// The engine around the store is left out: the log goes nowhere, the player's notices too, and
// the data directory's store is not used (the preferences read their file themselves).
void px::Log::Write(LogLevel, std::string_view) {}
void px::SaveStatus::Failed(std::string_view) {}
void px::SaveStatus::FileKeptAside(std::string_view) {}
std::optional<std::string> px::engine::SaveStore::Read(std::string_view) const { std::abort(); }
bool px::engine::SaveStore::Exists(std::string_view) const { std::abort(); }
bool px::engine::SaveStore::Write(std::vector<File>, std::string*, std::string*, bool) { std::abort(); }

namespace {

[[noreturn]] void Fault(const char* what, const std::string& detail) {
  std::fprintf(stderr, "%s\n%s\n", what, detail.c_str());
  std::abort();
}

const std::string& Dir() {
  static const std::string dir = [] {
    std::string t = (std::getenv("TMPDIR") ? std::string(std::getenv("TMPDIR")) : std::string("/tmp")) + "/prefs-fuzz-XXXXXX";
    if (!::mkdtemp(t.data())) std::abort();
    return t;
  }();
  return dir;
}

// Copies kept aside by a refused file, left from the input before.
void Empty(const std::string& dir) {
  if (DIR* d = ::opendir(dir.c_str())) {
    while (dirent* e = ::readdir(d))
      if (e->d_name[0] != '.') ::unlink((dir + "/" + e->d_name).c_str());
    ::closedir(d);
  }
}

std::string LoadedFrom(const std::string& path, std::string_view bytes, bool* dirty) {
  Empty(Dir());
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0) Fault("the file could not be written", path);
  px::engine::Prefs prefs(path);
  prefs.Load();
  *dirty = prefs.Dirty();
  return prefs.ToJson();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = Dir() + "/prefs.json";
  bool dirty = false, dirtyAgain = false;
  const std::string saved = LoadedFrom(path, std::string_view(reinterpret_cast<const char*>(data), size), &dirty);
  const std::string again = LoadedFrom(path, saved, &dirtyAgain);
  if (again != saved) Fault("the saved preferences read back otherwise", saved + "\n---\n" + again);
  if (dirtyAgain) Fault("the saved preferences lose a key when read back", saved);
  return 0;
}
