#include "data_dir.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "px/log.h"

namespace px::app {

namespace {
// Held open to the end of the process; the kernel drops the lock with it.
int g_lock = -1;
}  // namespace

bool ClaimDataDir(const std::string& dir, std::string& error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (fs::exists(dir, ec) && !fs::is_directory(dir, ec)) {
    error = "data directory " + dir + " is not a directory";
    return false;
  }
  if (!fs::is_directory(dir, ec)) {
    fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir)) {
      error = "data directory " + dir + " cannot be created: " + (ec ? ec.message() : "not a directory");
      return false;
    }
  }
  const std::string lockPath = (fs::path(dir) / "paddock.lock").string();
  // Not inherited by the programs the game starts (the link opener), so it ends with us.
  int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) fd = ::open(lockPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    // A read-only directory: nothing will be saved there anyway, so play without the lock.
    Log::Error("data directory {}: no lock file ({}); another program could use it too", dir, std::strerror(errno));
    return true;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int why = errno;
    ::close(fd);
    error = why == EWOULDBLOCK ? "data directory " + dir + " is in use by another paddock; close it first"
                               : "data directory " + dir + " cannot be locked: " + std::strerror(why);
    return false;
  }
  g_lock = fd;
  return true;
}

}  // namespace px::app
