#pragma once

// The include fence of the game folders. Each game folder may include the platform's headers
// (px/<file>.h), its own public and private headers, the public headers (px/<folder>/...) of the
// folders it declares it uses, the standard library, glm, fmt and nlohmann-json, and a few POSIX
// headers. Nothing else: no "..", no absolute path, no engine, window, graphics or physics header,
// no private header of another folder, no include through a macro.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace px::fence {

struct Folder {
  std::string name;               // "level"
  std::vector<std::string> uses;  // {"kits", "state", "services"}
};

// Whether `spelling` names a private header of the folder, seen from the file `from` (a path
// inside the folder, e.g. "mainscene/race.cpp"): beside that file or at the folder's root.
using PrivateHeaderExists = std::function<bool(std::string_view from, std::string_view spelling)>;

// One message per #include of `text` the folder may not make, each naming file and line.
std::vector<std::string> CheckIncludes(const Folder& folder, std::string_view file, std::string_view text,
                                       const PrivateHeaderExists& exists);

// One message per line of `text` that names a stored preference other than through its one
// declaration (a Pref in the key table, px/state/global_value.h, or a kit's own), or that compares
// a game mode as text instead of through Mode. `declares`: the file is a key table or the mode's
// parser, which may do both.
std::vector<std::string> CheckPrefKeys(const Folder& folder, std::string_view file, std::string_view text, bool declares);

}  // namespace px::fence
