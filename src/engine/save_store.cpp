// The saved-data store: whole-file saves, and groups of files saved all or none through the
// journal.
#include "px/engine/save_store.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <utility>

#include "px/engine/engine.h"
#include "px/engine/file_ops.h"
#include "px/engine/prefs.h"
#include "px/files.h"
#include "px/log.h"
#include "px/saved_data.h"

namespace px::engine {
namespace {

constexpr std::string_view kHeader = "paddock save journal 1\n";

std::uint64_t Fnv1a(std::string_view bytes) {
  std::uint64_t h = 14695981039346656037ull;
  for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
  return h;
}

// Only names of the data directory itself: a journal can never make us write elsewhere.
bool PlainName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\\n ") == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

}  // namespace

SaveStore::SaveStore(std::string dir, bool background) : dir_(std::move(dir)) {
  if (background && !dir_.empty()) worker_ = std::thread([this] { Work(); });
}

SaveStore::~SaveStore() {
  if (!worker_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  worker_.join();  // the saver makes every write still waiting before it stops
}

std::string SaveStore::PathOf(std::string_view name) const { return files::Join(dir_, name); }

std::string SaveStore::EncodeJournal(const std::map<std::string, std::string>& files) {
  std::string out(kHeader);
  for (const auto& [name, bytes] : files) {
    out += fmt::format("file {} {}\n", name, bytes.size());
    out += bytes;
    out += '\n';
  }
  out += fmt::format("end {:016x}\n", Fnv1a(out));
  return out;
}

std::optional<std::map<std::string, std::string>> SaveStore::DecodeJournal(std::string_view bytes) {
  if (bytes.substr(0, kHeader.size()) != kHeader) return std::nullopt;
  std::map<std::string, std::string> files;
  std::size_t at = kHeader.size();
  for (;;) {
    const std::size_t eol = bytes.find('\n', at);
    if (eol == std::string_view::npos) return std::nullopt;
    const std::string_view line = bytes.substr(at, eol - at);
    if (line.substr(0, 4) == "end ") {
      if (eol + 1 != bytes.size() || line.substr(4) != fmt::format("{:016x}", Fnv1a(bytes.substr(0, at)))) return std::nullopt;
      return files;
    }
    if (line.substr(0, 5) != "file ") return std::nullopt;
    const std::size_t space = line.rfind(' ');
    if (space <= 5) return std::nullopt;
    const std::string name(line.substr(5, space - 5));
    std::size_t size = 0;
    for (char c : line.substr(space + 1)) {
      if (c < '0' || c > '9' || size > (std::size_t(1) << 40)) return std::nullopt;
      size = size * 10 + std::size_t(c - '0');
    }
    if (!PlainName(name) || line.size() == space + 1) return std::nullopt;
    at = eol + 1;
    if (bytes.size() - at < size + 1 || bytes[at + size] != '\n') return std::nullopt;
    files[name] = std::string(bytes.substr(at, size));
    at += size + 1;
  }
}

void SaveStore::Recover() {
  if (dir_.empty()) return;
  for (const std::string& name : files::RemoveStaleTemporaries(dir_))
    Log::Info("removed {}, left by a run that ended while saving", name);
  const std::string journal = PathOf(kJournal);
  if (!files::Exists(journal)) return;
  const auto bytes = files::Read(journal);
  auto group = bytes ? DecodeJournal(*bytes) : std::nullopt;
  if (!group) {
    // Made whole before any file of its group was touched, so a damaged one means none was.
    const std::string aside = files::KeepAside(journal);
    Log::Error("unfinished save {} is damaged; the saved files stay as they are (kept as {})", journal,
               aside.empty() ? std::string("(could not rename)") : aside);
    return;
  }
  std::string names;
  for (const auto& [name, fileBytes] : *group) names += (names.empty() ? "" : ", ") + name;
  {
    std::lock_guard lock(mutex_);
    pending_ = std::move(*group);
  }
  std::string error;
  if (Finish(&error, nullptr))
    Log::Notice("the last run ended while saving; its save is finished now ({})", names);
  else
    Log::Error("the last run ended while saving, and the save cannot be finished yet ({}): {}", names, error);
}

std::optional<std::string> SaveStore::Read(std::string_view name) const {
  {
    std::lock_guard lock(mutex_);
    if (auto it = handed_.find(std::string(name)); it != handed_.end()) return it->second.second;
    if (auto it = pending_.find(std::string(name)); it != pending_.end()) return it->second;
  }
  if (dir_.empty()) return std::nullopt;
  return files::Read(PathOf(name));
}

bool SaveStore::Exists(std::string_view name) const {
  {
    std::lock_guard lock(mutex_);
    if (handed_.count(std::string(name)) || pending_.count(std::string(name))) return true;
  }
  return !dir_.empty() && files::Exists(PathOf(name));
}

bool SaveStore::Unfinished() const {
  std::lock_guard lock(mutex_);
  return !pending_.empty();
}

std::uint64_t SaveStore::WritesMade() const {
  std::lock_guard lock(mutex_);
  return made_;
}

std::uint64_t SaveStore::WritesDropped() const {
  std::lock_guard lock(mutex_);
  return dropped_;
}

bool SaveStore::Finish(std::string* error, std::string* reason) {
  std::map<std::string, std::string> group;
  {
    std::lock_guard lock(mutex_);
    group = pending_;
  }
  // Each file's bytes last before its new name does; the names all last at one flush of the
  // directory. Until then every file stays pending, so that a later journal still holds it.
  for (const auto& [name, bytes] : group)
    if (!files::WriteAtomicUnsynced(PathOf(name), bytes, error, reason)) return false;
  files::SyncDirectory(dir_);
  {
    std::lock_guard lock(mutex_);
    for (const auto& [name, bytes] : group) pending_.erase(name);
  }
  // The removal need not last on its own: a journal a power cut kept writes the same bytes
  // again, and the next save's flush of the directory makes the removal last before it.
  if (files::RemoveUnsynced(PathOf(kJournal))) return true;
  if (error) *error = "cannot remove " + PathOf(kJournal);
  if (reason) *reason = "the save could not be finished";
  return false;
}

bool SaveStore::Make(const Job& job, std::string* error, std::string* reason, const std::function<void(bool)>& lasts) {
  std::optional<files::OutcomeScope> outcome;
  if (job.outcome) outcome.emplace();
  std::map<std::string, std::string> group;
  bool more = false;  // another write waits behind this one
  {
    std::lock_guard lock(mutex_);
    group = pending_;
    more = !waiting_.empty();
  }
  if (job.files.size() == 1 && group.empty()) {
    if (!files::WriteAtomicUnsynced(PathOf(job.files[0].name), job.files[0].bytes, error, reason)) return false;
    // With a write waiting, its flush of the directory makes this one's new name last too (the
    // saver flushes before it waits or is waited for); once, so that a stream of saves still
    // flushes every other one.
    if (more && !unsynced_) {
      unsynced_ = true;
      return true;
    }
    files::SyncDirectory(dir_);
    unsynced_ = false;
    return true;
  }
  for (const File& f : job.files) group[f.name] = f.bytes;
  // The whole group lasts before any of its files is touched; until then the files on disk, and
  // an older journal, still agree.
  const bool journal = files::WriteAtomic(PathOf(kJournal), EncodeJournal(group), error, reason);
  if (journal) unsynced_ = false;  // its flush of the directory took every name before it along
  if (journal) {
    std::lock_guard lock(mutex_);
    pending_ = std::move(group);
  }
  if (lasts) lasts(journal);
  return journal && Finish(error, reason);
}

bool SaveStore::Write(std::vector<File> files, std::string* error, std::string* reason, bool outcome) {
  if (dir_.empty()) return true;
  Job job{std::move(files), 0, outcome};
  if (!Background()) return Make(job, error, reason, {});
  const bool group = job.files.size() > 1;
  std::unique_lock lock(mutex_);
  job.seq = nextSeq_++;
  // A write still waiting whose every file this one replaces is never made.
  std::erase_if(waiting_, [&](const Job& older) {
    const bool replaced = std::all_of(older.files.begin(), older.files.end(), [&](const File& f) {
      return std::any_of(job.files.begin(), job.files.end(), [&](const File& g) { return g.name == f.name; });
    });
    dropped_ += replaced;
    return replaced;
  });
  for (const File& f : job.files) handed_[f.name] = {job.seq, f.bytes};
  const std::uint64_t seq = job.seq;
  waiting_.push_back(std::move(job));
  wake_.notify_all();
  if (!group) return true;
  changed_.wait(lock, [&] { return lastingSeq_ >= seq; });
  if (lastingOk_) return true;
  if (error) *error = lastingError_;
  if (reason) *reason = lastingReason_;
  return false;
}

void SaveStore::Flush() {
  if (!Background()) return;
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return waiting_.empty() && !busy_; });
}

std::vector<SaveStore::Failure> SaveStore::TakeFailures() {
  std::lock_guard lock(mutex_);
  return std::exchange(failures_, {});
}

void SaveStore::Work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return stop_ || !waiting_.empty(); });
    if (waiting_.empty()) return;  // stopping, and nothing is left to write
    Job job = std::move(waiting_.front());
    waiting_.pop_front();
    busy_ = true;
    lock.unlock();
    std::string error, reason;
    bool told = false;  // the caller waiting on the journal heard of its failure
    const bool ok = Make(job, &error, &reason, [&](bool lasted) {
      std::lock_guard inner(mutex_);
      lastingSeq_ = job.seq;
      lastingOk_ = lasted;
      lastingError_ = error;
      lastingReason_ = reason;
      told = !lasted && job.files.size() > 1;
      changed_.notify_all();
    });
    if (unsynced_) {
      bool idle = false;
      {
        std::lock_guard inner(mutex_);
        idle = waiting_.empty();
      }
      if (idle) {  // nothing behind it to flush the directory
        files::SyncDirectory(dir_);
        unsynced_ = false;
      }
    }
    lock.lock();
    busy_ = false;
    ++made_;
    for (const File& f : job.files)
      if (auto it = handed_.find(f.name); it != handed_.end() && it->second.first == job.seq) handed_.erase(it);
    if (!ok && !told) {
      Failure failure{{}, error, reason};
      for (const File& f : job.files) failure.names.push_back(f.name);
      failures_.push_back(std::move(failure));
    }
    changed_.notify_all();
  }
}

}  // namespace px::engine

namespace px::SavedData {

std::optional<std::string> Read(std::string_view name) { return engine::Engine::Current().store().Read(name); }
bool Exists(std::string_view name) { return engine::Engine::Current().store().Exists(name); }

bool SaveWithPreferences(std::string_view name, std::string_view bytes, std::string* error, std::string* reason) {
  engine::Engine& e = engine::Engine::Current();
  engine::Prefs& prefs = e.prefs();
  std::vector<engine::SaveStore::File> group{{std::string(name), std::string(bytes)}};
  std::string json;
  if (!prefs.Path().empty()) {
    json = prefs.ToJson();
    group.push_back({std::string(engine::Prefs::kFileName), json});
  }
  std::string err, why;
  if (!e.store().Write(std::move(group), &err, &why, true)) {
    if (error) *error = err;
    if (reason) *reason = why;
    return false;
  }
  prefs.MarkSaved(std::move(json));
  return true;
}

}  // namespace px::SavedData
