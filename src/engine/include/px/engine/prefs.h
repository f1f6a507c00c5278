// The preference store behind PlayerPrefs: typed values in memory, saved to one JSON file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

#include "px/binding.h"

namespace px::engine {

class SaveStore;

class Prefs {
 public:
  using Value = std::variant<int, float, std::string>;
  static constexpr std::string_view kFileName = "prefs.json";
  // Deeper than this is no preference file: refused before anything walks it.
  static constexpr int kMaxDepth = 16;

  // Empty path: memory only. With a store, the file is read and written through it (so that a
  // save it finishes for a killed run is what is read).
  explicit Prefs(std::string path = {}, SaveStore* store = nullptr);

  // Reads the file; an unreadable one is kept aside and the store starts empty. Keys whose
  // values the store cannot hold read as their defaults; the file as it was is kept in a copy
  // ("prefs.json.dropped") before the next save leaves them out.
  void Load();
  // Writes the file atomically now (or hands it to the store's saver); false (and one error
  // line) when it could not be written. Bytes the file was last given are not written again.
  bool Save();
  // Saves when changed and at least `minInterval` seconds have passed since the last save.
  void SaveIfDue(double now, double minInterval = 1.0);

  int GetInt(std::string_view key, int def) const;
  float GetFloat(std::string_view key, float def) const;
  std::string GetString(std::string_view key, std::string_view def) const;
  void SetInt(std::string_view key, int v) { Set(key, Value(v)); }
  void SetFloat(std::string_view key, float v) { Set(key, Value(v)); }
  void SetString(std::string_view key, std::string_view v) { Set(key, Value(std::string(v))); }
  bool HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }
  void DeleteKey(std::string_view key);
  void DeleteAll();

  // The file was written by a save that took the preferences along (a level's outcome), with
  // these bytes.
  void MarkSaved(std::string json);
  // A write the store's saver made in the background failed: the preferences are due again at
  // the next save point, and the player is told of each cause once.
  void SaveFailed(const std::string& error, const std::string& reason);

  bool Dirty() const { return dirty_; }
  std::uint64_t SaveCount() const { return saveCount_; }  // writes to disk, for tests
  const std::string& Path() const { return path_; }
  std::string ToJson() const;

 private:
  void Set(std::string_view key, Value v);
  std::string path_;
  SaveStore* store_ = nullptr;
  std::unordered_map<std::string, Value, StringHash, std::equal_to<>> values_;
  bool dirty_ = false;
  double lastSave_ = -1e9;
  std::uint64_t saveCount_ = 0;
  std::string lastError_;  // of the last failed save; cleared by one that succeeds
  std::string written_;    // the bytes last given to the file; empty: unknown
};

}  // namespace px::engine
