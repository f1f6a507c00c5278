// prefs.json: {"int":{..},"float":{..},"string":{..}}, written atomically.
#include "px/engine/prefs.h"

#include <nlohmann/json.hpp>

#include "px/files.h"
#include "px/log.h"

namespace px::engine {

Prefs::Prefs(std::string path) : path_(std::move(path)) {}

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
    if (j.contains("int"))
      for (auto& [k, v] : j["int"].items()) {
        if (!v.is_number_integer()) throw std::runtime_error("int \"" + k + "\" is not an integer");
        values_[k] = static_cast<int>(v.get<std::int64_t>());
      }
    if (j.contains("float"))
      for (auto& [k, v] : j["float"].items()) {
        if (!v.is_number()) throw std::runtime_error("float \"" + k + "\" is not a number");
        values_[k] = v.get<float>();
      }
    if (j.contains("string"))
      for (auto& [k, v] : j["string"].items()) {
        if (!v.is_string()) throw std::runtime_error("string \"" + k + "\" is not a string");
        values_[k] = v.get<std::string>();
      }
  } catch (const std::exception& e) {
    values_.clear();
    const std::string aside = files::KeepAside(path_);
    Log::Error("preferences file {} is unreadable ({}); kept as {}, starting with defaults", path_, e.what(),
               aside.empty() ? std::string("(could not rename)") : aside);
  }
}

std::string Prefs::ToJson() const {
  nlohmann::json j = {{"int", nlohmann::json::object()}, {"float", nlohmann::json::object()}, {"string", nlohmann::json::object()}};
  for (const auto& [k, v] : values_) {
    if (auto* i = std::get_if<int>(&v)) j["int"][k] = *i;
    else if (auto* f = std::get_if<float>(&v)) j["float"][k] = *f;
    else j["string"][k] = std::get<std::string>(v);
  }
  return j.dump(1);
}

bool Prefs::Save() {
  if (path_.empty()) {
    dirty_ = false;
    return true;
  }
  std::string error;
  if (!files::WriteAtomic(path_, ToJson(), &error)) {
    Log::Error("preferences not saved: {}", error);
    return false;
  }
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
