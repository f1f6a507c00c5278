// Any bytes at all as a replay file: the reader never crashes or reads out of bounds, a refusal
// says why in one line that names the file, and what it accepts holds together (an end line
// counts the frames before it, repeats included, every milestone stands within them, every token
// is one the player can apply). Each input is read as it is and again with every line's check
// put right, so that the fuzzer gets past the checks into the header and the frames.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "replay_file.h"

namespace {

[[noreturn]] void Fault(const char* what, const std::string& detail) {
  std::fprintf(stderr, "%s (%s)\n", what, detail.c_str());
  std::abort();
}

// The text with each line after the first carrying its right check: a check at its end is
// replaced, a line without one gets one.
std::string WithChecksRight(std::string_view text) {
  std::string out;
  bool first = true;
  while (!text.empty()) {
    const auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (first) {
      out.append(line);
      first = false;
    } else {
      const auto mark = line.rfind(" #");
      if (mark != std::string_view::npos && line.size() - mark == 10) line = line.substr(0, mark);
      out += px::app::CheckedLine(line);
    }
    out += '\n';
  }
  return out;
}

void Check(std::string_view text) {
  px::app::ReplayText replay;
  std::string error;
  if (!px::app::ParseReplay(text, "fuzz.replay", replay, error)) {
    if (error.rfind("fuzz.replay: ", 0) != 0 || error.find('\n') != std::string::npos)
      Fault("a refusal that does not name the file in one line", error);
    return;
  }
  if (!error.empty()) Fault("accepted with an error", error);
  px::app::Feed feed;
  long frames = 0;
  for (const px::app::RecordedFrame& frame : replay.frames) {
    if (!(frame.dt >= 0.f && frame.dt <= 10.f)) Fault("a frame time out of range", std::to_string(frame.dt));
    if (frame.repeats < 0 || frame.repeats > replay.frameCount) Fault("repeats out of range", std::to_string(frame.repeats));
    frames += 1 + frame.repeats;
    for (const std::string& token : frame.tokens)
      if (!px::app::ApplyToken(token, feed)) Fault("an accepted token that does not apply", token);
  }
  if (frames != replay.frameCount) Fault("the frames do not add up to the count", std::to_string(frames));
  for (const auto& [at, what] : replay.milestones)
    if (at < 0 || at > replay.frameCount || what.empty()) Fault("a milestone out of place", what);
  for (const auto& [name, bytes] : replay.files)
    if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") Fault("a saved file's name leaves the directory", name);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Check(text);
  Check(WithChecksRight(text));
  return 0;
}
