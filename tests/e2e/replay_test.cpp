// Recorded runs play back exactly: a replay ends with the recording's state hash, every time and
// whether the run was recorded headless or in a window; a file that is damaged, foreign or made
// by another build is refused with a clear message.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "play_helpers.h"
#include "px/files.h"

namespace px::test::e2e {
namespace {

// "state hash 0123456789abcdef" in a record: or replay: line.
std::string HashIn(const std::string& output, const char* prefix) {
  const auto at = output.rfind(prefix);
  if (at == std::string::npos) return {};
  const auto h = output.find("state hash ", at);
  return h == std::string::npos ? std::string() : output.substr(h + 11, 16);
}

Outcome Replay(const std::string& file, const std::string& flags = "--headless") {
  return Shell(Game() + " " + flags + " --replay '" + file + "'");
}

// The automated player's level 3, recorded into `file`.
Outcome RecordLevel3(const std::string& file, const std::string& flags = "") {
  TempDir dir;
  PrepareLevels(dir);
  return Shell(AutoplayLevel(3, dir) + flags + " --record '" + file + "'");
}

TEST(Replay, ALevelRecordedHeadlessReplaysToTheSameHashEveryTime) {
  TempDir out;
  const std::string file = out.File("level3.replay");
  const Outcome rec = RecordLevel3(file, " --frame-jitter");
  ASSERT_EQ(rec.status, 0) << rec.Tail();
  ASSERT_NE(rec.Summary().find("level 3: completed"), std::string::npos) << rec.Summary();
  const std::string recorded = HashIn(rec.output, "record: ");
  ASSERT_EQ(recorded.size(), 16u) << rec.Tail();

  for (int run = 0; run < 2; ++run) {
    TempDir playIn;  // an empty data directory: the replay brings the saved data it started from
    const Outcome play = Replay(file, "--headless --data-dir '" + playIn.Path() + "'");
    EXPECT_EQ(play.status, 0) << play.Tail();
    EXPECT_EQ(HashIn(play.output, "replay: "), recorded) << play.Tail();
    EXPECT_NE(play.output.find("(as recorded)"), std::string::npos) << play.Tail();
    // The level was played to its end: the progress file holds the three stars.
    const Outcome show = Shell(std::string("'") + PADDOCK_SAVE + "' show '" + playIn.File("dayMode.dat") + "'");
    EXPECT_EQ(nlohmann::json::parse(show.output, nullptr, false)["Stars"][2], 3) << show.output;
  }
}

// The line check the recorder puts after each line.
std::string Checked(const std::string& body) {
  std::uint32_t h = 2166136261u;
  for (unsigned char c : body) h = (h ^ c) * 16777619u;
  char buf[16];
  std::snprintf(buf, sizeof buf, " #%08x", h);
  return body + buf;
}

// The recording with each run of unchanged frames ("r N") written out as frame lines, one a frame.
std::string Expanded(const std::string& text) {
  std::string out, last;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    const std::string line = text.substr(at, end - at);
    at = end + 1;
    if (line.rfind("r ", 0) == 0) {
      const std::string dt = last.substr(0, last.find(' ', 2));
      for (long n = std::stol(line.substr(2)); n > 0; --n) out += Checked(dt) + "\n";
      continue;
    }
    if (line.rfind("f ", 0) == 0) last = line;
    out += line + "\n";
  }
  return out;
}

std::string ReplaceLine(const std::string& text, const std::string& startsWith, const std::string& newLine) {
  const auto at = text.find("\n" + startsWith);
  if (at == std::string::npos) return text;
  const auto end = text.find('\n', at + 1);
  return text.substr(0, at + 1) + newLine + text.substr(end);
}

TEST(Replay, DamagedForeignAndMisfittingFilesAreRefused) {
  TempDir dir, out;
  const std::string good = out.File("menu.replay");
  const Outcome rec = Shell(Game() + " --headless --scene LevelSelection --frames 40 --seed 3 --data-dir '" + dir.Path() + "' --record '" +
                            good + "'");
  ASSERT_EQ(rec.status, 0) << rec.Tail();
  const std::string text = files::Read(good).value();
  ASSERT_EQ(Replay(good).status, 0);

  const auto header = text.find("\nheader ") + 1;
  const std::string headerBody = text.substr(header, text.find(" #", header) - header);
  std::string otherVersion = headerBody;
  otherVersion.replace(otherVersion.find("\"version\":\""), 11 + 5, "\"version\":\"9.9.9");
  const auto scene = text.find("\ns 0 ") + 1;
  const std::string sceneBody = text.substr(scene, text.find(" #", scene) - scene);
  const std::string otherScene = sceneBody.substr(0, sceneBody.size() - 16) + "0123456789abcdef";
  std::string flipped = text;
  flipped[text.find("\nf ", text.size() / 2) + 3] ^= 1;
  // A headless run begins on the touch screen, as a phone does.
  ASSERT_NE(headerBody.find(R"("device":"touch")"), std::string::npos) << headerBody.substr(0, 300);
  std::string otherDevice = headerBody;
  otherDevice.replace(otherDevice.find(R"("device":"touch")"), 16, R"("device":"thumb")");

  struct Case {
    const char* what;
    std::string content;  // empty: no file at all
    int status;
    const char* says;
  } cases[] = {
      {"missing", "", 2, "cannot read"},
      {"foreign", "hello\nworld\n", 2, "not a replay of this game"},
      {"other format", "paddock-replay 7\n", 2, "another format"},
      {"other version", ReplaceLine(text, "header ", Checked(otherVersion)), 2, "recorded with paddock 9.9.9; this is paddock"},
      {"unknown device", ReplaceLine(text, "header ", Checked(otherDevice)), 2, "unknown input device \"thumb\""},
      {"damaged line", flipped, 2, "the line is damaged"},
      {"cut mid-line", text.substr(0, text.size() / 2), 2, "the line is damaged"},
      {"after the end", text + Checked("f 0.0166666675") + "\n", 2, "more after the end line"},
      {"repeats of no frame", text.substr(0, text.find("\nf ") + 1) + Checked("r 3") + "\n", 2, "not a line of repeated frames"},
      {"other levels", ReplaceLine(text, "s 0 ", Checked(otherScene)), 1, "is not built as it was when this replay was recorded"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = out.File("case.replay");
    std::remove(file.c_str());
    if (!c.content.empty()) {
      ASSERT_TRUE(files::WriteAtomic(file, c.content));
    }
    const Outcome play = Replay(file);
    EXPECT_EQ(play.status, c.status) << play.Tail();
    EXPECT_NE(play.output.find(c.says), std::string::npos) << play.Tail();
  }

  // Past what a replay may hold, or no file at all: refused at once, unread (a device of endless
  // bytes included), within a bound of time however the file goes on.
  const std::string big = out.File("big.replay"), longLine = out.File("long.replay");
  ASSERT_TRUE(files::WriteAtomic(big, "paddock-replay 1\n"));
  std::filesystem::resize_file(big, std::uintmax_t(200) << 20);  // sparse: nothing is written
  const std::string pipe = out.File("nobody-writes.replay");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  ASSERT_TRUE(files::WriteAtomic(longLine, text.substr(0, text.find("\ns 0 ") + 1) + "f 0.0166666675 " + std::string(300000, 'x')));
  struct Bound {
    std::string path;
    const char* says;
  };
  for (const Bound& b : {Bound{"/dev/zero", "not a replay of this game"}, Bound{pipe, "not a replay of this game"},
                         Bound{out.Path(), "it is a directory"},
                         Bound{big, "bigger than a replay can be (128 MiB)"}, Bound{longLine, "line 3: longer than a line of a replay can be"}}) {
    const Outcome play = Shell("timeout 20 " + Game() + " --headless --replay '" + b.path + "'");
    EXPECT_EQ(play.status, 2) << b.path << "\n" << play.Tail();
    EXPECT_NE(play.output.find(b.says), std::string::npos) << b.path << "\n" << play.Tail();
  }

  // A data directory that already holds saved data is not overwritten.
  TempDir own;
  std::ofstream(own.File("prefs.json")) << R"({"int":{"TotalScore":777}})";
  const Outcome refused = Replay(good, "--headless --data-dir '" + own.Path() + "'");
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(refused.output.find("already holds saved data"), std::string::npos) << refused.output;
  EXPECT_NE(files::Read(own.File("prefs.json")).value().find("777"), std::string::npos);

  // The run comes from the file alone.
  const Outcome mixed = Replay(good, "--headless --scene MainScene");
  EXPECT_EQ(mixed.status, 2);
  EXPECT_NE(mixed.output.find("leave out --scene"), std::string::npos) << mixed.output;
}

// A key pressed and let go between two frames (a quick tap in a window) acts in the run that met
// it, so it acts in its replay too: the Return tapped on the level selection opens the shop.
TEST(Replay, AKeyTappedBetweenTwoFramesActsInTheReplay) {
  TempDir dir, out;
  PrepareLevels(dir);
  const std::string file = out.File("tap.replay");
  const Outcome rec = Shell(Game() + " --headless --scene LevelSelection --frames 90 --seed 5 --data-dir '" + dir.Path() +
                            "' --record '" + file + "'");
  ASSERT_EQ(rec.status, 0) << rec.Tail();
  std::string text = Expanded(files::Read(file).value());
  text = text.substr(0, text.find("\nend ") + 1);  // no end line: played as far as it goes
  // Frame 40 as a window writes it when Return went down and up again before the frame.
  std::size_t at = 0;
  for (int f = 0; f <= 40; ++f) at = text.find("\nf ", at) + 1;
  const std::size_t end = text.find('\n', at);
  const std::string body = text.substr(at, text.find(" #", at) - at);
  text.replace(at, end - at, Checked(body + " F=B:UiSubmit F=K:38"));
  ASSERT_TRUE(files::WriteAtomic(file, text));

  const Outcome play = Replay(file);
  EXPECT_EQ(play.status, 1) << play.Tail();
  EXPECT_NE(play.output.find("scene \"Shop\" was built at frame 4"), std::string::npos) << play.Tail();
}

// Frame `n` (0-based) of a recording given `extra` tokens, the end line dropped: played as far as
// it goes.
std::string WithTokens(std::string text, int n, const std::string& extra) {
  text = Expanded(text);
  text = text.substr(0, text.find("\nend ") + 1);
  std::size_t at = 0;
  for (int f = 0; f <= n; ++f) at = text.find("\nf ", at) + 1;
  const std::size_t end = text.find('\n', at);
  const std::string body = text.substr(at, text.find(" #", at) - at);
  text.replace(at, end - at, Checked(body + extra));
  return text;
}

// Played against levels built otherwise, or by another version, a recorded run is judged by what
// it wins; when it wins nothing it says where it went another way than the recording.
TEST(Replay, AgainstOtherContentARunIsJudgedByWhatItWins) {
  TempDir out;
  const std::string file = out.File("level3.replay");
  const Outcome rec = RecordLevel3(file);
  ASSERT_EQ(rec.status, 0) << rec.Tail();
  const std::string text = Expanded(files::Read(file).value());

  // Another version and another build of every scene: refused as a replay, judged here.
  std::string other = text;
  for (std::size_t at = other.find("\ns "); at != std::string::npos; at = other.find("\ns ", at + 1)) {
    const std::string body = other.substr(at + 1, other.find(" #", at) - at - 1);
    other = ReplaceLine(other, body.substr(0, body.size() - 16), Checked(body.substr(0, body.size() - 16) + "0123456789abcdef"));
  }
  const auto header = other.find("\nheader ") + 1;
  std::string headerBody = other.substr(header, other.find(" #", header) - header);
  headerBody.replace(headerBody.find("\"version\":\"") + 11, 5, "9.9.9");
  other = ReplaceLine(other, "header ", Checked(headerBody));
  // Nothing pressed from frame 200 on: the player lets go of everything and the level is not won.
  std::string idle;
  int frame = 0;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find('\n', at);
    std::string line = text.substr(at, end - at);
    if (line.rfind("f ", 0) == 0 && frame++ == 200)
      line = Checked(line.substr(0, line.find(' ', 2)) + " A4:Horizontal=0 A4:Vertical=0 B4:Sprint=0");
    else if (line.rfind("f ", 0) == 0 && frame > 200)
      line = Checked(line.substr(0, line.find(' ', 2)));
    idle += line + "\n";
    at = end + 1;
  }

  struct Case {
    const char* what;
    std::string content;
    int status;
    const char* says;
  } cases[] = {
      {"as recorded", text, 0, "(won: MainScene level 3 won at frame "},
      {"other content", other, 0, "(won: MainScene level 3 won at frame "},
      {"input gone", idle, 1, "did not win as recorded; this run got no further than \"MainScene level 3: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string played = out.File("case.replay");
    ASSERT_TRUE(files::WriteAtomic(played, c.content));
    const Outcome play = Shell(Game() + " --headless --replay-outcome '" + played + "'");
    EXPECT_EQ(play.status, c.status) << play.Tail();
    EXPECT_NE(play.output.find(c.says), std::string::npos) << play.Tail();
    if (c.status == 0) {
      EXPECT_NE(play.output.find("; ended in scene \"MainScene\" as recorded)"), std::string::npos) << play.Tail();
    }
  }
  const Outcome strict = Replay(out.File("case.replay"));
  EXPECT_EQ(strict.status, 1) << strict.Tail();
}

// The calendar stands on the recording's day: a daily reward that was not due then does not come
// up in a replay on a later day. The same moment is a day apart twelve hours west and fourteen
// east of Greenwich (zones written out, so no time zone files are needed), and Return on the main
// menu either claims the reward or starts to play.
TEST(Replay, TheDailyRewardIsDueAsOnTheDayOfTheRecording) {
  TempDir dir, out;
  const long west = long((std::time(nullptr) - 12 * 3600) / 86400);
  std::ofstream(dir.File("prefs.json")) << R"({"int":{"Policy":2,"FirstTime":1,"Firstimemenu":1,"DailyRewardDay":1,"DailyRewardDate":)"
                                        << west << R"(},"string":{"Modeselection":"Free"}})";
  const std::string file = out.File("menu.replay");
  const Outcome rec = Shell("TZ='<-12>12' " + Game() + " --headless --scene MainMenu --frames 90 --seed 3 --data-dir '" + dir.Path() +
                            "' --record '" + file + "'");
  ASSERT_EQ(rec.status, 0) << rec.Tail();
  ASSERT_TRUE(files::WriteAtomic(file, WithTokens(files::Read(file).value(), 40, " F=B:UiSubmit F=K:38")));
  for (const char* zone : {"'<-12>12'", "'<+14>-14'"}) {
    SCOPED_TRACE(zone);
    const Outcome play = Shell(std::string("TZ=") + zone + " " + Game() + " --headless --replay '" + file + "'");
    EXPECT_NE(play.output.find("scene \"LevelSelection\" was built at frame 41"), std::string::npos) << play.Tail();
  }
}

// A pause and resume between two frames (the window lost its focus and got it back within one
// look at its events) plays back too: coming back, the game asks for its welcome-back ad again.
std::size_t AppOpenAsks(const std::string& log) {
  std::size_t n = 0;
  for (auto at = log.find("ad: app-open ad "); at != std::string::npos; at = log.find("ad: app-open ad ", at + 1)) ++n;
  return n;
}

TEST(Replay, APauseAndResumeBetweenTwoFramesPlaysBack) {
  TempDir dir, out;
  PrepareLevels(dir);
  const std::string file = out.File("pause.replay");
  const Outcome rec = Shell(Game() + " --headless --verbose --ads always --frames 200 --seed 5 --data-dir '" + dir.Path() + "' --record '" + file + "'");
  ASSERT_EQ(rec.status, 0) << rec.Tail();
  ASSERT_EQ(AppOpenAsks(rec.output), 1u) << rec.Tail();
  ASSERT_TRUE(files::WriteAtomic(file, WithTokens(files::Read(file).value(), 150, " F=Z")));
  const Outcome play = Shell(Game() + " --headless --verbose --replay '" + file + "'");
  EXPECT_EQ(play.status, 0) << play.Tail();
  EXPECT_EQ(AppOpenAsks(play.output), 2u) << play.Tail();
}

// Levels played by hand in a window, kept with the recorded keys: against today's levels they
// still win (see by_hand/README.md for how they were played and how to play one again).
TEST(Replay, RunsPlayedByHandStillWin) {
  const struct {
    const char* file;
    const char* won;
  } runs[] = {
      {"level1.replay", "won: MainScene level 1 won at frame "},
      {"level2.replay", "won: MainScene level 2 won at frame "},
      {"level3.replay", "won: MainScene level 3 won at frame "},
      {"level4.replay", "won: MainScene level 4 won at frame "},
      {"level5.replay", "won: MainScene level 5 won at frame "},
      {"helicopter1.replay", "won: MainScene helicopter level 1 won at frame "},
      {"level9.replay", "won: MainScene level 9 won at frame "},
      {"level11.replay", "won: MainScene level 11 won at frame "},
      {"level12.replay", "won: MainScene level 12 won at frame "},
      {"helicopter2.replay", "won: MainScene helicopter level 2 won at frame "},
  };
  for (const auto& run : runs) {
    SCOPED_TRACE(run.file);
    const Outcome play = Shell(Game() + " --headless --replay-outcome '" + PADDOCK_BY_HAND + "/" + run.file + "'");
    EXPECT_EQ(play.status, 0) << play.Tail();
    EXPECT_NE(play.output.find(run.won), std::string::npos) << play.Tail();
  }
}

// A run met in a window plays back headless to the same end.
TEST(RoadWindow, ARunRecordedInAWindowReplaysHeadlessToTheSameEnd) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  TempDir dir, out;
  PrepareLevels(dir);
  const std::string file = out.File("window.replay");
  const Outcome rec = Shell(Game() + " --window 640x360 --autoplay --scene LevelSelection --level 3 --seed 7 --data-dir '" + dir.Path() +
                            "' --record '" + file + "'");
  if (rec.output.find("cannot open a window") != std::string::npos || rec.output.find("OpenGL 3.3 is not available") != std::string::npos)
    GTEST_SKIP() << "no usable window: " << rec.output;
  ASSERT_EQ(rec.status, 0) << rec.Tail();
  // At a desktop the run begins on the keys, and its replay begins there too.
  EXPECT_NE(files::Read(file).value_or("").find(R"("device":"keyboard")"), std::string::npos);
  const Outcome play = Replay(file);
  EXPECT_EQ(play.status, 0) << play.Tail();
  EXPECT_EQ(HashIn(play.output, "replay: "), HashIn(rec.output, "record: ")) << play.Tail();
}

// The window hidden and shown again at once (as a window manager does when the player flicks to
// another desktop and back) is a pause and a resume, most often within one look at the window's
// events. The recording keeps each one, so its replay asks for the welcome-back ad as often as the
// run did.
TEST(ReplayWindow, APauseAndResumeWithinOneLookAtTheEventsIsRecorded) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  if (Shell("command -v xdotool").status != 0) GTEST_SKIP() << "no xdotool to hide the window with (scripts/setup installs it)";
  TempDir dir, out;
  std::ofstream(dir.File("prefs.json")) << R"({"int":{"Policy":2,"FirstTime":1,"Firstimemenu":1},"string":{"Modeselection":"Free"}})";
  const std::string file = out.File("hidden.replay");
  const Outcome rec = Shell(Game() + " --window 640x360 --ads always --frames 900 --seed 5 --verbose --data-dir '" + dir.Path() +
                            "' --record '" + file + "' 2>&1 & pid=$!; w=$(timeout 30 xdotool search --sync --pid $pid | head -1); sleep 3; " +
                            "for i in 1 2 3 4 5 6; do xdotool windowunmap --sync $w windowmap --sync $w; sleep 0.3; done; wait $pid");
  if (rec.output.find("cannot open a window") != std::string::npos || rec.output.find("OpenGL 3.3 is not available") != std::string::npos)
    GTEST_SKIP() << "no usable window: " << rec.output;
  ASSERT_EQ(rec.status, 0) << rec.Tail();
  ASSERT_GT(AppOpenAsks(rec.output), 1u) << "the window was never hidden: " << rec.Tail();
  const Outcome play = Shell(Game() + " --headless --verbose --replay '" + file + "'");
  EXPECT_EQ(play.status, 0) << play.Tail();
  EXPECT_EQ(AppOpenAsks(play.output), AppOpenAsks(rec.output)) << play.Tail();
}

}  // namespace
}  // namespace px::test::e2e
