// The diagnostic log: info and error lines to standard error, to a file when asked, and to
// tests that capture it.
#pragma once

#include <fmt/format.h>

#include <string>
#include <string_view>

namespace px {

enum class LogLevel { Info, Error };

class Log {
 public:
  static void Write(LogLevel level, std::string_view text);
  template <class... A>
  static void Info(fmt::format_string<A...> f, A&&... args) {
    Write(LogLevel::Info, fmt::format(f, std::forward<A>(args)...));
  }
  template <class... A>
  static void Error(fmt::format_string<A...> f, A&&... args) {
    Write(LogLevel::Error, fmt::format(f, std::forward<A>(args)...));
  }
};

}  // namespace px
