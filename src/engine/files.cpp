// Crash-safe file writes: temporary file, fsync, rename over, fsync of the directory.
#include "px/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace px::files {
namespace {
// Replaces, reads and renames whole files through POSIX calls and streams. WriteAtomic() fills a
// sibling ".tmp" file and renames it over the target, so a reader sees the old bytes or the new,
// not a mix. Failures come back as return values, with errno text where the caller passes a string
// for it.
std::string DirOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}
std::string Errno(const char* what, const std::string& path) {
  return std::string(what) + " " + path + ": " + std::strerror(errno);
}
}  // namespace

bool WriteAtomic(const std::string& path, std::string_view bytes, std::string* error, std::string* reason) {
  // Taken at the failing call, before the clean-up can change errno.
  auto fail = [&](const char* what, const std::string& where) {
    if (error) *error = Errno(what, where);
    if (reason) *reason = std::strerror(errno);
  };
  const std::string tmp = path + ".tmp";
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    fail("cannot create", tmp);
    return false;
  }
  std::size_t written = 0;
  // write() may take fewer bytes than asked, so the loop goes on from where it stopped. A signal
  // (EINTR) just repeats the call.
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      fail("cannot write", tmp);
      ::close(fd);
      ::unlink(tmp.c_str());
      return false;
    }
    written += std::size_t(n);
  }
  // Flushed before the rename; otherwise a crash could leave the new name on missing data.
  if (::fsync(fd) != 0) {
    fail("cannot flush", tmp);
    ::close(fd);
    ::unlink(tmp.c_str());
    return false;
  }
  ::close(fd);
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    fail("cannot replace", path);
    ::unlink(tmp.c_str());
    return false;
  }
  // The file is already replaced here, so a failure to sync the directory does not change the
  // result.
  const int dfd = ::open(DirOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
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
  return ::stat(path.c_str(), &st) == 0;
}

std::string KeepAside(const std::string& path) {
  std::string target = path + ".corrupt";
  // Tries ".corrupt", then ".corrupt.1", ".corrupt.2" and so on, so earlier copies are kept. An
  // empty result means the rename failed.
  for (int n = 1; Exists(target) && n < 10000; ++n) target = path + ".corrupt." + std::to_string(n);
  if (::rename(path.c_str(), target.c_str()) != 0) return {};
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
