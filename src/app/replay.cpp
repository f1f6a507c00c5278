#include "replay.h"

#include <nlohmann/json.hpp>
#include <stdlib.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <map>
#include <optional>
#include <sstream>
#include <vector>

#include "px/engine/input_state.h"
#include "px/engine/prefs.h"
#include "px/engine/scenes.h"
#include "px/engine/ui_draw.h"
#include "px/engine/world.h"
#include "px/files.h"
#include "px/game_object.h"
#include "px/level/gameplay.h"
#include "px/log.h"

namespace px::app {
namespace {

// The most frames a replay line may name (2^40, or what a 32-bit long holds in the browser).
constexpr long kMostFrames = long(std::min<long long>(1LL << 40, std::numeric_limits<long>::max()));

namespace fs = std::filesystem;
using engine::InputState;

constexpr const char* kMagic = "paddock-replay 1";
constexpr std::uintmax_t kMaxSavedFile = 4u << 20;  // bigger files of the data directory are left out
constexpr int kSources = InputState::kSources;
constexpr int kKeys = static_cast<int>(Key::Count);

// ---------------------------------------------------------------------------------------------
// Small pieces: hashing, line checks, names and numbers in tokens, base64 for saved files.

struct Fnv64 {
  std::uint64_t h = 1469598103934665603ull;
  void Bytes(const void* p, std::size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
  }
  template <class T>
  void Add(const T& v) {
    static_assert(std::is_trivially_copyable_v<T>);
    Bytes(&v, sizeof v);
  }
  void Add(std::string_view s) {
    Add(s.size());
    Bytes(s.data(), s.size());
  }
};

std::uint32_t LineCheck(std::string_view s) {
  std::uint32_t h = 2166136261u;
  for (unsigned char c : s) h = (h ^ c) * 16777619u;
  return h;
}

std::string Hex64(std::uint64_t v) {
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
  return buf;
}

std::string Num(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.9g", double(v));
  return buf;
}

bool ParseFloat(std::string_view s, float& out) {
  if (s.empty() || s.size() > 40) return false;
  char buf[48];
  std::memcpy(buf, s.data(), s.size());
  buf[s.size()] = 0;
  char* end = nullptr;
  out = std::strtof(buf, &end);
  return end == buf + s.size();
}

bool ParseInt(std::string_view s, long& out, long lo, long hi) {
  if (s.empty() || s.size() > 18) return false;
  long v = 0;
  bool neg = false;
  std::size_t i = 0;
  if (s[0] == '-') neg = true, i = 1;
  if (i == s.size()) return false;
  for (; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    v = v * 10 + (s[i] - '0');
  }
  out = neg ? -v : v;
  return out >= lo && out <= hi;
}

bool ParseFloats(std::string_view s, float* out, int n) {
  for (int i = 0; i < n; ++i) {
    const auto comma = i + 1 < n ? s.find(',') : s.size();
    if (comma == std::string_view::npos || !ParseFloat(s.substr(0, comma), out[i])) return false;
    s.remove_prefix(std::min(s.size(), comma + 1));
  }
  return true;
}

// Axis and button names may hold spaces ("Mouse X"): those and the token's own marks are escaped.
std::string EscapeName(std::string_view name) {
  std::string out;
  for (unsigned char c : name) {
    if (c <= 0x20 || c >= 0x7f || c == '%' || c == '=' || c == ':' || c == '#') {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", c);
      out += buf;
    } else {
      out += char(c);
    }
  }
  return out;
}

bool UnescapeName(std::string_view s, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '%') {
      out += s[i];
      continue;
    }
    if (i + 2 >= s.size()) return false;
    long v = 0;
    for (int k = 1; k <= 2; ++k) {
      const char c = s[i + std::size_t(k)];
      const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
      if (d < 0) return false;
      v = v * 16 + d;
    }
    out += char(v);
    i += 2;
  }
  return true;
}

constexpr char kB64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string Base64(std::string_view in) {
  std::string out;
  out.reserve((in.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < in.size(); i += 3) {
    const std::uint32_t n = std::uint32_t(std::uint8_t(in[i])) << 16 |
                            (i + 1 < in.size() ? std::uint32_t(std::uint8_t(in[i + 1])) << 8 : 0) |
                            (i + 2 < in.size() ? std::uint32_t(std::uint8_t(in[i + 2])) : 0);
    out += kB64[n >> 18 & 63];
    out += kB64[n >> 12 & 63];
    out += i + 1 < in.size() ? kB64[n >> 6 & 63] : '=';
    out += i + 2 < in.size() ? kB64[n & 63] : '=';
  }
  return out;
}

std::optional<std::string> Unbase64(std::string_view in) {
  if (in.size() % 4) return std::nullopt;
  std::string out;
  for (std::size_t i = 0; i < in.size(); i += 4) {
    std::uint32_t n = 0;
    int pad = 0;
    for (int k = 0; k < 4; ++k) {
      const char c = in[i + std::size_t(k)];
      int d = 0;
      if (c == '=' && k >= 2 && i + 4 == in.size()) {
        ++pad;
      } else if (const char* at = std::strchr(kB64, c); c && at && !pad) {
        d = int(at - kB64);
      } else {
        return std::nullopt;
      }
      n = n << 6 | std::uint32_t(d);
    }
    out += char(n >> 16 & 255);
    if (pad < 2) out += char(n >> 8 & 255);
    if (pad < 1) out += char(n & 255);
  }
  return out;
}

// ---------------------------------------------------------------------------------------------
// What the sources fed the input layer when a frame latched it.

struct Feed {
  std::map<std::string, std::array<float, kSources>, std::less<>> axes;
  std::map<std::string, std::array<bool, kSources>, std::less<>> buttons;
  std::array<std::array<bool, kSources>, kKeys> keys{};
  std::array<bool, 3> mouse{};
  Vector2 mousePosition{0.f};
  Vector2 scroll{0.f};  // per frame: what was scrolled since the last latch
  std::vector<Touch> touches;
  Vector3 acceleration{0.f, -1.f, 0.f};
  int width = 1280, height = 720;
  bool paused = false;
};

bool SameTouches(const std::vector<Touch>& a, const std::vector<Touch>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].fingerId != b[i].fingerId || a[i].position != b[i].position || a[i].deltaPosition != b[i].deltaPosition ||
        a[i].phase != b[i].phase)
      return false;
  return true;
}

Feed Capture(InputState& in, const engine::Engine& e) {
  Feed f;
  in.ForEachAxis([&](const std::string& name, const InputState::Axis& a) { f.axes.emplace(name, a.source); });
  in.ForEachButton([&](const std::string& name, const InputState::Button& b) { f.buttons.emplace(name, b.source); });
  for (int k = 0; k < kKeys; ++k) f.keys[std::size_t(k)] = in.KeyState(static_cast<Key>(k)).source;
  f.mouse = in.mouseFeed;
  f.mousePosition = in.mouseFeedPosition;
  f.scroll = in.scrollFeed;
  f.touches = in.touches;
  f.acceleration = in.acceleration;
  f.width = e.app.screenWidth;
  f.height = e.app.screenHeight;
  f.paused = e.app.paused;
  return f;
}

// The tokens that turn `before` into `now`.
std::string Diff(const Feed& before, const Feed& now) {
  std::string out;
  auto token = [&](const std::string& t) {
    out += ' ';
    out += t;
  };
  for (const auto& [name, v] : now.axes) {
    auto it = before.axes.find(name);
    for (int s = 0; s < kSources; ++s) {
      const float was = it == before.axes.end() ? 0.f : it->second[std::size_t(s)];
      if (v[std::size_t(s)] != was || (it == before.axes.end() && s == 0))
        token("A" + std::to_string(s) + ":" + EscapeName(name) + "=" + Num(v[std::size_t(s)]));
    }
  }
  for (const auto& [name, v] : now.buttons) {
    auto it = before.buttons.find(name);
    for (int s = 0; s < kSources; ++s) {
      const bool was = it != before.buttons.end() && it->second[std::size_t(s)];
      if (v[std::size_t(s)] != was || (it == before.buttons.end() && s == 0))
        token("B" + std::to_string(s) + ":" + EscapeName(name) + "=" + (v[std::size_t(s)] ? "1" : "0"));
    }
  }
  for (int k = 0; k < kKeys; ++k)
    for (int s = 0; s < kSources; ++s)
      if (now.keys[std::size_t(k)][std::size_t(s)] != before.keys[std::size_t(k)][std::size_t(s)])
        token("K" + std::to_string(s) + ":" + std::to_string(k) + "=" + (now.keys[std::size_t(k)][std::size_t(s)] ? "1" : "0"));
  for (int b = 0; b < 3; ++b)
    if (now.mouse[std::size_t(b)] != before.mouse[std::size_t(b)])
      token("M" + std::to_string(b) + "=" + (now.mouse[std::size_t(b)] ? "1" : "0"));
  if (now.mousePosition != before.mousePosition) token("P=" + Num(now.mousePosition.x) + "," + Num(now.mousePosition.y));
  if (now.scroll != Vector2(0.f)) token("W=" + Num(now.scroll.x) + "," + Num(now.scroll.y));
  if (!SameTouches(now.touches, before.touches)) {
    std::string t = "T=" + std::to_string(now.touches.size());
    for (const Touch& touch : now.touches)
      t += ":" + std::to_string(touch.fingerId) + "," + Num(touch.position.x) + "," + Num(touch.position.y) + "," +
           Num(touch.deltaPosition.x) + "," + Num(touch.deltaPosition.y) + "," + std::to_string(int(touch.phase));
    token(t);
  }
  if (now.acceleration != before.acceleration)
    token("G=" + Num(now.acceleration.x) + "," + Num(now.acceleration.y) + "," + Num(now.acceleration.z));
  if (now.width != before.width || now.height != before.height)
    token("S=" + std::to_string(now.width) + "," + std::to_string(now.height));
  if (now.paused != before.paused) token(std::string("Z=") + (now.paused ? "1" : "0"));
  return out;
}

// Applies one token to `f`; false when it is not one this build writes.
bool ApplyToken(std::string_view t, Feed& f) {
  if (t.size() < 3) return false;
  const char kind = t[0];
  const auto eq = t.find('=');
  if (eq == std::string_view::npos) return false;
  const std::string_view value = t.substr(eq + 1);
  if (kind == 'A' || kind == 'B' || kind == 'K') {
    const auto colon = t.find(':');
    long src = 0;
    if (colon == std::string_view::npos || colon > eq || !ParseInt(t.substr(1, colon - 1), src, 0, kSources - 1)) return false;
    const std::string_view what = t.substr(colon + 1, eq - colon - 1);
    if (kind == 'K') {
      long key = 0;
      if (!ParseInt(what, key, 0, kKeys - 1) || (value != "0" && value != "1")) return false;
      f.keys[std::size_t(key)][std::size_t(src)] = value == "1";
      return true;
    }
    std::string name;
    if (!UnescapeName(what, name) || name.empty()) return false;
    if (kind == 'A') {
      float v = 0.f;
      if (!ParseFloat(value, v)) return false;
      f.axes[name][std::size_t(src)] = v;
    } else {
      if (value != "0" && value != "1") return false;
      f.buttons[name][std::size_t(src)] = value == "1";
    }
    return true;
  }
  if (eq != (kind == 'M' ? 2u : 1u)) return false;
  switch (kind) {
    case 'M': {
      long b = 0;
      if (!ParseInt(t.substr(1, 1), b, 0, 2) || (value != "0" && value != "1")) return false;
      f.mouse[std::size_t(b)] = value == "1";
      return true;
    }
    case 'P': return ParseFloats(value, &f.mousePosition.x, 2);
    case 'W': return ParseFloats(value, &f.scroll.x, 2);
    case 'G': return ParseFloats(value, &f.acceleration.x, 3);
    case 'Z':
      if (value != "0" && value != "1") return false;
      f.paused = value == "1";
      return true;
    case 'S': {
      const auto comma = value.find(',');
      long w = 0, h = 0;
      if (comma == std::string_view::npos || !ParseInt(value.substr(0, comma), w, 1, 65536) ||
          !ParseInt(value.substr(comma + 1), h, 1, 65536))
        return false;
      f.width = int(w);
      f.height = int(h);
      return true;
    }
    case 'T': {
      std::vector<std::string_view> parts;
      for (std::string_view rest = value;;) {
        const auto c = rest.find(':');
        parts.push_back(rest.substr(0, c));
        if (c == std::string_view::npos) break;
        rest.remove_prefix(c + 1);
      }
      long n = 0;
      if (!ParseInt(parts[0], n, 0, 64) || parts.size() != std::size_t(n) + 1) return false;
      f.touches.clear();
      for (long i = 1; i <= n; ++i) {
        std::string_view p = parts[std::size_t(i)];
        const auto c1 = p.find(',');
        const auto cLast = p.rfind(',');
        long id = 0, phase = 0;
        Touch touch;
        float v[4];
        if (c1 == std::string_view::npos || cLast <= c1 || !ParseInt(p.substr(0, c1), id, -1000000, 1000000) ||
            !ParseInt(p.substr(cLast + 1), phase, 0, 4) || !ParseFloats(p.substr(c1 + 1, cLast - c1 - 1), v, 4))
          return false;
        touch.fingerId = int(id);
        touch.position = {v[0], v[1]};
        touch.deltaPosition = {v[2], v[3]};
        touch.phase = static_cast<Touch::Phase>(phase);
        f.touches.push_back(touch);
      }
      return true;
    }
    default: return false;
  }
}

// Makes the input layer's sources exactly what `f` holds.
void Impose(const Feed& f, InputState& in) {
  in.ForEachAxis([&](const std::string& name, InputState::Axis& a) {
    auto it = f.axes.find(name);
    a.source = it == f.axes.end() ? std::array<float, kSources>{} : it->second;
  });
  for (const auto& [name, v] : f.axes) in.AxisNamed(name).source = v;
  in.ForEachButton([&](const std::string& name, InputState::Button& b) {
    auto it = f.buttons.find(name);
    b.source = it == f.buttons.end() ? std::array<bool, kSources>{} : it->second;
  });
  for (const auto& [name, v] : f.buttons) in.ButtonNamed(name).source = v;
  for (int k = 0; k < kKeys; ++k) in.KeyState(static_cast<Key>(k)).source = f.keys[std::size_t(k)];
  in.mouseFeed = f.mouse;
  in.mouseFeedPosition = f.mousePosition;
  in.scrollFeed = f.scroll;
  in.touches = f.touches;
  in.acceleration = f.acceleration;
}

// What a scene was built as: its objects' names, tags, switches, components and places. A
// replay meets the same scenes as its recording, or the build's content is another one.
std::uint64_t SceneFingerprint(engine::Engine& e) {
  Fnv64 h;
  e.world().ForEachObject([&](GameObject& go) {
    const Transform* root = &go.transform();
    while (root->Parent()) root = root->Parent();
    if (root->gameObject().KeptAcrossScenes()) return;  // the program's own, not the scene's
    h.Add(std::string_view(go.Name()));
    h.Add(std::string_view(go.Tag()));
    h.Add(go.ActiveSelf());
    h.Add(go.Components().size());
    const Vector3 p = go.transform().LocalPosition();
    for (float c : {p.x, p.y, p.z}) h.Add(static_cast<std::int64_t>(std::llround(double(c) * 1000.0)));
  });
  return h.h;
}

std::string SceneName(engine::Engine& e) {
  const auto& reg = e.scenes();
  return reg.active >= 0 ? reg.Entries()[std::size_t(reg.active)].name : std::string();
}

std::map<std::string, std::string> SavedFiles(const std::string& dir, const std::vector<std::string>& skip) {
  std::map<std::string, std::string> out;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    std::error_code fec;
    if (!entry.is_regular_file(fec)) continue;
    const std::string name = entry.path().filename().string();
    const bool skipped = std::any_of(skip.begin(), skip.end(), [&](const std::string& s) {
      std::error_code sec;
      return !s.empty() && fs::equivalent(entry.path(), s, sec);
    });
    if (skipped) continue;
    if (entry.file_size(fec) > kMaxSavedFile) {
      Log::Info("record: {} is too big to go into the recording; the replay starts without it", name);
      continue;
    }
    if (auto bytes = files::Read(entry.path().string())) out.emplace(name, std::move(*bytes));
  }
  return out;
}

// ---------------------------------------------------------------------------------------------
// Recording

class Recorder final : public Replay, InputState::Tap {
 public:
  Recorder(std::string path, RunSetup setup, std::map<std::string, std::string> saved)
      : path_(std::move(path)), setup_(std::move(setup)), saved_(std::move(saved)) {}

  bool Attach(engine::Engine& e, std::string& error) override {
    engine_ = &e;
    out_ = std::fopen(path_.c_str(), "wb");
    if (!out_) {
      error = "--record: cannot write " + path_ + ": " + std::strerror(errno);
      return false;
    }
    nlohmann::json header = {{"version", PADDOCK_VERSION},
                             {"seed", setup_.seed},
                             {"scene", SceneName(e)},
                             {"ads", setup_.ads},
                             {"analytics", !setup_.noAnalytics},
                             {"screen", {e.app.screenWidth, e.app.screenHeight}},
                             {"window", !setup_.headless},
                             {"autoplay", setup_.autoplayLevel}};
    nlohmann::json files = nlohmann::json::object();
    for (const auto& [name, bytes] : saved_) files[name] = Base64(bytes);
    header["files"] = std::move(files);
    saved_.clear();
    std::fputs(kMagic, out_);
    std::fputc('\n', out_);
    Line("header " + header.dump());
    before_.width = e.app.screenWidth;
    before_.height = e.app.screenHeight;
    before_.paused = e.app.paused;
    e.input().tap = this;
    return true;
  }

  float FrameDelta(float real) override {
    dt_ = real;
    return real;
  }
  bool Done() const override { return false; }

  void BeforeLatch(InputState& in) override {
    if (!out_) return;
    const auto& reg = engine_->scenes();
    if (reg.builds != builds_) {
      builds_ = reg.builds;
      Line("s " + std::to_string(frames_) + " " + EscapeName(SceneName(*engine_)) + " " + Hex64(SceneFingerprint(*engine_)));
    }
    Feed now = Capture(in, *engine_);
    Line("f " + Num(dt_) + Diff(before_, now));
    now.scroll = Vector2(0.f);
    before_ = std::move(now);
    ++frames_;
  }

  int Finish(engine::Engine& e) override {
    e.input().tap = nullptr;
    const std::uint64_t hash = StateHash(e, frames_);
    std::cout << "record: " << frames_ << " frames, state hash " << Hex64(hash) << std::endl;
    if (out_) {
      Line("end " + std::to_string(frames_) + " " + Hex64(hash));
      if (std::fclose(out_) != 0) Log::Error("record: {} could not be written completely", path_);
      out_ = nullptr;
    }
    return -1;
  }

  ~Recorder() override {
    if (out_) std::fclose(out_);
  }

 private:
  // Each line carries a check of its own, so damage anywhere in the file shows; each is
  // flushed at once, so a run that ends in a crash still leaves its frames.
  void Line(const std::string& s) {
    std::fprintf(out_, "%s #%08x\n", s.c_str(), LineCheck(s));
    std::fflush(out_);
  }

  std::string path_;
  RunSetup setup_;
  std::map<std::string, std::string> saved_;
  engine::Engine* engine_ = nullptr;
  std::FILE* out_ = nullptr;
  Feed before_;
  float dt_ = 0.f;
  long frames_ = 0;
  int builds_ = 0;
};

// ---------------------------------------------------------------------------------------------
// Playing back

struct RecordedFrame {
  float dt = 0.f;
  std::vector<std::string> tokens;  // checked when the file was read
  std::optional<std::pair<std::string, std::string>> scene;  // built before this frame: name, fingerprint
};

class Player final : public Replay, InputState::Tap {
 public:
  Player(std::vector<RecordedFrame> frames, std::optional<std::string> endHash, std::string scratchDir, int width, int height)
      : frames_(std::move(frames)), endHash_(std::move(endHash)), scratch_(std::move(scratchDir)) {
    mirror_.width = width;
    mirror_.height = height;
  }

  ~Player() override {
    if (!scratch_.empty()) {
      std::error_code ec;
      fs::remove_all(scratch_, ec);
    }
  }

  // The screen the recorded run laid its screens out on, from the first scene on.
  void Prepare(engine::Engine& e) override { SetScreen(e); }

  bool Attach(engine::Engine& e, std::string&) override {
    engine_ = &e;
    builds_ = e.scenes().builds - 1;  // the first scene is checked on the first frame
    e.input().tap = this;
    return true;
  }

  float FrameDelta(float) override { return next_ < frames_.size() ? frames_[next_].dt : 0.f; }
  bool Done() const override { return stopped_ || next_ >= frames_.size(); }

  void BeforeLatch(InputState& in) override {
    if (next_ >= frames_.size() || stopped_) return;
    const RecordedFrame& frame = frames_[next_];
    const auto& reg = engine_->scenes();
    if (reg.builds != builds_ || frame.scene) {
      builds_ = reg.builds;
      const std::string name = SceneName(*engine_), print = Hex64(SceneFingerprint(*engine_));
      if (!frame.scene) {
        Stop(fmt::format("scene \"{}\" was built at frame {}, where the recording built none", name, next_));
      } else if (frame.scene->first != name) {
        Stop(fmt::format("at frame {} the recording built scene \"{}\", this run \"{}\"", next_, frame.scene->first, name));
      } else if (frame.scene->second != print) {
        Stop(fmt::format("scene \"{}\" is not built as it was when this replay was recorded (other levels or content "
                         "in this build)",
                         name));
      }
    }
    for (const std::string& t : frame.tokens) ApplyToken(t, mirror_);
    Impose(mirror_, in);
    mirror_.scroll = Vector2(0.f);
    if (engine_->app.screenWidth != mirror_.width || engine_->app.screenHeight != mirror_.height) SetScreen(*engine_);
    if (engine_->app.paused != mirror_.paused) engine_->SetPaused(mirror_.paused);
    ++next_;
  }

  int Finish(engine::Engine& e) override {
    e.input().tap = nullptr;
    const std::uint64_t hash = StateHash(e, long(next_));
    std::string verdict;
    int status = 0;
    if (stopped_) {
      verdict = "stopped: " + why_;
      status = 1;
    } else if (next_ < frames_.size()) {
      verdict = fmt::format("stopped early, {} of {} frames", next_, frames_.size());
    } else if (!endHash_) {
      verdict = "the recording has no end line to compare with";
    } else if (*endHash_ == Hex64(hash)) {
      verdict = "as recorded";
    } else {
      verdict = "the recording ended with " + *endHash_;
      status = 1;
    }
    std::cout << "replay: " << next_ << " frames, state hash " << Hex64(hash) << " (" << verdict << ")" << std::endl;
    return status;
  }

 private:
  void SetScreen(engine::Engine& e) {
    e.app.screenWidth = mirror_.width;
    e.app.screenHeight = mirror_.height;
    if (auto* ui = e.GetSystem<engine::UiDrawSource>()) ui->SetScreenSize(mirror_.width, mirror_.height);
  }

  void Stop(std::string why) {
    Log::Error("replay: {}", why);
    why_ = std::move(why);
    stopped_ = true;
    engine_->app.quitRequested = true;
  }

  std::vector<RecordedFrame> frames_;
  std::optional<std::string> endHash_;
  std::string scratch_;
  engine::Engine* engine_ = nullptr;
  Feed mirror_;
  std::size_t next_ = 0;
  int builds_ = 0;
  bool stopped_ = false;
  std::string why_;
};

// Reads the whole file before anything runs; every line must be whole and as written.
std::unique_ptr<Replay> ReadReplay(const std::string& path, RunSetup& setup, std::string& error) {
  const auto text = files::Read(path);
  const std::string name = "--replay " + path;
  if (!text) {
    error = name + ": cannot read the file";
    return nullptr;
  }
  std::istringstream in(*text);
  std::string line;
  if (!std::getline(in, line) || line != kMagic) {
    error = line.rfind("paddock-replay ", 0) == 0 ? name + ": a replay of another format (\"" + line.substr(0, 40) + "\"); this build reads \"" + kMagic + "\""
                                                  : name + ": not a replay of this game";
    return nullptr;
  }
  std::vector<RecordedFrame> frames;
  std::optional<std::pair<std::string, std::string>> scene;
  std::optional<std::string> endHash;
  nlohmann::json header;
  int number = 1;
  Feed check;  // tokens are tried on a scratch state so that a bad one is found now
  while (std::getline(in, line)) {
    ++number;
    const std::string where = name + ": line " + std::to_string(number);
    if (endHash) {
      error = where + ": more after the end line; the file is damaged";
      return nullptr;
    }
    const auto mark = line.rfind(" #");
    char expect[16];
    if (mark == std::string::npos || line.size() - mark != 10 ||
        (std::snprintf(expect, sizeof expect, "%08x", LineCheck(std::string_view(line).substr(0, mark))), line.compare(mark + 2, 8, expect) != 0)) {
      error = where + ": the line is damaged (its check does not match)";
      return nullptr;
    }
    const std::string body = line.substr(0, mark);
    if (number == 2) {
      if (body.rfind("header ", 0) != 0) {
        error = where + ": no header";
        return nullptr;
      }
      header = nlohmann::json::parse(body.substr(7), nullptr, false);
      if (header.is_discarded() || !header.is_object()) {
        error = where + ": the header is not readable";
        return nullptr;
      }
      continue;
    }
    std::istringstream words(body);
    std::string kind;
    words >> kind;
    if (kind == "s") {
      std::string at, sceneName, print;
      words >> at >> sceneName >> print;
      long atFrame = 0;
      std::string unescaped;
      if (!ParseInt(at, atFrame, 0, kMostFrames) || atFrame != long(frames.size()) || !UnescapeName(sceneName, unescaped) ||
          print.size() != 16) {
        error = where + ": not a scene line";
        return nullptr;
      }
      scene = std::make_pair(unescaped, print);
    } else if (kind == "f") {
      RecordedFrame f;
      std::string dt, token;
      words >> dt;
      if (!ParseFloat(dt, f.dt) || !(f.dt >= 0.f) || f.dt > 10.f) {
        error = where + ": not a frame time";
        return nullptr;
      }
      while (words >> token) {
        if (!ApplyToken(token, check)) {
          error = where + ": unknown input \"" + token.substr(0, 40) + "\"";
          return nullptr;
        }
        f.tokens.push_back(token);
      }
      f.scene = std::move(scene);
      scene.reset();
      frames.push_back(std::move(f));
    } else if (kind == "end") {
      std::string count, hash;
      words >> count >> hash;
      long n = 0;
      if (!ParseInt(count, n, 0, kMostFrames) || n != long(frames.size()) || hash.size() != 16) {
        error = where + ": the end line does not fit the frames before it";
        return nullptr;
      }
      endHash = hash;
    } else {
      error = where + ": not a line of a replay";
      return nullptr;
    }
  }
  if (header.is_null()) {
    error = name + ": no header";
    return nullptr;
  }
  if (!endHash) Log::Info("replay: {} has no end line (the recorded run stopped early); its {} frames are played", path, frames.size());

  // The header: this build, and the run's start.
  try {
    const std::string version = header.at("version").get<std::string>();
    if (version != PADDOCK_VERSION) {
      error = name + ": recorded with paddock " + version + "; this is paddock " + PADDOCK_VERSION;
      return nullptr;
    }
    setup.seed = header.at("seed").get<std::uint64_t>();
    setup.scene = header.at("scene").get<std::string>();
    setup.ads = header.at("ads").get<std::string>();
    setup.noAnalytics = !header.at("analytics").get<bool>();
    setup.width = header.at("screen").at(0).get<int>();
    setup.height = header.at("screen").at(1).get<int>();
    for (const auto& [fileName, bytes] : header.at("files").items())
      if (fileName.empty() || fileName.find('/') != std::string::npos || fileName == "." || fileName == ".." ||
          !Unbase64(bytes.get<std::string>())) {
        error = name + ": the saved file \"" + fileName.substr(0, 40) + "\" in the header is not readable";
        return nullptr;
      }
  } catch (const std::exception&) {
    error = name + ": the header lacks what a run starts from (version, seed, scene, screen, saved files)";
    return nullptr;
  }
  if (setup.ads != "always" && setup.ads != "never" && setup.ads != "normal") {
    error = name + ": unknown advertisement setting \"" + setup.ads.substr(0, 20) + "\"";
    return nullptr;
  }

  // The saved data it started from goes into a data directory that holds nothing yet, so that
  // no one's own progress is overwritten; without --data-dir, one of its own.
  std::string scratch;
  std::error_code ec;
  if (!setup.dataDirGiven) {
    std::string tmpl = (fs::temp_directory_path(ec) / "paddock-replay-XXXXXX").string();
    if (ec || !::mkdtemp(tmpl.data())) {
      error = "--replay: cannot make a data directory to play in; give one with --data-dir";
      return nullptr;
    }
    scratch = setup.dataDir = tmpl;
  } else if (fs::exists(setup.dataDir, ec) && !fs::is_empty(setup.dataDir, ec)) {
    error = "--replay: the data directory " + setup.dataDir +
            " already holds saved data, which the replay's would overwrite; give an empty --data-dir (or none)";
    return nullptr;
  } else {
    fs::create_directories(setup.dataDir, ec);
  }
  for (const auto& [fileName, bytes] : header.at("files").items()) {
    std::string err;
    if (!files::WriteAtomic(files::Join(setup.dataDir, fileName), *Unbase64(bytes.get<std::string>()), &err)) {
      error = "--replay: cannot write the saved data: " + err;
      if (!scratch.empty()) fs::remove_all(scratch, ec);
      return nullptr;
    }
  }
  return std::make_unique<Player>(std::move(frames), std::move(endHash), std::move(scratch), setup.width, setup.height);
}

}  // namespace

void AddReplayOptions(CLI::App& cli, ReplayOptions& o) {
  cli.add_option("--record", o.record, "Record the run (input, frame times, seed, saved data) into FILE");
  cli.add_option("--replay", o.replay, "Play back a recorded run from FILE and print its state hash");
}

bool CheckReplayOptions(const CLI::App& cli, const ReplayOptions& o, std::string& error) {
  if (!o.record.empty() && !o.replay.empty()) {
    error = "--record and --replay do not go together";
    return false;
  }
  if (o.replay.empty()) return true;
  for (const char* flag : {"--scene", "--seed", "--autoplay", "--level", "--mode", "--buy", "--frame-time", "--frame-jitter", "--ads", "--no-analytics"})
    if (cli.count(flag) > 0) {
      error = std::string("--replay takes the whole run from its file; leave out ") + flag;
      return false;
    }
  return true;
}

std::unique_ptr<Replay> Replay::Open(const ReplayOptions& o, RunSetup& setup, std::string& error) {
  if (!o.replay.empty()) return ReadReplay(o.replay, setup, error);
  if (o.record.empty()) return nullptr;
  if (setup.seed == 0) {
    // The run must be repeatable: a seed of its own, written into the recording.
    setup.seed = std::uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()) | 1u;
  }
  auto saved = SavedFiles(setup.dataDir, {o.record});
  return std::make_unique<Recorder>(o.record, setup, std::move(saved));
}

std::uint64_t StateHash(engine::Engine& e, long frames) {
  Fnv64 h;
  h.Add(frames);
  h.Add(e.time().time);
  auto place = [&](GameObject& go) {
    h.Add(std::string_view(go.Name()));
    h.Add(go.ActiveInHierarchy());
    const Vector3 p = go.transform().Position();
    const Quaternion q = go.transform().Rotation();
    for (float c : {p.x, p.y, p.z, q.x, q.y, q.z, q.w}) h.Add(c);
  };
  e.world().ForEachObject([&](GameObject& go) {
    if (go.CompareTag("Player")) place(go);
  });
  if (GamePlay* gp = GamePlay::ins.Get()) {
    for (const auto& vehicle : gp->PlayerVehicle)
      if (vehicle) place(*vehicle);
    h.Add(gp->indexLevel);
    h.Add(gp->interval);
    h.Add(gp->levelScore);
    h.Add(gp->totalScore);
  }
  // Saved data: the preferences as the store holds them, and the progress files as written.
  h.Add(std::string_view(nlohmann::json::parse(e.prefs().ToJson()).dump()));
  std::map<std::string, std::string> progress;
  std::error_code ec;
  if (!e.config().dataDir.empty())
    for (const auto& entry : fs::directory_iterator(e.config().dataDir, ec))
      if (entry.path().extension() == ".dat")
        if (auto bytes = files::Read(entry.path().string())) progress.emplace(entry.path().filename().string(), std::move(*bytes));
  for (const auto& [fileName, bytes] : progress) {
    h.Add(std::string_view(fileName));
    h.Add(std::string_view(bytes));
  }
  return h.h;
}

}  // namespace px::app
