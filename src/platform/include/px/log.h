// The game's log. Every line reaches the log file (--log) and the tests' capture. The terminal
// shows what a player needs: notices, warnings and errors; the diagnostic info lines appear there
// only with --verbose.
#pragma once

#include <fmt/format.h>

#include <string>
#include <string_view>

namespace px {

enum class LogLevel { Info, Notice, Warning, Error };

class Log {
 public:
  static void Write(LogLevel level, std::string_view text);
  template <class... A>
  static void Info(fmt::format_string<A...> f, A&&... args) {
    Write(LogLevel::Info, fmt::format(f, std::forward<A>(args)...));
  }
  // A line the player needs to see on the terminal (a screenshot written, a device found).
  template <class... A>
  static void Notice(fmt::format_string<A...> f, A&&... args) {
    Write(LogLevel::Notice, fmt::format(f, std::forward<A>(args)...));
  }
  template <class... A>
  static void Warn(fmt::format_string<A...> f, A&&... args) {
    Write(LogLevel::Warning, fmt::format(f, std::forward<A>(args)...));
  }
  template <class... A>
  static void Error(fmt::format_string<A...> f, A&&... args) {
    Write(LogLevel::Error, fmt::format(f, std::forward<A>(args)...));
  }
};

}  // namespace px
