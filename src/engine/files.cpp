// Crash-safe file writes: a new temporary file, fsync, rename over, fsync of the directory.
// The system calls sit in the "system's part" below, the one piece a platform without them
// replaces; the browser build keeps them (its file system emulates them) and syncs to its store
// through the hook after each durable write.
#include "px/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "px/engine/file_ops.h"

namespace px::files {
namespace {

// ---------------------------------------------------------------------------------------------
// The system's part

std::string DirOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}
std::string Errno(const char* what, const std::string& path) {
  return std::string(what) + " " + path + ": " + std::strerror(errno);
}

// A file that did not exist, never reached through a link: a link or a file planted under the
// temporary name makes us take the next name, not write through it.
int CreateNew(const std::string& path, std::string* tmp) {
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    *tmp = path + "." + std::to_string(::getpid()) + "." + std::to_string(counter++) + ".tmp";
    const int fd = ::open(tmp->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

bool WriteAll(int fd, std::string_view bytes) {
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    written += std::size_t(n);
  }
  return true;
}

void SyncDir(const std::string& dir) {
  const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
}

std::function<void()>& DurableHook() {
  static std::function<void()> hook;
  return hook;
}

// "12" or "outcome:3" from PADDOCK_TEST_KILL_AT: the number of the crash point (counted from 1,
// all of them or only those inside saves of a level's outcome) at which the program kills itself.
struct KillPlan {
  bool outcomeOnly = false;
  long at = 0;
};
KillPlan ReadKillPlan() {
  KillPlan plan;
  const char* text = std::getenv("PADDOCK_TEST_KILL_AT");
  if (!text || !*text) return plan;
  std::string s(text);
  if (s.rfind("outcome:", 0) == 0) {
    plan.outcomeOnly = true;
    s.erase(0, 8);
  }
  plan.at = std::strtol(s.c_str(), nullptr, 10);
  return plan;
}
std::atomic<int> g_outcomeDepth{0};

}  // namespace

// ---------------------------------------------------------------------------------------------

void CrashPoint() {
  static const KillPlan plan = ReadKillPlan();
  if (plan.at <= 0) return;
  if (plan.outcomeOnly && g_outcomeDepth.load() == 0) return;
  static std::atomic<long> passed{0};
  if (++passed == plan.at) ::kill(::getpid(), SIGKILL);
}

OutcomeScope::OutcomeScope() { ++g_outcomeDepth; }
OutcomeScope::~OutcomeScope() { --g_outcomeDepth; }

void SetDurableWriteHook(std::function<void()> hook) { DurableHook() = std::move(hook); }

bool WriteAtomicUnsynced(const std::string& path, std::string_view bytes, std::string* error, std::string* reason) {
  // Taken at the failing call, before the clean-up can change errno.
  auto fail = [&](const char* what, const std::string& where) {
    if (error) *error = Errno(what, where);
    if (reason) *reason = std::strerror(errno);
  };
  CrashPoint();
  std::string tmp;
  const int fd = CreateNew(path, &tmp);
  if (fd < 0) {
    fail("cannot create", tmp);
    return false;
  }
  CrashPoint();
  if (!WriteAll(fd, bytes)) {
    fail("cannot write", tmp);
    ::close(fd);
    ::unlink(tmp.c_str());
    return false;
  }
  CrashPoint();
  if (::fsync(fd) != 0) {
    fail("cannot flush", tmp);
    ::close(fd);
    ::unlink(tmp.c_str());
    return false;
  }
  ::close(fd);
  CrashPoint();
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    fail("cannot replace", path);
    ::unlink(tmp.c_str());
    return false;
  }
  return true;
}

void SyncDirectory(const std::string& dir) {
  CrashPoint();
  SyncDir(dir);
  if (DurableHook()) DurableHook()();
}

bool WriteAtomic(const std::string& path, std::string_view bytes, std::string* error, std::string* reason) {
  if (!WriteAtomicUnsynced(path, bytes, error, reason)) return false;
  SyncDirectory(DirOf(path));
  return true;
}

bool RemoveUnsynced(const std::string& path) {
  CrashPoint();
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) return false;
  if (DurableHook()) DurableHook()();
  return true;
}

bool Remove(const std::string& path) {
  CrashPoint();
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) return false;
  SyncDir(DirOf(path));
  if (DurableHook()) DurableHook()();
  return true;
}

std::vector<std::string> RemoveStaleTemporaries(const std::string& dir) {
  std::vector<std::string> removed;
  DIR* d = ::opendir(dir.c_str());
  if (!d) return removed;
  while (const dirent* entry = ::readdir(d)) {
    const std::string name = entry->d_name;
    if (name.size() <= 4 || name.compare(name.size() - 4, 4, ".tmp") != 0) continue;
    const std::string path = Join(dir, name);
    struct stat st{};
    // A directory of that name is not ours to remove; a link goes, not what it points at.
    if (::lstat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) continue;
    if (::unlink(path.c_str()) == 0) removed.push_back(name);
  }
  ::closedir(d);
  return removed;
}

std::optional<std::string> Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return ss.str();
}

bool Exists(const std::string& path) {
  struct stat st{};
  return ::lstat(path.c_str(), &st) == 0;
}

namespace {
// "name.corrupt", then "name.corrupt.1", ...: the first that is not taken.
std::string FreeName(const std::string& path, const char* suffix) {
  std::string target = path + suffix;
  for (int n = 1; Exists(target) && n < 10000; ++n) target = path + suffix + "." + std::to_string(n);
  return target;
}
}  // namespace

std::string KeepAside(const std::string& path) {
  const std::string target = FreeName(path, ".corrupt");
  if (::rename(path.c_str(), target.c_str()) != 0) return {};
  SyncDir(DirOf(path));
  return target;
}

std::string KeepCopy(const std::string& path, std::string_view bytes, const char* suffix) {
  const std::string target = FreeName(path, suffix);
  if (!WriteAtomic(target, bytes)) return {};
  return target;
}

std::string Join(std::string_view dir, std::string_view name) {
  if (dir.empty()) return std::string(name);
  std::string out(dir);
  if (out.back() != '/') out += '/';
  out += name;
  return out;
}

}  // namespace px::files
