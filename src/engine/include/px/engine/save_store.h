// The data directory's saved files behind px::SavedData: single files replaced whole, groups of
// files replaced all or none. A group is first written whole to the journal "save.journal"
// (each file's name and bytes, and a checksum), then each file is replaced, then the journal
// goes. A start that finds the journal writes its files again and removes it; a damaged journal
// is kept aside and the files stay as they are. While a group could not be finished (a full
// disk), the store keeps it: reads see its files, and every later save rewrites the journal with
// the newest copy of each file, so that an old journal never overwrites newer saves.
//
// In the background (the desktop program), the writes are made by a saver thread, in the order
// they were handed over, while the game goes on: a write still waiting when a newer one replaces
// all of its files is never made, and reads see the newest bytes handed over. A group's save
// returns once its journal lasts (from then on a crash cannot lose it: the next start finishes
// it); the rest of the group follows in the background. Flush() waits for everything handed
// over; failures of writes made in the background are kept for TakeFailures().
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace px::engine {

class SaveStore {
 public:
  struct File {
    std::string name;  // a plain name in the data directory, no folders
    std::string bytes;
  };
  // A write made in the background that did not reach the disk.
  struct Failure {
    std::vector<std::string> names;  // the files it held
    std::string error, reason;
  };
  static constexpr std::string_view kJournal = "save.journal";

  // Empty `dir`: memory only, nothing is written.
  explicit SaveStore(std::string dir, bool background = false);
  ~SaveStore();  // waits for the writes handed over
  SaveStore(const SaveStore&) = delete;
  SaveStore& operator=(const SaveStore&) = delete;

  // At start, before anything is read: removes temporary files a killed run left and finishes a
  // group it left half saved.
  void Recover();

  std::optional<std::string> Read(std::string_view name) const;
  bool Exists(std::string_view name) const;
  // Writes `files`; more than one, or any while an earlier group is unfinished, go together. In
  // the background a single file's write returns true at once (a failure comes later through
  // TakeFailures), and a group's returns when its journal lasts. `outcome`: the save of a
  // level's outcome, whose crash points the crash tests count apart.
  bool Write(std::vector<File> files, std::string* error = nullptr, std::string* reason = nullptr, bool outcome = false);
  // Waits until every write handed over has been made (or has failed).
  void Flush();
  std::vector<Failure> TakeFailures();

  // The journal's bytes for `files`, and back; nothing when the bytes are torn or damaged.
  static std::string EncodeJournal(const std::map<std::string, std::string>& files);
  static std::optional<std::map<std::string, std::string>> DecodeJournal(std::string_view bytes);

  const std::string& Dir() const { return dir_; }
  bool Background() const { return worker_.joinable(); }
  bool Unfinished() const;
  // Writes made, and waiting writes dropped because a newer one replaced them; for tests.
  std::uint64_t WritesMade() const;
  std::uint64_t WritesDropped() const;

 private:
  struct Job {
    std::vector<File> files;
    std::uint64_t seq = 0;
    bool outcome = false;
  };
  std::string PathOf(std::string_view name) const;
  // Writes one job's files as the store stands; false (with why) at the first failure. Calls
  // `lasts` once the journal of a group lasts (or failed), before its files are replaced.
  bool Make(const Job& job, std::string* error, std::string* reason, const std::function<void(bool)>& lasts);
  // Replaces every pending file, then removes the journal; false at the first failure.
  bool Finish(std::string* error, std::string* reason);
  void Work();

  std::string dir_;
  mutable std::mutex mutex_;
  std::condition_variable wake_, changed_;
  // The journal's files not yet known to be on disk. Written under the lock, by the saver alone
  // in the background.
  std::map<std::string, std::string> pending_;
  std::deque<Job> waiting_;  // handed over, not begun
  std::map<std::string, std::pair<std::uint64_t, std::string>> handed_;  // newest bytes not yet written, by name
  std::uint64_t nextSeq_ = 1;
  std::uint64_t lastingSeq_ = 0;             // the last group whose journal lasts (or failed)
  bool lastingOk_ = true;
  std::string lastingError_, lastingReason_;
  std::uint64_t made_ = 0, dropped_ = 0;
  std::vector<Failure> failures_;
  bool busy_ = false;  // the saver is making a write
  bool unsynced_ = false;  // a new name made by the saver waits for a flush of the directory (saver only)
  bool stop_ = false;
  std::thread worker_;
};

}  // namespace px::engine
