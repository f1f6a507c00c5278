// Files in the data directory, written so that a crash or power cut never leaves a torn file.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace px::files {

// Writes `bytes` to a new temporary file beside `path` (a name not in use, never through a link),
// flushes it to disk, renames it over `path` and flushes the directory. On failure `error` says
// what went wrong and `path` is untouched; `reason` gets the system's reason alone ("No space
// left on device"), for the player.
bool WriteAtomic(const std::string& path, std::string_view bytes, std::string* error = nullptr,
                 std::string* reason = nullptr);
// Whole file, or nothing when it cannot be read.
std::optional<std::string> Read(const std::string& path);
bool Exists(const std::string& path);
// Renames an unreadable file out of the way ("name.corrupt", then "name.corrupt.1", ...) and
// returns the new name, or an empty string when even that failed.
std::string KeepAside(const std::string& path);
// Writes `bytes` whole under the first free name of "path<suffix>", "path<suffix>.1", ...: a copy
// kept for the player before something replaces `path`. The new name, or empty when it failed.
std::string KeepCopy(const std::string& path, std::string_view bytes, const char* suffix);
// Removes `path` (gone already counts as done) and flushes the directory.
bool Remove(const std::string& path);
// Joins a directory and a file name.
std::string Join(std::string_view dir, std::string_view name);

}  // namespace px::files
