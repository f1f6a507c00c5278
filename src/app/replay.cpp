#include "replay.h"

#include <nlohmann/json.hpp>
#include <stdlib.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <vector>

#include "px/engine/input_state.h"
#include "px/engine/prefs.h"
#include "px/engine/scenes.h"
#include "px/engine/ui_draw.h"
#include "px/engine/world.h"
#include "px/files.h"
#include "px/game_object.h"
#include "px/kits/daily_reward.h"
#include "px/level/gameplay.h"
#include "px/log.h"
#include "px/state/mode.h"
#include "replay_file.h"

namespace px::app {
namespace {

namespace fs = std::filesystem;
using engine::InputState;

constexpr std::uintmax_t kMaxSavedFile = 4u << 20;  // bigger files of the data directory are left out
constexpr int kSources = InputState::kSources;
constexpr int kKeys = static_cast<int>(Key::Count);
static_assert(kSources == kReplaySources && kKeys == kReplayKeys);

// ---------------------------------------------------------------------------------------------
// What the sources fed the input layer, and the hash of a run.

struct Fnv64 {
  // Start value and multiplier are part of the recording format: with others, the hashes in
  // existing files no longer match.
  std::uint64_t h = 1469598103934665603ull;
  void Bytes(const void* p, std::size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
  }
  // Hashes the bytes in memory, so floats must agree to the last bit and 0 differs from -0.
  template <class T>
  void Add(const T& v) {
    // Stops a std::string from being hashed as its internal pointers. An exact template match wins
    // over the string_view overload, which is why callers convert strings themselves.
    static_assert(std::is_trivially_copyable_v<T>);
    Bytes(&v, sizeof v);
  }
  // The length goes first, so "ab" then "c" does not hash like "a" then "bc".
  void Add(std::string_view s) {
    Add(s.size());
    Bytes(s.data(), s.size());
  }
};

Feed Capture(InputState& in, const engine::Engine& e) {
  Feed f;
  in.ForEachAxis([&](const std::string& name, const InputState::Axis& a) { f.axes.emplace(name, a.source); });
  // The presses the sources' state does not show by itself.
  const auto unseen = [](const InputState::Button& b, bool held) {
    return b.presses != InputState::PlainPresses(b, held) ? b.presses : 0;
  };
  in.ForEachButton([&](const std::string& name, const InputState::Button& b) {
    f.buttons.emplace(name, b.source);
    if (const int n = unseen(b, InputState::AnySource(b))) f.pressedButtons.emplace(name, n);
  });
  for (int k = 0; k < kKeys; ++k) {
    const InputState::Button& key = in.KeyState(static_cast<Key>(k));
    f.keys[std::size_t(k)] = key.source;
    f.pressedKeys[std::size_t(k)] = unseen(key, InputState::AnySource(key));
  }
  f.mouse = in.mouseFeed;
  for (int b = 0; b < 3; ++b) f.pressedMouse[std::size_t(b)] = unseen(in.mouse[std::size_t(b)], in.mouseFeed[std::size_t(b)]);
  f.mousePosition = in.mouseFeedPosition;
  f.scroll = in.scrollFeed;
  f.touches = in.touches;
  f.acceleration = in.acceleration;
  f.width = e.app.screenWidth;
  f.height = e.app.screenHeight;
  f.paused = e.app.paused;
  return f;
}

// Makes the input layer's sources exactly what `f` holds.
void Impose(const Feed& f, InputState& in) {
  in.ForEachAxis([&](const std::string& name, InputState::Axis& a) {
    auto it = f.axes.find(name);
    a.source = it == f.axes.end() ? std::array<float, kSources>{} : it->second;
  });
  for (const auto& [name, v] : f.axes) in.AxisNamed(name).source = v;
  // The recorded presses, else those the sources' state shows.
  const auto press = [merge = in.mergePresses](InputState::Button& b, bool held, int recorded) {
    b.presses = recorded ? recorded : merge ? 0 : InputState::PlainPresses(b, held);
    b.fed = held;
  };
  in.ForEachButton([&](const std::string& name, InputState::Button& b) {
    auto it = f.buttons.find(name);
    b.source = it == f.buttons.end() ? std::array<bool, kSources>{} : it->second;
  });
  for (const auto& [name, v] : f.buttons) in.ButtonNamed(name).source = v;
  for (const auto& [name, _] : f.pressedButtons) in.ButtonNamed(name);
  in.ForEachButton([&](const std::string& name, InputState::Button& b) {
    auto it = f.pressedButtons.find(name);
    press(b, InputState::AnySource(b), it == f.pressedButtons.end() ? 0 : it->second);
  });
  for (int k = 0; k < kKeys; ++k) {
    InputState::Button& key = in.KeyState(static_cast<Key>(k));
    key.source = f.keys[std::size_t(k)];
    press(key, InputState::AnySource(key), f.pressedKeys[std::size_t(k)]);
  }
  in.mouseFeed = f.mouse;
  for (int b = 0; b < 3; ++b) press(in.mouse[std::size_t(b)], f.mouse[std::size_t(b)], f.pressedMouse[std::size_t(b)]);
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
    // Only the number of components counts, so exchanging one type for another goes unnoticed.
    h.Add(go.Components().size());
    const Vector3 p = go.transform().LocalPosition();
    // Positions are rounded to thousandths: 1.2344 counts as 1234, so tiny float differences do
    // not make another scene.
    for (float c : {p.x, p.y, p.z}) h.Add(static_cast<std::int64_t>(std::llround(double(c) * 1000.0)));
  });
  return h.h;
}

// Empty while no scene is active.
std::string SceneName(engine::Engine& e) {
  const auto& reg = e.scenes();
  return reg.active >= 0 ? reg.Entries()[std::size_t(reg.active)].name : std::string();
}

// Where a run stands, in words: the scene, and in a level which one and what the player does
// there. A recording notes each change, so that a replay against other levels can say where it
// went another way.
std::string Stage(engine::Engine& e) {
  const std::string scene = SceneName(e);
  GamePlay* gp = GamePlay::ins.Get();
  if (!gp) return scene;
  const bool flight = SavedMode() == Mode::helicopter;
  // A flight plays slot CurrentLevel + the offset; a simple level slot CurrentLevel - 1.
  const int number = flight ? gp->table.indexLevel - gp->table.helicopterSlotOffset : gp->table.indexLevel + 1;
  const std::string level = scene + (flight ? " helicopter level " : " level ") + std::to_string(number);
  const auto shown = [](const auto& ref) {
    if (!ref) return false;
    if constexpr (std::is_same_v<std::decay_t<decltype(ref)>, GamePlay::ObjectRef>)
      return ref->ActiveInHierarchy();
    else
      return ref->gameObject().ActiveInHierarchy();
  };
  if (shown(gp->panels.levelUpCanvas)) return level + " won";
  if (gp->outcome.levelFail || shown(gp->panels.levelFailCanvas)) return level + " lost";
  if (shown(gp->panels.HintWindow)) return level + ": start panel";
  if (shown(gp->cameras.SideCamera)) return level + ": boarding";
  if (shown(gp->cameras.helicamera)) return level + ": flying";
  if (shown(gp->cameras.vehicleCam)) return level + ": driving";
  if (shown(gp->cameras.playerCam)) return level + ": on foot";
  return level;
}

bool IsWin(const std::string& stage) { return stage.size() > 4 && stage.compare(stage.size() - 4, 4, " won") == 0; }

std::map<std::string, std::string> SavedFiles(const std::string& dir, const std::vector<std::string>& skip) {
  std::map<std::string, std::string> out;
  std::size_t total = 0;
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
    if (auto bytes = files::Read(entry.path().string())) {
      if (total + bytes->size() > kMaxReplaySavedBytes) {
        Log::Info("record: {} does not fit into the recording beside the other saved files; the replay starts without it", name);
        continue;
      }
      total += bytes->size();
      out.emplace(name, std::move(*bytes));
    }
  }
  return out;
}

// ---------------------------------------------------------------------------------------------
// Recording

class Recorder final : public Replay, InputState::Tap {
 public:
  // `saved` was read when the replay object was opened, before the engine could change those
  // files.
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
                             {"day", DayClock::Today()},
                             {"device", StartingDeviceName(e.input().deviceInUse)},
                             {"presses", "each"},
                             {"window", !setup_.headless},
                             {"autoplay", setup_.autoplayLevel}};
    nlohmann::json files = nlohmann::json::object();
    for (const auto& [name, bytes] : saved_) files[name] = Base64(bytes);
    header["files"] = std::move(files);
    saved_.clear();
    std::fputs(kReplayMagic, out_);
    std::fputc('\n', out_);
    written_ = std::strlen(kReplayMagic) + 1;
    Line("header " + header.dump(), kMaxReplayHeaderLine);
    before_.width = e.app.screenWidth;
    before_.height = e.app.screenHeight;
    before_.paused = e.app.paused;
    pauseChanges_ = e.app.pauseChanges;
    e.input().tap = this;
    return true;
  }

  // The run is given its frame times in steps of 1/1200 s (1/60, 1/30 and 1/120 s are whole steps),
  // the rounding carried on to the next frame so that the clock keeps up with the real one: a
  // window's frames then mostly take the same time, and a run of frames where nothing changes
  // takes one line (see Frame).
  float FrameDelta(float real) override {
    constexpr double kStep = 1.0 / 1200.0;
    const double want = double(real) + carry_;
    const double steps = std::max(0.0, std::round(want / kStep));
    dt_ = float(std::min(steps * kStep, 10.0));
    carry_ = std::clamp(want - double(dt_), -kStep, kStep);
    return dt_;
  }
  bool Done() const override { return false; }

  void BeforeLatch(InputState& in) override {
    if (!out_ || full_) return;
    const auto& reg = engine_->scenes();
    if (reg.builds != builds_) {
      builds_ = reg.builds;
      if (!Line("s " + std::to_string(frames_) + " " + EscapeName(SceneName(*engine_)) + " " + Hex64(SceneFingerprint(*engine_))))
        return;
      lastFrame_.clear();  // the scene goes with a frame line of its own
    }
    if (std::string stage = Stage(*engine_); stage != stage_) {
      stage_ = std::move(stage);
      if (!Line("m " + std::to_string(frames_) + " " + stage_)) return;
    }
    Feed now = Capture(in, *engine_);
    // A pause that came and went since the last frame left `paused` as it was (or flipped it
    // back and forth more than once): the run met it all the same.
    const long changes = engine_->app.pauseChanges - std::exchange(pauseChanges_, engine_->app.pauseChanges);
    now.flippedPause = changes >= (now.paused != before_.paused ? 3 : 2);
    const std::string frame = "f " + Num(dt_) + Diff(before_, now);
    if (frame == lastFrame_ && frame.size() == 2 + Num(dt_).size() && repeats_ < kMostRepeats) {
      ++repeats_;  // like the frame before, nothing changed: counted, written with the next line
    } else {
      if (!Line(frame)) return;
      lastFrame_ = frame;
    }
    EndFrame(now);
    before_ = std::move(now);
    ++frames_;
  }

  int Finish(engine::Engine& e) override {
    e.input().tap = nullptr;
    if (out_ && !full_) Line({});  // the frames still counted
    const std::uint64_t hash = StateHash(e, frames_);
    std::cout << "record: " << frames_ << " frames, state hash " << Hex64(hash) << std::endl;
    if (out_) {
      // A full recording has no end line: it is played back as far as it goes.
      if (!full_) Line("end " + std::to_string(frames_) + " " + Hex64(hash));
      if (std::fclose(out_) != 0) Log::Error("record: {} could not be written completely", path_);
      out_ = nullptr;
    }
    return -1;
  }

  ~Recorder() override {
    // Reached with an open file when Finish did not run. The recording then lacks its end line,
    // which ReadReplay accepts.
    if (out_) std::fclose(out_);
  }

 private:
  // Each line carries a check of its own, so damage anywhere in the file shows; each is
  // flushed at once, so a run that ends in a crash still leaves its frames. A line that would
  // take the file past what a replay may hold ends the recording (with room kept for the end).
  // Frames counted as repeats go first, as one "r N" line; an empty `s` writes only them.
  bool Line(const std::string& s, std::size_t longest = kMaxReplayLine) {
    if (repeats_ > 0) {
      const long n = std::exchange(repeats_, 0);
      if (!Line("r " + std::to_string(n))) return false;
    }
    if (s.empty()) return true;
    const std::string line = CheckedLine(s) + "\n";
    constexpr std::size_t kEndRoom = 64;
    if (full_ || line.size() > longest + 1 || written_ + line.size() + kEndRoom > kMaxReplayBytes) {
      if (!full_)
        Log::Error("record: {} is full at {} frames ({} MiB); the rest of the run is not recorded", path_, frames_,
                   kMaxReplayBytes >> 20);
      full_ = true;
      return false;
    }
    std::fputs(line.c_str(), out_);
    std::fflush(out_);
    written_ += line.size();
    return true;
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
  long pauseChanges_ = 0;
  std::string stage_;
  double carry_ = 0.0;     // of the frame times' rounding
  std::string lastFrame_;  // the last frame line written
  long repeats_ = 0;       // frames like it since, not written yet
  // A run of unchanged frames is written at least every ten seconds, so that a run that ends in
  // a crash loses little.
  static constexpr long kMostRepeats = 600;
  std::size_t written_ = 0;
  bool full_ = false;
};

// ---------------------------------------------------------------------------------------------
// Playing back

class Player final : public Replay, InputState::Tap {
 public:
  // `judge`: the recorded input is played against this build's scenes, which may be built
  // otherwise, and the run is judged by what it reaches instead of by its state hash.
  Player(ReplayText replay, std::string scratchDir, bool judge)
      : frames_(std::move(replay.frames)),
        endHash_(std::move(replay.endHash)),
        scratch_(std::move(scratchDir)),
        judge_(judge),
        recorded_(std::move(replay.milestones)),
        device_(replay.device),
        eachPress_(replay.eachPress) {
    mirror_.width = replay.width;
    mirror_.height = replay.height;
    for (const RecordedFrame& f : frames_) {
      if (f.scene) recordedEndScene_ = f.scene->first;
      total_ += 1 + f.repeats;
    }
    if (recordedEndScene_.empty()) recordedEndScene_ = replay.scene;
  }

  // scratch_ is set only when ReadReplay made the directory itself; one given with --data-dir
  // stays.
  ~Player() override {
    if (!scratch_.empty()) {
      std::error_code ec;
      fs::remove_all(scratch_, ec);
    }
  }

  // The screen the recorded run laid its screens out on, and the device it began on, from the
  // first scene on.
  void Prepare(engine::Engine& e) override {
    SetScreen(e);
    e.input().deviceInUse = device_;
    e.input().mergePresses = !eachPress_;
  }

  bool Attach(engine::Engine& e, std::string&) override {
    engine_ = &e;
    builds_ = e.scenes().builds - 1;  // the first scene is checked on the first frame
    e.input().tap = this;
    return true;
  }

  float FrameDelta(float) override {
    if (run_ < frames_.size()) return frames_[run_].dt;
    return judge_ && !frames_.empty() ? frames_.back().dt : 0.f;
  }
  bool Done() const override {
    if (stopped_) return true;
    if (run_ < frames_.size()) return false;
    // A run against other levels may reach the recording's win a little later: it is given a
    // few seconds more, touching nothing.
    return !judge_ || WinsReached() || overtime_ >= kOvertimeFrames;
  }

  void BeforeLatch(InputState& in) override {
    if (stopped_) return;
    if (judge_) Note(Stage(*engine_));
    if (run_ >= frames_.size()) {
      if (!judge_) return;
      Feed idle;
      idle.width = mirror_.width;
      idle.height = mirror_.height;
      idle.paused = mirror_.paused;
      mirror_ = idle;
      Impose(mirror_, in);
      ++overtime_;
      return;
    }
    const RecordedFrame& frame = frames_[run_];
    const bool first = repeated_ == 0;  // the others of the run change nothing
    const auto& reg = engine_->scenes();
    if (reg.builds != builds_ || (first && frame.scene)) {
      builds_ = reg.builds;
      const std::string name = SceneName(*engine_), print = Hex64(SceneFingerprint(*engine_));
      if (judge_) {
        if (first && frame.scene && frame.scene->first == name && frame.scene->second != print)
          Log::Info("replay: scene \"{}\" is built otherwise than when this run was recorded; playing on", name);
      } else if (!first || !frame.scene) {
        Stop(fmt::format("scene \"{}\" was built at frame {}, where the recording built none", name, next_));
      } else if (frame.scene->first != name) {
        Stop(fmt::format("at frame {} the recording built scene \"{}\", this run \"{}\"", next_, frame.scene->first, name));
      } else if (frame.scene->second != print) {
        Stop(fmt::format("scene \"{}\" is not built as it was when this replay was recorded (other levels or content "
                         "in this build)",
                         name));
      }
    }
    if (first)
      for (const std::string& t : frame.tokens) ApplyToken(t, mirror_);
    Impose(mirror_, in);
    const bool pausedAndResumed = mirror_.flippedPause;
    EndFrame(mirror_);
    if (engine_->app.screenWidth != mirror_.width || engine_->app.screenHeight != mirror_.height) SetScreen(*engine_);
    if (pausedAndResumed) {
      const bool was = engine_->app.paused;
      engine_->SetPaused(!was);
      engine_->SetPaused(was);
    }
    if (engine_->app.paused != mirror_.paused) engine_->SetPaused(mirror_.paused);
    ++next_;
    if (repeated_ < frame.repeats) {
      ++repeated_;
    } else {
      ++run_;
      repeated_ = 0;
    }
  }

  int Finish(engine::Engine& e) override {
    e.input().tap = nullptr;
    const std::uint64_t hash = StateHash(e, long(next_));
    std::string verdict;
    int status = 0;
    if (judge_) {
      Note(Stage(e));
      status = Judge(SceneName(e), verdict) ? 0 : 1;
    } else if (stopped_) {
      verdict = "stopped: " + why_;
      status = 1;
    } else if (run_ < frames_.size()) {
      verdict = fmt::format("stopped early, {} of {} frames", next_, total_);
    } else if (!endHash_) {
      verdict = "the recording has no end line to compare with";
    } else if (*endHash_ == Hex64(hash)) {
      verdict = "as recorded";
    } else {
      verdict = "the recording ended with " + *endHash_;
      status = 1;
    }
    std::cout << "replay: " << next_ + std::size_t(overtime_) << " frames, state hash " << Hex64(hash) << " (" << verdict
              << ")" << std::endl;
    return status;
  }

 private:
  static constexpr long kOvertimeFrames = 600;

  struct Seen {
    long frame;
    std::string what;
    float clock;  // seconds left on the level's clock then
  };

  void Note(std::string stage) {
    if (!seen_.empty() && seen_.back().what == stage) return;
    GamePlay* gp = GamePlay::ins.Get();
    seen_.push_back({long(next_) + overtime_, std::move(stage), gp ? gp->clock.interval : 0.f});
  }

  // Every level the recording won, won again in the same order.
  bool WinsReached() const {
    std::size_t at = 0;
    for (const auto& [frame, what] : recorded_) {
      if (!IsWin(what)) continue;
      while (at < seen_.size() && seen_[at].what != what) ++at;
      if (at == seen_.size()) return false;
      ++at;
    }
    return true;
  }

  // The verdict: the recording's wins won again and its last scene reached; otherwise where
  // this run first went another way than the recording.
  bool Judge(const std::string& endScene, std::string& verdict) const {
    std::vector<std::string> wins;
    for (const auto& [frame, what] : recorded_)
      if (IsWin(what)) {
        const auto it = std::find_if(seen_.begin(), seen_.end(), [&what = what](const Seen& s) { return s.what == what; });
        if (it == seen_.end()) continue;
        std::string won = fmt::format("{} at frame {} (recorded at {})", it->what, it->frame, frame);
        if (it->clock > 0.f) won += fmt::format(", {:.0f} s left on the clock", double(it->clock));
        wins.push_back(std::move(won));
      }
    const bool won = WinsReached();
    const bool sameEnd = endScene == recordedEndScene_;
    if (won && sameEnd) {
      verdict = wins.empty() ? "the recording won no level" : "won: ";
      for (std::size_t i = 0; i < wins.size(); ++i) verdict += (i ? "; " : "") + wins[i];
      verdict += "; ended in scene \"" + endScene + "\" as recorded";
      return true;
    }
    verdict = won ? "won, but ended in scene \"" + endScene + "\" where the recording ended in \"" + recordedEndScene_ + "\""
                  : "did not win as recorded";
    // The first place where the two runs part.
    std::size_t i = 0;
    while (i < recorded_.size() && i < seen_.size() && recorded_[i].second == seen_[i].what) ++i;
    const std::string after = i == 0 ? std::string("the start") : "\"" + recorded_[i - 1].second + "\"";
    if (i < recorded_.size() && i < seen_.size())
      verdict += fmt::format("; it went another way after {}: the recording went on to \"{}\" at frame {}, this run to \"{}\" at frame {}",
                             after, recorded_[i].second, recorded_[i].first, seen_[i].what, seen_[i].frame);
    else if (i < recorded_.size())
      verdict += fmt::format("; this run got no further than {}: the recording went on to \"{}\" at frame {}", after,
                             recorded_[i].second, recorded_[i].first);
    else if (i < seen_.size())
      verdict += fmt::format("; after {} this run went on to \"{}\" at frame {}, past the recording's end", after, seen_[i].what,
                             seen_[i].frame);
    return false;
  }

  void SetScreen(engine::Engine& e) {
    e.app.screenWidth = mirror_.width;
    e.app.screenHeight = mirror_.height;
    // A run without the UI drawing system needs only the two app fields.
    if (auto* ui = e.GetSystem<engine::UiDrawSource>()) ui->SetScreenSize(mirror_.width, mirror_.height);
  }

  // Requests the end in two ways: Done turns true and the engine is asked to quit. The frame in
  // progress still completes, and Finish reports the reason with status 1.
  void Stop(std::string why) {
    Log::Error("replay: {}", why);
    why_ = std::move(why);
    stopped_ = true;
    engine_->app.quitRequested = true;
  }

  std::vector<RecordedFrame> frames_;
  std::optional<std::string> endHash_;
  std::string scratch_;
  bool judge_ = false;
  std::vector<std::pair<long, std::string>> recorded_;
  InputSource device_ = InputSource::Touch;
  bool eachPress_ = false;
  std::string recordedEndScene_;
  std::vector<Seen> seen_;
  long overtime_ = 0;
  engine::Engine* engine_ = nullptr;
  Feed mirror_;
  std::size_t next_ = 0;  // frames played
  std::size_t run_ = 0;   // into frames_
  long repeated_ = 0;     // of its repeats
  long total_ = 0;
  int builds_ = 0;
  bool stopped_ = false;
  std::string why_;
};

// Reads the whole file before anything runs; every line must be whole and as written (and
// recorded by this build, unless the run is judged by what it reaches).
std::unique_ptr<Replay> ReadReplay(const std::string& path, bool judge, RunSetup& setup, std::string& error) {
  const std::string flag = judge ? "--replay-outcome" : "--replay";
  const std::string name = flag + " " + path;
  std::string text;
  ReplayText replay;
  if (!ReadReplayFile(path, name, text, error) || !ParseReplay(text, name, replay, error, judge)) return nullptr;
  text = {};
  if (!replay.endHash)
    Log::Info("replay: {} has no end line (the recorded run stopped early); its {} frames are played", path, replay.frames.size());
  setup.seed = replay.seed;
  setup.scene = replay.scene;
  setup.ads = replay.ads;
  setup.noAnalytics = !replay.analytics;
  setup.width = replay.width;
  setup.height = replay.height;
  // The calendar stands on the day of the recording, so that a daily reward due today and not
  // then does not come up in the replay.
  if (replay.day) DayClock::Install([day = *replay.day] { return day; });

  // The saved data it started from goes into a data directory that holds nothing yet, so that
  // no one's own progress is overwritten; without --data-dir, one of its own.
  std::string scratch;
  std::error_code ec;
  if (!setup.dataDirGiven) {
    std::string tmpl = (fs::temp_directory_path(ec) / "paddock-replay-XXXXXX").string();
    if (ec || !::mkdtemp(tmpl.data())) {
      error = flag + ": cannot make a data directory to play in; give one with --data-dir";
      return nullptr;
    }
    scratch = setup.dataDir = tmpl;
  } else if (fs::exists(setup.dataDir, ec) && !fs::is_empty(setup.dataDir, ec)) {
    error = flag + ": the data directory " + setup.dataDir +
            " already holds saved data, which the replay's would overwrite; give an empty --data-dir (or none)";
    return nullptr;
  } else {
    fs::create_directories(setup.dataDir, ec);
  }
  for (const auto& [fileName, bytes] : replay.files) {
    std::string err;
    if (!files::WriteAtomic(files::Join(setup.dataDir, fileName), bytes, &err)) {
      error = flag + ": cannot write the saved data: " + err;
      if (!scratch.empty()) fs::remove_all(scratch, ec);
      return nullptr;
    }
  }
  return std::make_unique<Player>(std::move(replay), std::move(scratch), judge);
}

}  // namespace

void AddReplayOptions(CLI::App& cli, ReplayOptions& o) {
  cli.add_option("--record", o.record, "Record the run (input, frame times, seed, saved data) into FILE");
  cli.add_option("--replay", o.replay, "Play back a recorded run from FILE and print its state hash");
  cli.add_option("--replay-outcome", o.replayOutcome,
                 "Play a recorded run's input from FILE against this build's levels; status 0 when it wins what the "
                 "recording won and ends in the same scene");
}

bool CheckReplayOptions(const CLI::App& cli, const ReplayOptions& o, std::string& error) {
  if (int(!o.record.empty()) + int(!o.replay.empty()) + int(!o.replayOutcome.empty()) > 1) {
    error = "--record, --replay and --replay-outcome do not go together";
    return false;
  }
  if (o.replay.empty() && o.replayOutcome.empty()) return true;
  const std::string which = o.replay.empty() ? "--replay-outcome" : "--replay";
  for (const char* flag : {"--scene", "--seed", "--autoplay", "--level", "--mode", "--buy", "--frame-time", "--frame-jitter", "--ads", "--no-analytics"})
    if (cli.count(flag) > 0) {
      error = which + " takes the whole run from its file; leave out " + flag;
      return false;
    }
  return true;
}

std::unique_ptr<Replay> Replay::Open(const ReplayOptions& o, RunSetup& setup, std::string& error) {
  if (!o.replay.empty()) return ReadReplay(o.replay, false, setup, error);
  if (!o.replayOutcome.empty()) return ReadReplay(o.replayOutcome, true, setup, error);
  if (o.record.empty()) return nullptr;
  if (setup.seed == 0) {
    // The run must be repeatable: a seed of its own, written into the recording.
    setup.seed = std::uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()) | 1u;
  }
  auto saved = SavedFiles(setup.dataDir, {o.record});
  return std::make_unique<Recorder>(o.record, setup, std::move(saved));
}

std::uint64_t StateHash(engine::Engine& e, long frames) {
  e.FlushSaves();  // the progress files are read from the disk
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
    for (const auto& vehicle : gp->players.PlayerVehicle)
      if (vehicle) place(*vehicle);
    h.Add(gp->table.indexLevel);
    h.Add(gp->clock.interval);
    h.Add(gp->outcome.levelScore);
    h.Add(gp->outcome.totalScore);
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
