/*
 * Scans source text line by line and reports includes and preference uses that break the folder
 * rules. CheckIncludes cuts the header name out of each include directive and lets Problem judge
 * it by spelling alone; only quoted names outside px/ go on to the caller's exists callback.
 * CheckPrefKeys works separately, matching patterns against each line. Both return one message per
 * finding, led by folder, file and line number, and an empty list when nothing was found.
 */
#include "include_fence.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <regex>

namespace px::fence {
namespace {

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// Libraries every game folder may use besides the platform.
bool AllowedLibraryHeader(std::string_view name) {
  // The C and C++ standard libraries' own spellings: <vector>, <cmath>.
  if (!name.empty() && std::all_of(name.begin(), name.end(), [](char c) { return std::islower(static_cast<unsigned char>(c)) || c == '_'; }))
    return true;
  // The trailing slash is part of the match, so a header counts only when it is named through its
  // library's directory.
  constexpr std::array<std::string_view, 3> libraries{"glm/", "fmt/", "nlohmann/"};
  for (std::string_view lib : libraries)
    if (StartsWith(name, lib)) return true;
  // These need their own list because the dot or slash in them fails the lower-case test above.
  constexpr std::array<std::string_view, 4> posix{"unistd.h", "fcntl.h", "sys/types.h", "sys/stat.h"};
  return std::find(posix.begin(), posix.end(), name) != posix.end();
}

// An empty result means the include is allowed. The order matters: path tricks are refused first,
// so "px/../x.h" never reaches the px/ rules.
std::string Problem(const Folder& folder, std::string_view spelling, bool angled) {
  if (spelling.find("..") != std::string_view::npos) return "reaches out of its folder with \"..\"";
  if (StartsWith(spelling, "/")) return "names an absolute path";
  if (spelling.find('\\') != std::string_view::npos) return "uses a backslash";
  if (StartsWith(spelling, "px/")) {
    std::string_view rest = spelling.substr(3);
    std::size_t slash = rest.find('/');
    if (slash == std::string_view::npos) return {};  // the platform
    // For "px/kits/traffic.h" the rest is "kits/traffic.h" and dir is "kits", which must be the
    // folder itself or one it uses.
    std::string_view dir = rest.substr(0, slash);
    if (dir == folder.name) return {};
    if (std::find(folder.uses.begin(), folder.uses.end(), dir) != folder.uses.end()) return {};
    return "reaches px/" + std::string(dir) + "/, which " + folder.name + " does not use";
  }
  if (angled) {
    if (AllowedLibraryHeader(spelling)) return {};
    return "is not a library game code may use";
  }
  // A marker, not a message: CheckIncludes compares against this exact text, so change both
  // together.
  return "private";  // resolved by the caller
}

// Calls `each(line_no, line)` for every line of `text`, numbered from 1.
template <class F>
void ForEachLine(std::string_view text, F&& each) {
  int line_no = 0;
  std::size_t pos = 0;
  // With <= an empty text still gives one call, and "a\n" gives two, the second with an empty
  // line.
  while (pos <= text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    each(++line_no, text.substr(pos, end - pos));
    pos = end + 1;
  }
}

}  // namespace

std::vector<std::string> CheckIncludes(const Folder& folder, std::string_view file, std::string_view text,
                                       const PrivateHeaderExists& exists) {
  std::vector<std::string> out;
  ForEachLine(text, [&](int line_no, std::string_view line) {
    std::size_t i = line.find_first_not_of(" \t");
    if (i == std::string_view::npos || line[i] != '#') return;
    i = line.find_first_not_of(" \t", i + 1);
    if (i == std::string_view::npos || line.substr(i, 7) != "include") return;
    i = line.find_first_not_of(" \t", i + 7);
    std::string where = folder.name + "/" + std::string(file) + ":" + std::to_string(line_no) + ": ";
    char open = i == std::string_view::npos ? '\0' : line[i];
    char close = open == '<' ? '>' : '"';
    std::size_t stop = (open == '<' || open == '"') ? line.find(close, i + 1) : std::string_view::npos;
    // Reached when no quote or angle bracket follows, as with a macro name, or when the closing
    // one is missing. It is reported rather than skipped, so that no include passes unchecked.
    if (stop == std::string_view::npos) {
      out.push_back(where + std::string(line) + " cannot be checked: include a header by its name");
      return;
    }
    // In `#include "a.h"` i is 9 and stop is 13, so this takes the three characters between the
    // quotes; the message below keeps the quotes.
    std::string_view spelling = line.substr(i + 1, stop - i - 1);
    std::string problem = Problem(folder, spelling, open == '<');
    if (problem == "private") {
      // Tested before exists, so a public header is refused a private one even when that header is
      // there.
      if (StartsWith(file, "include/"))
        problem = "is a private header, and a public header includes only px/ headers";
      else
        problem = exists(file, spelling) ? "" : "is not a header of " + folder.name;
    }
    if (!problem.empty()) out.push_back(where + std::string(line.substr(i, stop - i + 1)) + " " + problem);
  });
  return out;
}

// With declares set, the last two checks are off, which lets the key table declare its keys; the
// first two apply to every file.
std::vector<std::string> CheckPrefKeys(const Folder& folder, std::string_view file, std::string_view text, bool declares) {
  static const std::regex byName(R"re(PlayerPrefs::(GetInt|GetFloat|GetString|SetInt|SetFloat|SetString|HasKey|DeleteKey)\s*\()re");
  static const std::regex literal(R"re(PlayerPrefs::(Get|Set|Has|Delete)\s*\(\s*[{"])re");
  static const std::regex declaration(R"re(Pref<[^>]*>\s*\w*\s*[{(]\s*")re");
  static const std::regex modeText(R"re([=!]=\s*"(Free|helicopter)"|"(Free|helicopter)"\s*[=!]=)re");
  std::vector<std::string> out;
  ForEachLine(text, [&](int line_no, std::string_view whole) {
    std::string line(whole);
    // Cut before matching, so that a call mentioned in a line comment is not reported.
    if (const std::size_t comment = line.find("//"); comment != std::string::npos) line.resize(comment);
    const std::string where = folder.name + "/" + std::string(file) + ":" + std::to_string(line_no) + ": ";
    if (std::regex_search(line, byName)) out.push_back(where + "names a preference by its text: read and write it through its declaration");
    if (std::regex_search(line, literal)) out.push_back(where + "passes a preference key as a literal: use its declaration");
    if (!declares && std::regex_search(line, declaration)) out.push_back(where + "declares a preference key outside the key table");
    if (!declares && std::regex_search(line, modeText)) out.push_back(where + "compares a game mode as text: use Mode (px/state/mode.h)");
  });
  return out;
}

}  // namespace px::fence
