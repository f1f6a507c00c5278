// The preference store: typed values under text keys, kept in memory and saved to prefs.json in
// the data directory at most about once a second, on scene changes, on pause and on quit.
// A missing key, or a key holding another type, reads as the caller's default.
#pragma once

#include <string>
#include <string_view>

namespace px {

// A stored preference, declared once with its name in prefs.json, the type it holds and its
// value while missing: game code reads and writes preferences only through these declarations
// (PlayerPrefs::Get / Set), so a misspelt name does not compile instead of silently making a new
// key. Text preferences are Pref<std::string_view>.
template <class T>
struct Pref {
  std::string_view name;
  T missing{};
};

class PlayerPrefs {
 public:
  static int Get(const Pref<int>& key) { return GetInt(key.name, key.missing); }
  static float Get(const Pref<float>& key) { return GetFloat(key.name, key.missing); }
  static std::string Get(const Pref<std::string_view>& key) { return GetString(key.name, key.missing); }
  static void Set(const Pref<int>& key, int value) { SetInt(key.name, value); }
  static void Set(const Pref<float>& key, float value) { SetFloat(key.name, value); }
  static void Set(const Pref<std::string_view>& key, std::string_view value) { SetString(key.name, value); }
  template <class T>
  static bool Has(const Pref<T>& key) { return HasKey(key.name); }
  template <class T>
  static void Delete(const Pref<T>& key) { DeleteKey(key.name); }

  // By name: the engine, tools and tests; game code uses the declarations above.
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
