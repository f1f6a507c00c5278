// paddock-save: shows a level progress file as JSON and writes one from JSON, for players and
// support. Bad input gets one line saying what is wrong and where, and exit status 1; a file is
// only ever replaced whole.
#include <CLI/CLI.hpp>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <limits>
#include <optional>
#include <sstream>
#include <string>

#include "px/files.h"
#include "px/state/nrbf.h"

namespace {

using Json = nlohmann::ordered_json;

// A progress file is a few hundred bytes; this only keeps a wrong path (a device, a disk image)
// from being read without end.
constexpr std::size_t kMaxFileBytes = std::size_t(64) << 20;

// Returns 1 so that a caller can report and leave in one statement, `return Fail(...)`. `where` is
// the file path or "standard input", whichever held the fault.
int Fail(const std::string& where, const std::string& what) {
  std::cerr << "paddock-save: " << where << ": " << what << "\n";
  return 1;
}

// Returns the whole file as raw bytes, or nullopt with `*error` set, so `error` must not be null.
// An empty file is not a failure here: it gives an empty string, and judging the content is left
// to the decoder.
std::optional<std::string> ReadFile(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = std::string("cannot open: ") + std::strerror(errno);
    return std::nullopt;
  }
  std::string bytes;
  char buffer[1 << 16];
  // A read that hits the end of the file fails even though it delivered bytes, so gcount() decides
  // whether a last partial chunk remains. A 70000-byte file gives 65536 bytes, then 4464 from a
  // failed read, then 0, which ends the loop.
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    bytes.append(buffer, static_cast<std::size_t>(in.gcount()));
    // Checked after each chunk, so at most one buffer beyond the limit is held in memory. A file
    // of exactly 64 MiB still passes.
    if (bytes.size() > kMaxFileBytes) {
      *error = "more than 64 MiB: not a progress file";
      return std::nullopt;
    }
  }
  // Reaching the end sets only eofbit and failbit; badbit is what tells a real read error from a
  // normal finish.
  if (in.bad()) {
    *error = std::string("cannot read: ") + std::strerror(errno);
    return std::nullopt;
  }
  return bytes;
}

int Show(const std::string& path) {
  std::string error;
  auto bytes = ReadFile(path, &error);
  if (!bytes) return Fail(path, error);
  LevelData data;
  nrbf::ReadError readError;
  if (!nrbf::ReadLevelData(*bytes, data, &readError)) return Fail(path, readError.Message());

  // The ordered type prints keys in insertion order. These are the same four keys FromJson
  // demands, so the output of `show` can be edited and fed to `write`.
  Json out;
  out["Stars"] = data.getStars();
  out["highScore"] = data.getHighScore();
  out["Levels"] = Json::array();
  for (bool unlocked : data.getLevels()) out["Levels"].push_back(unlocked);
  out["IsGameStartedFirstTime"] = data.getIsGameStartedFirstTime();
  std::cout << out.dump() << "\n";
  return 0;
}

// Checks the JSON against the record's shape; on a mismatch `error` names the key (and entry).
std::optional<LevelData> FromJson(const Json& j, std::string* error) {
  // Describes a found value for the error messages. Numbers and booleans are quoted as they are;
  // strings, arrays and objects are only named, which keeps the message to one short line.
  auto kind = [](const Json& v) -> std::string {
    if (v.is_number_float()) return "the number " + v.dump();
    if (v.is_number()) return "the number " + v.dump();
    if (v.is_string()) return "a string";
    if (v.is_boolean()) return v.get<bool>() ? "true" : "false";
    if (v.is_null()) return "null";
    if (v.is_array()) return "an array";
    return "an object";
  };
  // The parser stores non-negative integers as unsigned and negative ones as signed, so each is
  // range-checked in its own type. Reading 18446744073709551615 as int64 would turn it into -1 and
  // let it through. A literal such as 3.0 is a float and is refused, not rounded.
  auto int32 = [&](const Json& v, const std::string& where, int& out) {
    if (v.is_number_integer() && !v.is_number_float()) {
      const bool fits = v.is_number_unsigned()
                            ? v.get<std::uint64_t>() <= std::uint64_t(std::numeric_limits<std::int32_t>::max())
                            : v.get<std::int64_t>() >= std::numeric_limits<std::int32_t>::min() &&
                                  v.get<std::int64_t>() <= std::numeric_limits<std::int32_t>::max();
      if (fits) {
        out = static_cast<int>(v.get<std::int64_t>());
        return true;
      }
    }
    *error = where + ": expected a whole number from -2147483648 to 2147483647, found " + kind(v);
    return false;
  };
  auto boolean = [&](const Json& v, const std::string& where, bool& out) {
    if (v.is_boolean()) {
      out = v.get<bool>();
      return true;
    }
    *error = where + ": expected true or false, found " + kind(v);
    return false;
  };

  if (!j.is_object()) {
    *error = "expected an object {\"Stars\":[..],\"highScore\":0,\"Levels\":[..],\"IsGameStartedFirstTime\":false}, found " +
             kind(j);
    return std::nullopt;
  }
  static const char* const kKeys[] = {"Stars", "highScore", "Levels", "IsGameStartedFirstTime"};
  // Missing keys are looked for before unknown ones, so misspelling "Stars" as "Star" is reported
  // as the missing "Stars".
  for (const char* key : kKeys) {
    if (!j.contains(key)) {
      *error = std::string("missing key \"") + key + "\"";
      return std::nullopt;
    }
  }
  for (const auto& [key, value] : j.items()) {
    if (std::find(std::begin(kKeys), std::end(kKeys), key) == std::end(kKeys)) {
      *error = "unknown key \"" + key + "\"";
      return std::nullopt;
    }
  }

  // `j` is const, and operator[] on a const object must not be given an absent key; the key check
  // above is what makes these lookups valid.
  const Json& starsJ = j["Stars"];
  const Json& levelsJ = j["Levels"];
  if (!starsJ.is_array()) {
    *error = "\"Stars\": expected an array of whole numbers, found " + kind(starsJ);
    return std::nullopt;
  }
  if (!levelsJ.is_array()) {
    *error = "\"Levels\": expected an array of true and false, found " + kind(levelsJ);
    return std::nullopt;
  }
  std::vector<int> stars(starsJ.size());
  for (std::size_t i = 0; i < stars.size(); ++i)
    if (!int32(starsJ[i], "\"Stars\"[" + std::to_string(i) + "]", stars[i])) return std::nullopt;
  int highScore = 0;
  if (!int32(j["highScore"], "\"highScore\"", highScore)) return std::nullopt;
  std::vector<bool> levels(levelsJ.size());
  for (std::size_t i = 0; i < levels.size(); ++i) {
    // Elements of vector<bool> are packed bits that cannot bind to a bool&, so the value goes
    // through a local.
    bool unlocked = false;
    if (!boolean(levelsJ[i], "\"Levels\"[" + std::to_string(i) + "]", unlocked)) return std::nullopt;
    levels[i] = unlocked;
  }
  bool firstTime = false;
  if (!boolean(j["IsGameStartedFirstTime"], "\"IsGameStartedFirstTime\"", firstTime)) return std::nullopt;
  return LevelData(std::move(stars), highScore, std::move(levels), firstTime);
}

// The data directory's lock, as the game takes it: held by us while we write, so that a game
// cannot start halfway through, and refused while a game that plays on this directory holds it
// (its next save would undo ours, or ours its progress). -1 with `error` set when refused; a
// directory no game ever ran in has no lock file and needs none.
int LockDataDir(const std::string& path, bool force, std::string* error) {
  const auto slash = path.find_last_of('/');
  const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  if (!force && px::files::Exists(px::files::Join(dir, "save.journal"))) {
    *error = "the game left an unfinished save in " + dir + " (save.journal) that its next start would write over "
             "this; start the game once first, or write anyway with --force";
    return -1;
  }
  const int fd = ::open(px::files::Join(dir, "paddock.lock").c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return -2;
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0 || force) return fd;
  ::close(fd);
  *error = "the game is running on " + dir + " (it holds paddock.lock); close it first, or write anyway with --force";
  return -1;
}

int Write(const std::string& path, bool force) {
  const std::string text((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
  Json j;
  try {
    j = Json::parse(text);
  } catch (const Json::exception& e) {
    // "[json.exception.parse_error.101] parse error at line 1, column 2: ..." or
    // "[json.exception.out_of_range.406] number overflow parsing '1e400'", without the tag
    std::string what = e.what();
    if (auto tag = what.find("] "); tag != std::string::npos) what.erase(0, tag + 2);
    return Fail("standard input", what);
  }
  std::string error;
  auto data = FromJson(j, &error);
  if (!data) return Fail("standard input", error);
  const int lock = LockDataDir(path, force, &error);
  if (lock == -1) return Fail(path, error);
  const bool written = px::files::WriteAtomic(path, nrbf::WriteLevelData(*data), &error);
  if (lock >= 0) ::close(lock);
  return written ? 0 : Fail(path, error);
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Shows and writes the game's level progress files (<list kind>.dat in the data directory).",
               "paddock-save"};
  app.require_subcommand(1);
  std::string path;
  auto* show = app.add_subcommand("show", "Print the progress in FILE as JSON:\n"
                                          "  {\"Stars\":[..],\"highScore\":0,\"Levels\":[..],\"IsGameStartedFirstTime\":false}");
  show->add_option("FILE", path, "progress file")->required();
  auto* write = app.add_subcommand("write", "Read that JSON on standard input and write it to FILE; the old file "
                                            "is replaced whole or not at all");
  write->add_option("FILE", path, "progress file")->required();
  bool force = false;
  write->add_flag("--force", force, "Write even while the game runs on that data directory");
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    // One line, then where to look; usage mistakes exit 2, unlike bad files.
    std::cerr << "paddock-save: " << e.what() << "\nRun with --help for more information.\n";
    return 2;
  }
  if (show->parsed()) return Show(path);
  return Write(path, force);
}
