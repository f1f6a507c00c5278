/*
 * Fans each log message out to stderr, an optional file and any live captures. The destinations
 * sit in one function-local static, created on first use, whose mutex guards the settings and the
 * capture list. Setters change that state, a capture adds itself when constructed and removes
 * itself when destroyed, and Log::Write holds the lock while it delivers one message everywhere,
 * so lines from two threads do not interleave.
 */
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <mutex>

#include "px/engine/log_sink.h"

namespace px {
namespace engine {
namespace {
struct Sinks {
  std::mutex mutex;  // the analytics worker may log too
  bool toStderr = true;
  bool verbose = false;  // info lines on the terminal too
  std::ofstream file;
  std::vector<LogCapture*> captures;
};
Sinks& S() {
  static Sinks s;
  return s;
}
}  // namespace

// Takes no lock itself: Log::Write already holds the mutex, which is not recursive. The text is
// copied because the view may not outlive the call.
void DeliverToCaptures(LogLevel level, std::string_view text) {
  for (LogCapture* c : S().captures) c->lines_.push_back({level, std::string(text)});
}

LogCapture::LogCapture() {
  std::lock_guard lock(S().mutex);
  S().captures.push_back(this);
}
LogCapture::~LogCapture() {
  std::lock_guard lock(S().mutex);
  auto& c = S().captures;
  // Without this, the next write would push into a destroyed capture.
  c.erase(std::remove(c.begin(), c.end(), this), c.end());
}
bool LogCapture::Contains(std::string_view text) const { return Count(text) > 0; }
int LogCapture::Count(std::string_view text) const {
  return static_cast<int>(std::count_if(lines_.begin(), lines_.end(),
                                        [&](const LogLine& l) { return l.text.find(text) != std::string::npos; }));
}
int LogCapture::Errors() const {
  return static_cast<int>(
      std::count_if(lines_.begin(), lines_.end(), [](const LogLine& l) { return l.level == LogLevel::Error; }));
}

void SetLogVerbose(bool on) {
  std::lock_guard lock(S().mutex);
  S().verbose = on;
}

void SetLogToStderr(bool on) {
  std::lock_guard lock(S().mutex);
  S().toStderr = on;
}

bool SetLogFile(const std::string& path, std::string* error) {
  std::lock_guard lock(S().mutex);
  // Append mode keeps what an existing file holds. The assignment replaces the previous stream
  // even if the new path fails to open.
  S().file = std::ofstream(path, std::ios::app);
  if (!S().file) {
    if (error) *error = "cannot open log file " + path;
    return false;
  }
  return true;
}

}  // namespace engine

void Log::Write(LogLevel level, std::string_view text) {
  auto& s = engine::S();
  std::lock_guard lock(s.mutex);
  const char* tag = level == LogLevel::Error     ? "[error] "
                    : level == LogLevel::Warning ? "[warning] "
                                                 : "[info] ";
  // Verbosity filters the terminal only; info lines still go on to the file and captures.
  if (s.toStderr && (level != LogLevel::Info || s.verbose)) {
    std::fwrite(tag, 1, std::char_traits<char>::length(tag), stderr);
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fputc('\n', stderr);
  }
  if (s.file) s.file << tag << text << '\n' << std::flush;
  engine::DeliverToCaptures(level, text);
}

}  // namespace px
