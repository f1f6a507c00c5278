// The data directory's saved files behind px::SavedData: single files replaced whole, groups of
// files replaced all or none. A group is first written whole to the journal "save.journal"
// (each file's name and bytes, and a checksum), then each file is replaced, then the journal
// goes. A start that finds the journal writes its files again and removes it; a damaged journal
// is kept aside and the files stay as they are. While a group could not be finished (a full
// disk), the store keeps it: reads see its files, and every later save rewrites the journal with
// the newest copy of each file, so that an old journal never overwrites newer saves.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace px::engine {

class SaveStore {
 public:
  struct File {
    std::string name;  // a plain name in the data directory, no folders
    std::string bytes;
  };
  static constexpr std::string_view kJournal = "save.journal";

  explicit SaveStore(std::string dir);  // empty: memory only, nothing is written

  // At start, before anything is read: removes temporary files a killed run left and finishes a
  // group it left half saved.
  void Recover();

  std::optional<std::string> Read(std::string_view name) const;
  bool Exists(std::string_view name) const;
  // Writes `files`; more than one, or any while an earlier group is unfinished, go together.
  bool Write(const std::vector<File>& files, std::string* error = nullptr, std::string* reason = nullptr);

  // The journal's bytes for `files`, and back; nothing when the bytes are torn or damaged.
  static std::string EncodeJournal(const std::map<std::string, std::string>& files);
  static std::optional<std::map<std::string, std::string>> DecodeJournal(std::string_view bytes);

  const std::string& Dir() const { return dir_; }
  bool Unfinished() const { return !pending_.empty(); }

 private:
  std::string PathOf(std::string_view name) const;
  // Replaces every pending file, then removes the journal; false at the first failure.
  bool Finish(std::string* error, std::string* reason);

  std::string dir_;
  std::map<std::string, std::string> pending_;  // the journal's files not yet known to be on disk
};

}  // namespace px::engine
