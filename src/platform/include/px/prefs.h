// The preference store: typed values under text keys, kept in memory and saved to prefs.json in
// the data directory at most about once a second, on scene changes, on pause and on quit.
// A missing key, or a key holding another type, reads as the caller's default.
#pragma once

#include <string>
#include <string_view>

namespace px {

class PlayerPrefs {
 public:
  static int GetInt(std::string_view key, int defaultValue = 0);
  static float GetFloat(std::string_view key, float defaultValue = 0.f);
  static std::string GetString(std::string_view key, std::string_view defaultValue = {});
  static void SetInt(std::string_view key, int value);
  static void SetFloat(std::string_view key, float value);
  static void SetString(std::string_view key, std::string_view value);
  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();
  static void Save();  // now, not waiting for the next save point
};

}  // namespace px
