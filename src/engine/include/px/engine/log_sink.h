// Where log lines go: standard error, an optional file, and captures that tests install.
#pragma once

#include <string>
#include <vector>

#include "px/log.h"

namespace px::engine {

struct LogLine {
  LogLevel level;
  std::string text;
};

// Lines written while a capture is alive are kept in it (captures nest).
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  const std::vector<LogLine>& Lines() const { return lines_; }
  bool Contains(std::string_view text) const;
  int Count(std::string_view text) const;
  int Errors() const;
  void Clear() { lines_.clear(); }

 private:
  friend void DeliverToCaptures(LogLevel, std::string_view);
  std::vector<LogLine> lines_;
};

void SetLogToStderr(bool on);
// Diagnostic info lines on the terminal too (--verbose); they always reach the file and captures.
void SetLogVerbose(bool on);
bool SetLogFile(const std::string& path, std::string* error);

}  // namespace px::engine
