// prefs.json: {"int":{..},"float":{..},"string":{..}}, written atomically.
#include "px/engine/prefs.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "px/files.h"
#include "px/log.h"
#include "px/save_status.h"

namespace px::engine {

Prefs::Prefs(std::string path) : path_(std::move(path)) {}

namespace {

// The value of one key as the store can hold it, or why it cannot: a value that does not fit its
// section's type is refused rather than wrapped or widened, so it never comes back as something
// else (4294967296 coins as 0) or is written back in a form the next start rejects (1e39 as null).
std::optional<Prefs::Value> KeyValue(std::string_view section, const nlohmann::json& v, std::string* why) {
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

}  // namespace

void Prefs::Load() {
  values_.clear();
  dirty_ = false;
  if (path_.empty() || !files::Exists(path_)) return;
  auto text = files::Read(path_);
  try {
    if (!text) throw std::runtime_error("cannot be read");
    auto j = nlohmann::json::parse(*text);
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
          Log::Error("preference {} \"{}\" in {} {} ({}); it reads as its default", section, k, path_, why,
                     v.dump().substr(0, 40));
        }
      }
    }
  } catch (const std::exception& e) {
    values_.clear();
    dirty_ = false;
    const std::string aside = files::KeepAside(path_);
    Log::Error("preferences file {} is unreadable ({}); kept as {}, starting with defaults", path_, e.what(),
               aside.empty() ? std::string("(could not rename)") : aside);
  }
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
  std::string error, reason;
  if (!files::WriteAtomic(path_, ToJson(), &error, &reason)) {
    // Still changed, so the next save point tries again; the log and the player hear of each
    // cause once, not at every retry.
    if (error != lastError_) Log::Error("preferences not saved: {}", error);
    lastError_ = error;
    SaveStatus::Failed(reason);
    return false;
  }
  lastError_.clear();
  dirty_ = false;
  ++saveCount_;
  return true;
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
