// The replay file's text: writing its pieces and reading it back within bounds.
#include "replay_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <sstream>
#include <stdexcept>

namespace px::app {
namespace {

constexpr int kSources = kReplaySources;
constexpr int kKeys = kReplayKeys;

// FNV-1a over the bytes, wrapping modulo 2^32. The loop variable is unsigned char so that bytes
// from 0x80 up are not sign-extended, which would make the value depend on the platform's char.
std::uint32_t LineCheck(std::string_view s) {
  std::uint32_t h = 2166136261u;
  for (unsigned char c : s) h = (h ^ c) * 16777619u;
  return h;
}

// The view has no closing zero byte, which strtof needs, so it is copied first; the bound of 40
// keeps the copy within `buf`. The whole text must be used up: "1.5x" stops at the x and is
// refused. strtof also takes "nan" and "inf", so a caller that needs a range must test for it, as
// the frame time does. `out` is overwritten even on failure.
bool ParseFloat(std::string_view s, float& out) {
  if (s.empty() || s.size() > 40) return false;
  char buf[48];
  std::memcpy(buf, s.data(), s.size());
  buf[s.size()] = 0;
  char* end = nullptr;
  out = std::strtof(buf, &end);
  return end == buf + s.size();
}

// The most frames a replay line may name (2^40, or what a 32-bit long holds in the browser).
constexpr long kMostFrames = long(std::min<long long>(1LL << 40, std::numeric_limits<long>::max()));

// Plain decimal with an optional minus, no plus sign and no spaces. The 18 characters include the
// sign. `out` is written only once the value is known to lie in `lo`..`hi`, both included.
bool ParseInt(std::string_view s, long& out, long lo, long hi) {
  if (s.empty() || s.size() > 18) return false;
  long long v = 0;  // 18 digits fit, whatever a long holds
  bool neg = false;
  std::size_t i = 0;
  if (s[0] == '-') neg = true, i = 1;
  // A lone "-" has no digits and would otherwise read as 0.
  if (i == s.size()) return false;
  for (; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    v = v * 10 + (s[i] - '0');
  }
  if (neg) v = -v;
  if (v < lo || v > hi) return false;
  out = long(v);
  return true;
}

// Reads exactly `n` numbers parted by commas. The last one takes all that is left, so with n = 2
// the text "1,2,3" fails: its second piece is "2,3", which ParseFloat does not use up. Numbers
// read before a failure stay in `out`.
bool ParseFloats(std::string_view s, float* out, int n) {
  for (int i = 0; i < n; ++i) {
    const auto comma = i + 1 < n ? s.find(',') : s.size();
    if (comma == std::string_view::npos || !ParseFloat(s.substr(0, comma), out[i])) return false;
    // After the last number `comma` is the size of the view, and stepping past it would overrun;
    // hence the min.
    s.remove_prefix(std::min(s.size(), comma + 1));
  }
  return true;
}

// The reverse of EscapeName: "Mouse%20X" gives "Mouse X", the 2 and the 0 making 2 * 16 + 0 = 32,
// a space. Only upper-case hex is taken, as EscapeName writes it, and a '%' without two digits
// after it is refused.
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

// A character's place is its six-bit value. Unbase64 searches this with strchr, so it must stay a
// zero-terminated string.
constexpr char kB64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Compares in list order and on just the fields that a T token carries. A field added to the token
// has to be added here too, or a change in it alone would not be recorded.
bool SameTouches(const std::vector<Touch>& a, const std::vector<Touch>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].fingerId != b[i].fingerId || a[i].position != b[i].position || a[i].deltaPosition != b[i].deltaPosition ||
        a[i].phase != b[i].phase)
      return false;
  return true;
}


}  // namespace

// Zero-padded to 16 digits, the length ParseReplay demands of the hash on the end line; without
// the padding a small value would be refused.
std::string Hex64(std::uint64_t v) {
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
  return buf;
}

// Nine significant digits are enough for a float to come back from ParseFloat bit for bit: 0.1f is
// written 0.100000001. Fewer would let a replay drift from its recording.
std::string Num(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.9g", double(v));
  return buf;
}

// Axis and button names may hold spaces ("Mouse X"): those and the token's own marks are escaped.
std::string EscapeName(std::string_view name) {
  std::string out;
  for (unsigned char c : name) {
    // A space would split the token when the line is read word by word, and ApplyToken takes the
    // first ':' and '=' as the ends of its parts. '%' is escaped so that UnescapeName can tell an
    // escape from a plain character.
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

std::string Base64(std::string_view in) {
  std::string out;
  out.reserve((in.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < in.size(); i += 3) {
    // Three bytes are packed into 24 bits, those beyond the end counting as zero. For the single
    // byte "A" (0x41), n is 0x410000; its top two groups of six bits are both 16, 'Q', and the
    // missing bytes become '=', giving "QQ==".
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

// Strict: the length must be a multiple of four, and line breaks or other characters are refused.
// Empty input is valid and gives an empty string, so an empty saved file differs from a failure.
std::optional<std::string> Unbase64(std::string_view in) {
  if (in.size() % 4) return std::nullopt;
  std::string out;
  for (std::size_t i = 0; i < in.size(); i += 4) {
    std::uint32_t n = 0;
    int pad = 0;
    for (int k = 0; k < 4; ++k) {
      const char c = in[i + std::size_t(k)];
      int d = 0;
      // Padding counts only in the last two places of the last group. Once one '=' is seen, `!pad`
      // below refuses a further digit, so "QQ=Q" fails.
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

// Writes the tokens that turn `before` into `now`, each with a space in front so that they can be
// appended to a frame line. State that has not changed gives none, so the reader must carry its
// Feed from frame to frame; ApplyToken is the other half, and the two must change together.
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
      // A name not seen before counts as 0 for each source, yet its source 0 is written even when
      // it is 0. That way ApplyToken creates the entry and the replay knows the same names as the
      // recording.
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
  // Compared with zero and not with `before`: scroll lasts one frame, so the same amount in two
  // frames running must be written twice.
  if (now.scroll != Vector2(0.f)) token("W=" + Num(now.scroll.x) + "," + Num(now.scroll.y));
  // Touches are not written as changes: one difference writes the whole list again. When the last
  // finger is gone this gives "T=0", which empties the list on reading.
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
  // A single press is "F=..." as ever; more carry their count, "F=K:41*2".
  const auto count = [](int n) { return n > 1 ? "*" + std::to_string(n) : std::string(); };
  for (const auto& [name, n] : now.pressedButtons) token("F=B:" + EscapeName(name) + count(n));
  for (int k = 0; k < kKeys; ++k)
    if (const int n = now.pressedKeys[std::size_t(k)]) token("F=K:" + std::to_string(k) + count(n));
  for (int b = 0; b < 3; ++b)
    if (const int n = now.pressedMouse[std::size_t(b)]) token("F=M:" + std::to_string(b) + count(n));
  if (now.flippedPause) token("F=Z");
  return out;
}

// Clears what belongs to a single frame and leaves held state alone, since Diff does not repeat
// it. Without this between two frames, a press or a scroll would carry over into the next.
void EndFrame(Feed& f) {
  f.scroll = Vector2(0.f);
  f.pressedButtons.clear();
  f.pressedKeys = {};
  f.pressedMouse = {};
  f.flippedPause = false;
}

// Applies one token as Diff writes it, without the space. False for anything unknown or out of
// range; `f` may then be partly changed. Indices are checked before they are used on the arrays,
// so a damaged number cannot reach outside them.
bool ApplyToken(std::string_view t, Feed& f) {
  if (t.size() < 3) return false;
  const char kind = t[0];
  const auto eq = t.find('=');
  if (eq == std::string_view::npos) return false;
  const std::string_view value = t.substr(eq + 1);
  if (kind == 'A' || kind == 'B' || kind == 'K') {
    const auto colon = t.find(':');
    long src = 0;
    // In "A0:Mouse%20X=0.5" the source is what stands between the letter and the colon, here 0. A
    // colon after the '=' belongs to the value and does not count.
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
      // Indexing creates a missing name with its other sources at zero, which is what Diff assumes
      // for a name it has not seen.
      f.axes[name][std::size_t(src)] = v;
    } else {
      if (value != "0" && value != "1") return false;
      f.buttons[name][std::size_t(src)] = value == "1";
    }
    return true;
  }
  // The remaining kinds are a letter and '=', but for M, which has one digit between them
  // ("M0=1"). This refuses longer words that merely start with a known letter.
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
    case 'F': {
      if (value == "Z") {
        f.flippedPause = true;
        return true;
      }
      if (value.size() < 3 || value[1] != ':') return false;
      std::string_view what = value.substr(2);
      long presses = 1;
      // For "F=K:41*2" `what` is "41*2": the part after the star gives 2 presses and the key is
      // 41. A count of 1 is refused, since Diff leaves it out. The count is set, not added, so a
      // repeated token does not add up.
      if (const auto star = what.rfind('*'); star != std::string_view::npos) {
        if (!ParseInt(what.substr(star + 1), presses, 2, 64)) return false;
        what = what.substr(0, star);
      }
      long n = 0;
      if (value[0] == 'K') {
        if (!ParseInt(what, n, 0, kKeys - 1)) return false;
        f.pressedKeys[std::size_t(n)] = int(presses);
        return true;
      }
      if (value[0] == 'M') {
        if (!ParseInt(what, n, 0, 2)) return false;
        f.pressedMouse[std::size_t(n)] = int(presses);
        return true;
      }
      std::string name;
      if (value[0] != 'B' || !UnescapeName(what, name) || name.empty()) return false;
      f.pressedButtons[std::move(name)] = int(presses);
      return true;
    }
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
      // Splits at the colons: the first part is the number of touches, each further part one
      // touch. The number must match the parts, so a list cut short is refused before the old
      // touches are cleared.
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
        // In "3,10,20,1,2,0" the first comma ends the finger id 3 and the last one starts the
        // phase 0; the four floats "10,20,1,2" between them are position and delta. With a single
        // comma both are the same place and the touch is refused.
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


// Adds a space, '#' and eight hex digits: the ten characters ParseReplay cuts off again. The check
// covers only the text before them, and the line break is left to the caller.
std::string CheckedLine(std::string_view text) {
  char check[16];
  std::snprintf(check, sizeof check, " #%08x", LineCheck(text));
  return std::string(text) + check;
}

// Checks the whole text and fills `out`, which has to come in fresh, since frames and counts are
// added to it. On false it may be partly filled and must not be used. The first line is compared
// as it is; the others must carry a check. A text without an end line is accepted and leaves
// `endHash` unset.
bool ParseReplay(std::string_view text, const std::string& name, ReplayText& out, std::string& error, bool anyVersion) {
  const auto refuse = [&](std::string why) {
    error = std::move(why);
    return false;
  };
  if (text.size() > kMaxReplayBytes) return refuse(name + ": bigger than a replay can be (" + std::to_string(kMaxReplayBytes >> 20) + " MiB)");
  std::string_view rest = text;
  // A last line without a line break is still returned, and a closing line break does not produce
  // an empty line after it.
  const auto nextLine = [&](std::string_view& line) {
    if (rest.empty()) return false;
    const auto end = rest.find('\n');
    line = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    return true;
  };
  std::string_view line;
  if (!nextLine(line) || line != kReplayMagic) {
    return refuse(line.substr(0, 15) == "paddock-replay "
                      ? name + ": a replay of another format (\"" + std::string(line.substr(0, 40)) + "\"); this build reads \"" + kReplayMagic + "\""
                      : name + ": not a replay of this game");
  }
  nlohmann::json header;
  // Held from a scene line until the next frame line, which takes it.
  std::optional<std::pair<std::string, std::string>> scene;
  int number = 1;
  Feed check;  // tokens are tried on a scratch state so that a bad one is found now
  while (nextLine(line)) {
    ++number;
    const std::string where = name + ": line " + std::to_string(number);
    if (line.size() > (number == 2 ? kMaxReplayHeaderLine : kMaxReplayLine))
      return refuse(where + ": longer than a line of a replay can be; the file is damaged");
    if (out.endHash) return refuse(where + ": more after the end line; the file is damaged");
    // Searched from the end, because a milestone's own words may hold " #".
    const auto mark = line.rfind(" #");
    char expect[16];
    if (mark == std::string_view::npos || line.size() - mark != 10 ||
        (std::snprintf(expect, sizeof expect, "%08x", LineCheck(line.substr(0, mark))), line.substr(mark + 2) != expect))
      return refuse(where + ": the line is damaged (its check does not match)");
    const std::string_view body = line.substr(0, mark);
    if (number == 2) {
      if (body.substr(0, 7) != "header ") return refuse(where + ": no header");
      // Our header is two levels deep; a deeper one is not ours, and is not built at all.
      bool tooDeep = false;
      const nlohmann::json::parser_callback_t shallow = [&](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
        if (depth > 8) tooDeep = true;
        return !tooDeep;
      };
      // Exceptions are off here: text that is not JSON comes back as a discarded value, tested
      // below.
      header = nlohmann::json::parse(body.substr(7), shallow, false);
      if (tooDeep || header.is_discarded() || !header.is_object()) return refuse(where + ": the header is not readable");
      continue;
    }
    std::istringstream words{std::string(body)};
    std::string kind;
    words >> kind;
    if (kind == "s") {
      std::string at, sceneName, print;
      words >> at >> sceneName >> print;
      long atFrame = 0;
      std::string unescaped;
      // A scene line names the frame about to come, which is the number of frames so far. After
      // one frame line and "r 9" that is 10, so only "s 10 ..." fits; a lost or moved line shows
      // up here.
      if (!ParseInt(at, atFrame, 0, kMostFrames) || atFrame != out.frameCount || !UnescapeName(sceneName, unescaped) ||
          print.size() != 16)
        return refuse(where + ": not a scene line");
      scene = std::make_pair(unescaped, print);
    } else if (kind == "f") {
      RecordedFrame f;
      std::string dt, token;
      words >> dt;
      // Written as "not at least 0" so that a NaN, which ParseFloat lets through, is refused too.
      if (!ParseFloat(dt, f.dt) || !(f.dt >= 0.f) || f.dt > 10.f) return refuse(where + ": not a frame time");
      while (words >> token) {
        if (!ApplyToken(token, check)) return refuse(where + ": unknown input \"" + token.substr(0, 40) + "\"");
        f.tokens.push_back(token);
      }
      if (out.frameCount >= kMostFrames) return refuse(where + ": more frames than a replay can hold");
      f.scene = std::move(scene);
      // Moving from an optional leaves it set, so without the reset each later frame would seem to
      // start a scene.
      scene.reset();
      out.frames.push_back(std::move(f));
      ++out.frameCount;
    } else if (kind == "r") {
      std::string count;
      words >> count;
      long n = 0;
      // The line repeats the frame before it `n` more times: a frame line and "r 4" make five
      // frames but a single entry in `frames`. It is refused while a scene is waiting, as that
      // scene needs a frame line of its own. The limit is tested by subtraction so that the sum
      // cannot overflow.
      if (out.frames.empty() || scene || !ParseInt(count, n, 1, kMostFrames) || n > kMostFrames - out.frameCount)
        return refuse(where + ": not a line of repeated frames");
      out.frames.back().repeats += n;
      out.frameCount += n;
    } else if (kind == "m") {
      // The words after the frame, as they stand.
      std::string at, what;
      words >> at;
      // Skips the gap and takes the rest of the line with its inner spaces; with no words `what`
      // stays empty and is refused.
      std::getline(words >> std::ws, what);
      long atFrame = 0;
      if (!ParseInt(at, atFrame, 0, kMostFrames) || atFrame != out.frameCount || what.empty() || what.size() > 200)
        return refuse(where + ": not a milestone line");
      out.milestones.emplace_back(atFrame, std::move(what));
    } else if (kind == "end") {
      std::string count, hash;
      words >> count >> hash;
      long n = 0;
      // The count includes repeated frames, so it is compared with `frameCount` and not with the
      // size of `frames`.
      if (!ParseInt(count, n, 0, kMostFrames) || n != out.frameCount || hash.size() != 16)
        return refuse(where + ": the end line does not fit the frames before it");
      out.endHash = hash;
    } else {
      return refuse(where + ": not a line of a replay");
    }
  }
  if (header.is_null()) return refuse(name + ": no header");

  // The header: this build, and the run's start.
  try {
    // at() and get() throw when a field is missing or of the wrong type, and the catch below turns
    // that into one message. The refusals that return from inside the block keep their own.
    const std::string version = header.at("version").get<std::string>();
    if (version != PADDOCK_VERSION && !anyVersion) return refuse(name + ": recorded with paddock " + version.substr(0, 40) + "; this is paddock " + PADDOCK_VERSION);
    // Numbers as the recorder writes them: whole, and in range (a float or a huge one is not
    // converted, which would be undefined).
    const auto whole = [&](const nlohmann::json& v, std::uint64_t most) {
      // Negative numbers and fractions are not stored as unsigned by the parser, so this test
      // refuses them before any conversion. The bound then keeps the casts to int below from
      // losing digits.
      if (!v.is_number_unsigned() || v.get<std::uint64_t>() > most) throw std::out_of_range("not a whole number in range");
      return v.get<std::uint64_t>();
    };
    out.seed = whole(header.at("seed"), ~std::uint64_t(0));
    out.scene = header.at("scene").get<std::string>();
    out.ads = header.at("ads").get<std::string>();
    out.analytics = header.at("analytics").get<bool>();
    out.width = int(whole(header.at("screen").at(0), 65536));
    out.height = int(whole(header.at("screen").at(1), 65536));
    // Recordings before the day was written have none: they play on today's.
    if (header.contains("day")) out.day = int(whole(header.at("day"), 10000000));
    // Fields tested with contains() may be absent, and `out` then keeps the value it came with; a
    // present one must still be a value known here.
    if (header.contains("device")) {
      const std::string device = header.at("device").get<std::string>();
      const std::optional<InputSource> parsed = ParseStartingDevice(device);
      if (!parsed) return refuse(name + ": unknown input device \"" + device.substr(0, 20) + "\" in the header");
      out.device = *parsed;
    }
    if (header.contains("presses")) {
      const std::string presses = header.at("presses").get<std::string>();
      if (presses != "each") return refuse(name + ": unknown way of counting presses \"" + presses.substr(0, 20) + "\" in the header");
      out.eachPress = true;
    }
    for (const auto& [fileName, bytes] : header.at("files").items()) {
      auto decoded = Unbase64(bytes.get<std::string>());
      // These names become files in the data directory, so each must be a plain name: a slash, "."
      // or ".." would point elsewhere.
      if (fileName.empty() || fileName.find('/') != std::string::npos || fileName == "." || fileName == ".." || !decoded)
        return refuse(name + ": the saved file \"" + fileName.substr(0, 40) + "\" in the header is not readable");
      out.files.emplace(fileName, std::move(*decoded));
    }
  } catch (const std::exception&) {
    return refuse(name + ": the header lacks what a run starts from (version, seed, scene, screen, saved files)");
  }
  if (out.ads != "always" && out.ads != "never" && out.ads != "normal")
    return refuse(name + ": unknown advertisement setting \"" + out.ads.substr(0, 20) + "\"");
  return true;
}

// `path` is what is opened, `name` only what messages call it. True means that the bytes were
// read, not that they are a replay: a file with a wrong or short first line also returns true, and
// ParseReplay then refuses it.
bool ReadReplayFile(const std::string& path, const std::string& name, std::string& text, std::string& error) {
  // Opened without waiting, so that a pipe nobody writes to is not waited for; read as usual then.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    error = name + ": cannot read the file: " + std::strerror(errno);
    return false;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  struct stat st{};
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    error = name + ": cannot read the file: it is a directory";
    return false;
  }
  // Only a regular file has a size that can be relied on beforehand; pipes and devices are held to
  // the same bound while reading.
  if (S_ISREG(st.st_mode) && std::uintmax_t(st.st_size) > kMaxReplayBytes) {
    ::close(fd);
    error = name + ": bigger than a replay can be (" + std::to_string(kMaxReplayBytes >> 20) + " MiB)";
    return false;
  }
  // Read in pieces: the first line must be the format's (a device of endless bytes is told at
  // once), no line may pass its bound and the whole not the file's.
  const std::size_t magic = std::strlen(kReplayMagic) + 1;
  text.clear();
  std::string piece(std::size_t(1) << 16, '\0');
  std::size_t lineStart = 0;
  int lineNumber = 1;
  error.clear();
  while (error.empty()) {
    // Until the first line is complete, only the bytes it still lacks are asked for, so nothing
    // beyond it is read from a source that turns out not to be a replay.
    const std::size_t want = text.size() < magic ? magic - text.size() : piece.size();
    const ssize_t got = ::read(fd, piece.data(), want);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      error = name + ": cannot read the file: " + std::strerror(errno);
      break;
    }
    if (got == 0) break;
    const std::size_t from = text.size();
    text.append(piece.data(), std::size_t(got));
    // True just once, when the text reaches the length of the first line. The loop then ends with
    // no error set, and the bytes kept are enough for ParseReplay to quote.
    if (from < magic && text.size() >= magic && text.compare(0, magic, std::string(kReplayMagic) + "\n") != 0) {
      // Not ours: the reader says why from what it has.
      text.resize(std::min(text.size(), std::size_t(60)));
      break;
    }
    if (text.size() > kMaxReplayBytes) {
      error = name + ": bigger than a replay can be (" + std::to_string(kMaxReplayBytes >> 20) + " MiB)";
      break;
    }
    // Only the new bytes are searched, so a line spread over many pieces is not scanned again each
    // time.
    for (std::size_t at = from; at < text.size(); ++at)
      if (text[at] == '\n') {
        lineStart = at + 1;
        ++lineNumber;
      }
    // This measures the unfinished line at the end of the text, which is what could grow without
    // limit. A line that ended within the piece is measured by ParseReplay.
    if (text.size() - lineStart > (lineNumber == 2 ? kMaxReplayHeaderLine : kMaxReplayLine))
      error = name + ": line " + std::to_string(lineNumber) + ": longer than a line of a replay can be; the file is damaged";
  }
  ::close(fd);
  // The text is emptied so that a failed read does not leave half a file with the caller.
  if (!error.empty()) {
    text.clear();
    return false;
  }
  return true;
}
// The words used for the header's "device" field. Whatever is not named here comes out as "touch",
// so a new source needs a case of its own and a place in the list in ParseStartingDevice.
std::string_view StartingDeviceName(InputSource s) {
  switch (s) {
    case InputSource::Keyboard: return "keyboard";
    case InputSource::Mouse: return "mouse";
    case InputSource::Gamepad: return "gamepad";
    default: return "touch";
  }
}

// Compares with the names StartingDeviceName gives, so the two cannot differ in spelling. The
// match is exact, case included; an unknown word gives nullopt, and ParseReplay refuses the file.
std::optional<InputSource> ParseStartingDevice(std::string_view name) {
  for (InputSource s : {InputSource::Keyboard, InputSource::Mouse, InputSource::Gamepad, InputSource::Touch})
    if (StartingDeviceName(s) == name) return s;
  return std::nullopt;
}

}  // namespace px::app
