// prefs.json: {"int":{..},"float":{..},"string":{..}}, written atomically.
#include "px/engine/prefs.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <cstdint>
#include <limits>
#include <optional>

#include "px/engine/save_store.h"
#include "px/files.h"
#include "px/log.h"
#include "px/save_status.h"

namespace px::engine {

Prefs::Prefs(std::string path, SaveStore* store) : path_(std::move(path)), store_(store) {}

namespace {

// What stands for a number too large for any value ("1e400"): the reader refuses the whole text
// for one, so it is swapped for this string, which a JSON text cannot otherwise hold unescaped.
constexpr std::string_view kTooLarge = "\\u0000too large:";
constexpr std::string_view kTooLargeRead("\0too large:", 11);  // the mark as the reader gives it back

// Walks the text once before it is parsed: refuses nesting deeper than `maxDepth` (nothing walks
// such a value again, so no reader can run out of stack on it), and puts kTooLarge marks in
// place of numbers too large for a double, so that each costs only its key.
std::string Prepare(std::string_view text, int maxDepth) {
  std::string out;
  out.reserve(text.size());
  int depth = 0;
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (c == '"') {  // a string, escapes and all
      const std::size_t start = i++;
      while (i < text.size() && text[i] != '"') i += text[i] == '\\' ? 2 : 1;
      i = std::min(i + 1, text.size());
      out.append(text.substr(start, i - start));
      continue;
    }
    if (c == '{' || c == '[') {
      if (++depth > maxDepth) throw std::runtime_error("nested deeper than " + std::to_string(maxDepth) + " levels");
    } else if (c == '}' || c == ']') {
      --depth;
    } else if (c == '-' || (c >= '0' && c <= '9')) {
      std::size_t end = i + 1;
      while (end < text.size() && std::strchr("0123456789.eE+-", text[end]) && text[end] != 0) ++end;
      const std::string number(text.substr(i, end - i));
      if (!std::isfinite(std::strtod(number.c_str(), nullptr))) out += '"' + std::string(kTooLarge) + number + '"';
      else out += number;
      i = end;
      continue;
    }
    out += c;
    ++i;
  }
  return out;
}

// The value of one key as the store can hold it, or why it cannot: a value that does not fit its
// section's type is refused rather than wrapped or widened, so it never comes back as something
// else (4294967296 coins as 0) or is written back in a form the next start rejects (1e39 as null).
std::optional<Prefs::Value> KeyValue(std::string_view section, const nlohmann::json& v, std::string* why) {
  if (v.is_string() && v.get_ref<const std::string&>().starts_with(kTooLargeRead)) {
    *why = "is a number too large for any value";
    return std::nullopt;
  }
  if (section == "int") {
    if (v.is_number_unsigned()) {
      if (v.get<std::uint64_t>() <= std::uint64_t(std::numeric_limits<int>::max())) return Prefs::Value(v.get<int>());
    } else if (v.is_number_integer()) {
      const auto i = v.get<std::int64_t>();
      if (i >= std::numeric_limits<int>::min() && i <= std::numeric_limits<int>::max()) return Prefs::Value(int(i));
    } else {
      *why = "is not a whole number";
      return std::nullopt;
    }
    *why = "is outside the 32-bit range";
    return std::nullopt;
  }
  if (section == "float") {
    if (!v.is_number()) {
      *why = "is not a number";
      return std::nullopt;
    }
    const double d = v.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > double(std::numeric_limits<float>::max())) {
      *why = "is outside the float range";
      return std::nullopt;
    }
    return Prefs::Value(float(d));
  }
  if (!v.is_string()) {
    *why = "is not a string";
    return std::nullopt;
  }
  return Prefs::Value(v.get<std::string>());
}

// The value as the file spelt it, short enough for a log line.
std::string Shown(const nlohmann::json& v) {
  if (v.is_string()) {
    const std::string& s = v.get_ref<const std::string&>();
    if (s.starts_with(kTooLargeRead)) return s.substr(kTooLargeRead.size(), 40);
  }
  return v.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).substr(0, 40);
}

}  // namespace

void Prefs::Load() {
  values_.clear();
  dirty_ = false;
  written_.clear();
  if (path_.empty()) return;
  if (store_ ? !store_->Exists(kFileName) : !files::Exists(path_)) return;
  auto text = store_ ? store_->Read(kFileName) : files::Read(path_);
  int dropped = 0;
  try {
    if (!text) throw std::runtime_error("cannot be read");
    auto j = nlohmann::json::parse(Prepare(*text, kMaxDepth));
    if (!j.is_object()) throw std::runtime_error("not a JSON object");
    for (const char* section : {"int", "float", "string"})
      if (j.contains(section) && !j[section].is_object()) throw std::runtime_error(std::string("\"") + section + "\" is not an object");
    for (const char* section : {"int", "float", "string"}) {
      if (!j.contains(section)) continue;
      for (auto& [k, v] : j[section].items()) {
        std::string why;
        if (auto value = KeyValue(section, v, &why)) {
          values_[k] = std::move(*value);
        } else {
          // One bad key costs only itself; the next save leaves it out.
          Log::Error("preference {} \"{}\" in {} {} ({}); it reads as its default", section, k, path_, why, Shown(v));
          ++dropped;
        }
      }
    }
  } catch (const std::exception& e) {
    values_.clear();
    dirty_ = false;
    const std::string aside = files::KeepAside(path_);
    Log::Error("preferences file {} is unreadable ({}); kept as {}, starting with defaults", path_, e.what(),
               aside.empty() ? std::string("(could not rename)") : aside);
    if (!aside.empty())
      SaveStatus::FileKeptAside("Your settings and coins could not be read, so the game starts with fresh ones. A copy "
                                "was kept as " + aside.substr(aside.find_last_of('/') + 1) + ".");
    return;
  }
  if (dropped == 0) return;
  // The file as it was, before the next save writes it without those keys.
  const std::string copy = files::KeepCopy(path_, *text, ".dropped");
  if (copy.empty())
    Log::Error("preferences file {}: the file as it was could not be copied aside", path_);
  else
    Log::Error("preferences file {}: the file as it was is kept as {}", path_, copy);
  dirty_ = true;  // written clean at the next save point, so the next start copies nothing again
}

std::string Prefs::ToJson() const {
  nlohmann::json j = {{"int", nlohmann::json::object()}, {"float", nlohmann::json::object()}, {"string", nlohmann::json::object()}};
  for (const auto& [k, v] : values_) {
    if (auto* i = std::get_if<int>(&v)) j["int"][k] = *i;
    else if (auto* f = std::get_if<float>(&v)) {
      if (std::isfinite(*f)) j["float"][k] = *f;  // JSON has no infinity: such a key reads as its default
    }
    else j["string"][k] = std::get<std::string>(v);
  }
  return j.dump(1);
}

bool Prefs::Save() {
  if (path_.empty()) {
    dirty_ = false;
    return true;
  }
  std::string json = ToJson();
  if (json == written_) {  // a value set and set back: the file already holds these bytes
    dirty_ = false;
    return true;
  }
  std::string error, reason;
  const bool ok = store_ ? store_->Write({{std::string(kFileName), json}}, &error, &reason)
                         : files::WriteAtomic(path_, json, &error, &reason);
  if (!ok) {
    SaveFailed(error, reason);
    return false;
  }
  // Handed to a saver, it has not been made yet: a failure to come may well be the same one.
  if (!store_ || !store_->Background()) lastError_.clear();
  written_ = std::move(json);
  dirty_ = false;
  ++saveCount_;
  return true;
}

void Prefs::SaveFailed(const std::string& error, const std::string& reason) {
  // Still changed, so the next save point tries again; the log and the player hear of each
  // cause once, not at every retry.
  dirty_ = true;
  written_.clear();
  if (error != lastError_) Log::Error("preferences not saved: {}", error);
  lastError_ = error;
  SaveStatus::Failed(reason);
}

void Prefs::MarkSaved(std::string json) {
  lastError_.clear();
  written_ = std::move(json);
  dirty_ = false;
  ++saveCount_;
}

void Prefs::SaveIfDue(double now, double minInterval) {
  if (!dirty_ || now - lastSave_ < minInterval) return;
  lastSave_ = now;
  Save();
}

int Prefs::GetInt(std::string_view key, int def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  const int* v = std::get_if<int>(&it->second);
  return v ? *v : def;
}
float Prefs::GetFloat(std::string_view key, float def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  const float* v = std::get_if<float>(&it->second);
  return v ? *v : def;
}
std::string Prefs::GetString(std::string_view key, std::string_view def) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::string(def);
  const std::string* v = std::get_if<std::string>(&it->second);
  return v ? *v : std::string(def);
}

void Prefs::Set(std::string_view key, Value v) {
  auto it = values_.find(key);
  if (it == values_.end()) {
    values_.emplace(std::string(key), std::move(v));
    dirty_ = true;
  } else if (it->second != v) {
    it->second = std::move(v);
    dirty_ = true;
  }
}

void Prefs::DeleteKey(std::string_view key) {
  auto it = values_.find(key);
  if (it != values_.end()) {
    values_.erase(it);
    dirty_ = true;
  }
}

void Prefs::DeleteAll() {
  if (!values_.empty()) dirty_ = true;
  values_.clear();
}

}  // namespace px::engine
