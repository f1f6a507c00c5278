// The player's saved files in the data directory (prefs.json and the level progress files) as
// one store. Each file is replaced whole; files that must change together are saved together,
// all or none, even when the program dies between them: a won level's stars and unlock in its
// progress file and its coins in the preferences. A record of the whole change is made to last
// first, and the next start that finds it finishes the change. Main thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace px::SavedData {

// A file of the data directory by name, as last saved (a save still being finished counts);
// nothing when it is missing or cannot be read.
std::optional<std::string> Read(std::string_view name);
bool Exists(std::string_view name);
// Saves `bytes` as `name` and the preferences as they stand now, together. On failure `error`
// says what went wrong and `reason` gives the system's reason for the player; the preferences
// stay due for their next save point.
bool SaveWithPreferences(std::string_view name, std::string_view bytes, std::string* error = nullptr,
                         std::string* reason = nullptr);

}  // namespace px::SavedData
