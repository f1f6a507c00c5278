// The saved-data store: whole-file saves, and groups of files saved all or none through the
// journal.
#include "px/engine/save_store.h"

#include <fmt/format.h>

#include <cstdint>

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

SaveStore::SaveStore(std::string dir) : dir_(std::move(dir)) {}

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
  pending_ = std::move(*group);
  std::string error;
  if (Finish(&error, nullptr))
    Log::Notice("the last run ended while saving; its save is finished now ({})", names);
  else
    Log::Error("the last run ended while saving, and the save cannot be finished yet ({}): {}", names, error);
}

std::optional<std::string> SaveStore::Read(std::string_view name) const {
  if (auto it = pending_.find(std::string(name)); it != pending_.end()) return it->second;
  if (dir_.empty()) return std::nullopt;
  return files::Read(PathOf(name));
}

bool SaveStore::Exists(std::string_view name) const {
  return pending_.count(std::string(name)) > 0 || (!dir_.empty() && files::Exists(PathOf(name)));
}

bool SaveStore::Finish(std::string* error, std::string* reason) {
  for (auto it = pending_.begin(); it != pending_.end();) {
    if (!files::WriteAtomic(PathOf(it->first), it->second, error, reason)) return false;
    it = pending_.erase(it);
  }
  if (files::Remove(PathOf(kJournal))) return true;
  if (error) *error = "cannot remove " + PathOf(kJournal);
  if (reason) *reason = "the save could not be finished";
  return false;
}

bool SaveStore::Write(const std::vector<File>& files, std::string* error, std::string* reason) {
  if (dir_.empty()) return true;
  if (files.size() == 1 && pending_.empty()) return files::WriteAtomic(PathOf(files[0].name), files[0].bytes, error, reason);
  auto group = pending_;
  for (const File& f : files) group[f.name] = f.bytes;
  // The whole group lasts before any of its files is touched; until then the files on disk, and
  // an older journal, still agree.
  if (!files::WriteAtomic(PathOf(kJournal), EncodeJournal(group), error, reason)) return false;
  pending_ = std::move(group);
  return Finish(error, reason);
}

}  // namespace px::engine

namespace px::SavedData {

std::optional<std::string> Read(std::string_view name) { return engine::Engine::Current().store().Read(name); }
bool Exists(std::string_view name) { return engine::Engine::Current().store().Exists(name); }

bool SaveWithPreferences(std::string_view name, std::string_view bytes, std::string* error, std::string* reason) {
  engine::Engine& e = engine::Engine::Current();
  files::OutcomeScope outcome;
  engine::Prefs& prefs = e.prefs();
  std::vector<engine::SaveStore::File> group{{std::string(name), std::string(bytes)}};
  if (!prefs.Path().empty()) group.push_back({std::string(engine::Prefs::kFileName), prefs.ToJson()});
  std::string err, why;
  if (!e.store().Write(group, &err, &why)) {
    if (error) *error = err;
    if (reason) *reason = why;
    return false;
  }
  prefs.MarkSaved();
  return true;
}

}  // namespace px::SavedData
