// Any bytes at all as a level's record: the reader never crashes or reads out of bounds; it
// accepts a record or says which field is wrong, in one line that names the file.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "px/content/level_records.h"
#include "px/log.h"
#include "px/prefs.h"

// The engine around the reader is left out: the log goes nowhere and no preference is set.
void px::Log::Write(LogLevel, std::string_view) {}
std::string px::PlayerPrefs::GetString(std::string_view, std::string_view def) { return std::string(def); }
int px::PlayerPrefs::GetInt(std::string_view, int def) { return def; }

namespace {

[[noreturn]] void Fault(const char* what, const std::string& detail) {
  std::fprintf(stderr, "%s (%s)\n", what, detail.c_str());
  std::abort();
}

bool Finite(const px::Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const auto record = px::content::ParseLevelRecord("simple/01.json", text, error);
  if (!record) {
    if (error.rfind("simple/01.json: ", 0) != 0 || error.find('\n') != std::string::npos)
      Fault("a refusal that does not name the file in one line", error);
    return 0;
  }
  // What the scene is built from: places it can stand things on.
  if (!Finite(record->vehicleStart.at)) Fault("a vehicle start off the numbers", record->name);
  for (const px::Vector3& at : record->mapTargets)
    if (!Finite(at)) Fault("a map target off the numbers", record->name);
  return 0;
}
