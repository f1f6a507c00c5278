// The replay file as text: its lines with their checks, the input tokens of each frame, the
// header with the saved data the run started from. The recorder writes it with these pieces and
// a replay reads it back whole, checked and within bounds, before anything runs. No engine here,
// so that the reader can be tried on any bytes at all.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "px/input.h"
#include "px/math.h"

namespace px::app {

inline constexpr const char* kReplayMagic = "paddock-replay 1";
// What a replay may hold. A recording stays inside them (it leaves out saved files past the
// header's room and stops recording when full), so every recording can be played back; a file
// past them is refused unread rather than filling the memory.
inline constexpr std::size_t kMaxReplayBytes = std::size_t(128) << 20;       // the whole file
inline constexpr std::size_t kMaxReplaySavedBytes = std::size_t(24) << 20;  // the saved files together
inline constexpr std::size_t kMaxReplayHeaderLine = std::size_t(34) << 20;  // room for them in base64
inline constexpr std::size_t kMaxReplayLine = std::size_t(256) << 10;       // any other line

inline constexpr int kReplaySources = static_cast<int>(InputSource::Count);
inline constexpr int kReplayKeys = static_cast<int>(Key::Count);

// What the sources fed the input layer when a frame latched it.
struct Feed {
  std::map<std::string, std::array<float, kReplaySources>, std::less<>> axes;
  std::map<std::string, std::array<bool, kReplaySources>, std::less<>> buttons;
  std::array<std::array<bool, kReplaySources>, kReplayKeys> keys{};
  std::array<bool, 3> mouse{};
  Vector2 mousePosition{0.f};
  Vector2 scroll{0.f};  // per frame: what was scrolled since the last latch
  // Per frame: how often each was pressed since the last latch where the held state alone does
  // not show it (pressed and let go again, let go and pressed again, pressed twice); 0: as the
  // held state shows.
  std::map<std::string, int, std::less<>> pressedButtons;
  std::array<int, kReplayKeys> pressedKeys{};
  std::array<int, 3> pressedMouse{};
  bool flippedPause = false;  // paused and resumed again (or the other way) since the last latch
  std::vector<Touch> touches;
  Vector3 acceleration{0.f, -1.f, 0.f};
  int width = 1280, height = 720;
  bool paused = false;
};

// The tokens that turn `before` into `now` (each led by a space).
std::string Diff(const Feed& before, const Feed& now);
// Forgets what held only for the frame just latched (scroll, quick presses).
void EndFrame(Feed& f);
// Applies one token to `f`; false when it is not one this build writes.
bool ApplyToken(std::string_view token, Feed& f);
// "keyboard", "mouse", "gamepad" or "touch", as a recording's header names the device in use.
std::string_view StartingDeviceName(InputSource s);
std::optional<InputSource> ParseStartingDevice(std::string_view name);

// A line as written: the text, " #" and its check (32-bit FNV-1a) in eight hex digits.
std::string CheckedLine(std::string_view text);
std::string Hex64(std::uint64_t v);
std::string Num(float v);
std::string EscapeName(std::string_view name);
std::string Base64(std::string_view in);
std::optional<std::string> Unbase64(std::string_view in);

struct RecordedFrame {
  float dt = 0.f;
  std::vector<std::string> tokens;  // checked when the file was read
  std::optional<std::pair<std::string, std::string>> scene;  // built before this frame: name, fingerprint
  long repeats = 0;  // frames after it of the same time, with nothing changed (an "r N" line)
};

// A replay as read: the run's start from its header, its frames and its end.
struct ReplayText {
  std::uint64_t seed = 0;
  std::string scene;
  std::string ads;
  bool analytics = true;
  int width = 0, height = 0;
  std::map<std::string, std::string> files;  // the saved data, by file name
  std::optional<int> day;  // the calendar day it was recorded on (days since 1970-01-01)
  // The device in use when the run began: it names the controls in the hints until another is
  // used. Recordings before it was written began on the touch screen.
  InputSource device = InputSource::Touch;
  // Each press between two frames shows in its turn; recordings before it was written merged
  // two presses between frames into one, and play back so.
  bool eachPress = false;
  std::vector<RecordedFrame> frames;
  long frameCount = 0;  // with the repeats
  // Where the run stood, each time that changed: before frame N, "MainScene level 3: driving".
  std::vector<std::pair<long, std::string>> milestones;
  std::optional<std::string> endHash;
};

// Reads the text of a replay: every line whole, as written and within bounds, the header of this
// build (of any build with `anyVersion`). False and `error` ("NAME: line 3: ...", one line) when
// it is refused; `out` is then unspecified.
bool ParseReplay(std::string_view text, const std::string& name, ReplayText& out, std::string& error, bool anyVersion = false);

// Reads the file at `path` (any kind: a pipe, a device) up to the bounds above; false and `error`
// when it cannot be read, is not a replay or is too big. A file that does not start as a replay
// is refused after its first bytes, and one past the bounds after as many.
bool ReadReplayFile(const std::string& path, const std::string& name, std::string& text, std::string& error);

}  // namespace px::app
