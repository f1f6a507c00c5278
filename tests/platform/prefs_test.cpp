// The preference store: types and defaults, persistence, the saving policy, unreadable files;
// the data directory's files: whole writes, temporary files, saves of several files together.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <future>
#include <map>
#include <thread>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

#include "px/engine/file_ops.h"
#include "px/engine/prefs.h"
#include "px/engine/save_store.h"
#include "px/files.h"
#include "px/prefs.h"
#include "px/save_status.h"
#include "px/test/test_world.h"

namespace px::test {
namespace {

TEST(Prefs, MissingOrMismatchedTypeReadsTheDefault) {
  TestWorld world;
  PlayerPrefs::SetInt("Complete", 4);
  PlayerPrefs::SetFloat("volum", 0.5f);
  PlayerPrefs::SetString("Modeselection", "Free");
  struct Case {
    const char* key;
    int asInt;
    float asFloat;
    std::string asString;
  };
  for (const Case& c : {Case{"Complete", 4, -1.f, "none"}, Case{"volum", -1, 0.5f, "none"},
                        Case{"Modeselection", -1, -1.f, "Free"}, Case{"absent", -1, -1.f, "none"}}) {
    EXPECT_EQ(PlayerPrefs::GetInt(c.key, -1), c.asInt) << c.key;
    EXPECT_EQ(PlayerPrefs::GetFloat(c.key, -1.f), c.asFloat) << c.key;
    EXPECT_EQ(PlayerPrefs::GetString(c.key, "none"), c.asString) << c.key;
  }
  PlayerPrefs::SetFloat("Complete", 2.f);  // a key holds one type at a time
  EXPECT_EQ(PlayerPrefs::GetInt("Complete", 7), 7);
  PlayerPrefs::DeleteKey("Complete");
  EXPECT_FALSE(PlayerPrefs::HasKey("Complete"));
}

TEST(Prefs, ValuesSurviveARestartOfTheProgram) {
  TempDir dir;
  {
    TestWorld world(dir.Path());
    PlayerPrefs::SetInt("TotalScore", 6130);
    PlayerPrefs::SetString("Modeselection", "Heli");
    PlayerPrefs::SetFloat("volum", 0.25f);
  }
  TestWorld again(dir.Path());
  EXPECT_EQ(PlayerPrefs::GetInt("TotalScore", 0), 6130);
  EXPECT_EQ(PlayerPrefs::GetString("Modeselection"), "Heli");
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("volum", 1.f), 0.25f);
}

TEST(Prefs, WritingEveryFrameDoesNotWriteTheDiskEveryFrame) {
  TempDir dir;
  TestWorld world(dir.Path());
  world.Build([] {});
  for (int i = 0; i < 600; ++i) {  // ten seconds at 60 frames per second
    PlayerPrefs::SetInt("frame", i);
    world.Step();
  }
  const auto saves = world.engine().prefs().SaveCount();
  EXPECT_GE(saves, 5u);
  EXPECT_LE(saves, 11u);
}

TEST(Prefs, SavedOnPauseAndSceneChange) {
  TempDir dir;
  TestWorld world(dir.Path());
  world.Build([] {});
  world.Step();  // the periodic save point passes
  PlayerPrefs::SetInt("a", 1);
  world.engine().SetPaused(true);
  EXPECT_EQ(world.engine().prefs().SaveCount(), 1u);
  PlayerPrefs::SetInt("a", 2);
  world.Build([] {});
  EXPECT_EQ(world.engine().prefs().SaveCount(), 2u);
}

// A file nested 100,000 deep once overflowed the stack on every start; now it is refused before
// anything walks it. The player is told on screen, in plain words, where the copy went.
TEST(Prefs, UnreadableFileIsKeptAsideAndTheGameStartsEmpty) {
  const std::string deep = R"({"int":{"a":)" + std::string(100000, '[') + std::string(100000, ']') + "}}";
  const std::string deepSection = R"({"int":{"a":1},"float":)" + std::string(20, '{') + std::string(20, '}') + "}";
  for (const std::string& text : {std::string("{not json"), std::string("[1,2]"), std::string(R"({"int":[]})"), deep,
                                  deepSection, std::string(R"({"int":{"a":1)")}) {
    TempDir dir;
    const std::string path = dir.File("prefs.json");
    const std::string label = text.substr(0, 30);
    std::ofstream(path) << text;
    {
      TestWorld world(dir.Path());
      EXPECT_FALSE(PlayerPrefs::HasKey("a")) << label;
      EXPECT_TRUE(world.log().Contains("kept as")) << label;
      EXPECT_EQ(SaveStatus::TakeKeptAside(),
                std::vector<std::string>{"Your settings and coins could not be read, so the game starts with fresh "
                                         "ones. A copy was kept as prefs.json.corrupt."})
          << label;
      PlayerPrefs::SetInt("a", 3);
    }
    EXPECT_EQ(files::Read(path + ".corrupt").value_or(""), text) << label;
    TestWorld again(dir.Path());
    EXPECT_EQ(PlayerPrefs::GetInt("a", 0), 3) << label;
  }
}

// Each value sits in a file beside a coin balance and a mode: a value the store cannot hold costs
// only its own key, is named in the log, and leaves a file that the next start reads cleanly.
TEST(Prefs, AValueThatCannotBeHeldCostsOnlyItsKey) {
  struct Case {
    const char* section;
    std::string value;
    bool kept;
  };
  const Case cases[] = {
      {"int", "2147483647", true},           {"int", "-2147483648", true},
      {"int", "2147483648", false},          {"int", "4294967296", false},
      {"int", "-2147483649", false},         {"int", "18446744073709551615", false},
      {"int", "3.5", false},                 {"int", "\"7\"", false},
      {"int", "null", false},                {"float", "3.4e38", true},
      {"float", "2", true},                  {"float", "1e39", false},
      {"float", "-1e39", false},             {"float", "1.7976931348623157e308", false},
      {"float", "null", false},              {"float", "\"0.4\"", false},
      {"string", "\"\"", true},              {"string", "5", false},
      {"string", "[\"Free\"]", false},
      // Too large for any number type: the reader would refuse the whole file for one.
      {"float", "1e400", false},             {"float", "-1e400", false},
      {"int", "1e400", false},               {"string", "-1E+400", false},
      {"int", "1" + std::string(400, '0'), false},
      {"float", "1e-400", true},             // only too small: reads as 0
      {"string", "\"1e400\"", true},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const std::string section = c.section;
    const std::string key = std::string("\"k\":") + c.value;
    std::ofstream(dir.File("prefs.json")) << "{\"int\":{\"TotalScore\":4000" << (section == "int" ? "," + key : "")
                                          << "},\"float\":{" << (section == "float" ? key : "")
                                          << "},\"string\":{\"Modeselection\":\"Free\""
                                          << (section == "string" ? "," + key : "") << "}}";
    const std::string label = section + " " + c.value.substr(0, 20);
    const std::string original = files::Read(dir.File("prefs.json")).value();
    {
      TestWorld world(dir.Path());
      EXPECT_EQ(PlayerPrefs::HasKey("k"), c.kept) << label;
      EXPECT_EQ(world.log().Contains("\"k\""), !c.kept) << label;
      EXPECT_EQ(PlayerPrefs::GetInt("TotalScore"), 4000) << label;
      EXPECT_EQ(PlayerPrefs::GetString("Modeselection"), "Free") << label;
      PlayerPrefs::SetInt("Complete", 2);  // something to save
    }
    EXPECT_FALSE(files::Exists(dir.File("prefs.json.corrupt"))) << label;
    // A dropped key is not lost without a trace: the file as it was stays beside it.
    EXPECT_EQ(files::Read(dir.File("prefs.json.dropped")).value_or("none"), c.kept ? "none" : original) << label;
    TestWorld again(dir.Path());
    EXPECT_EQ(again.log().Errors(), 0) << label << ": the saved file reads cleanly";
    EXPECT_FALSE(files::Exists(dir.File("prefs.json.dropped.1"))) << label << ": one copy, not one a start";
    EXPECT_EQ(PlayerPrefs::HasKey("k"), c.kept) << label;
    EXPECT_EQ(PlayerPrefs::GetInt("TotalScore"), 4000) << label;
  }
  // Held values come back exactly, the edges of the range included.
  TempDir dir;
  std::ofstream(dir.File("prefs.json")) << R"({"int":{"a":2147483647,"b":-2147483648},"float":{"c":3.4e38}})";
  TestWorld world(dir.Path());
  EXPECT_EQ(PlayerPrefs::GetInt("a"), 2147483647);
  EXPECT_EQ(PlayerPrefs::GetInt("b"), -2147483647 - 1);
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("c"), 3.4e38f);
}

TEST(Prefs, AnInfiniteFloatIsNotSavedInAFormTheNextStartRefuses) {
  TempDir dir;
  {
    TestWorld world(dir.Path());
    PlayerPrefs::SetInt("TotalScore", 4000);
    PlayerPrefs::SetFloat("Music", std::numeric_limits<float>::infinity());
    EXPECT_TRUE(std::isinf(PlayerPrefs::GetFloat("Music")));  // held as set while the game runs
  }
  TestWorld again(dir.Path());
  EXPECT_EQ(again.log().Errors(), 0);
  EXPECT_EQ(PlayerPrefs::GetFloat("Music", 0.4f), 0.4f);
  EXPECT_EQ(PlayerPrefs::GetInt("TotalScore"), 4000);
}

TEST(Files, AtomicWriteReplacesWholeAndKeepAsideNumbers) {
  TempDir dir;
  const std::string path = dir.File("x.dat");
  ASSERT_TRUE(files::WriteAtomic(path, "old"));
  ASSERT_TRUE(files::WriteAtomic(path, "new"));
  EXPECT_EQ(files::Read(path).value(), "new");
  EXPECT_FALSE(files::Exists(path + ".tmp"));
  EXPECT_EQ(files::KeepAside(path), path + ".corrupt");
  ASSERT_TRUE(files::WriteAtomic(path, "again"));
  EXPECT_EQ(files::KeepAside(path), path + ".corrupt.1");
  std::string error;
  EXPECT_FALSE(files::WriteAtomic(dir.File("missing/dir/x"), "y", &error));
  EXPECT_NE(error.find("cannot create"), std::string::npos);
}

// A link or a file planted under a temporary name is never written through or reused; what a
// killed run left is removed at the next start, and nothing else is.
TEST(Files, TemporaryFilesNeverFollowALinkAndStaleOnesGo) {
  TempDir dir;
  const std::string victim = dir.File("victim.txt");
  std::ofstream(victim) << "keep me";
  const std::string path = dir.File("prefs.json");
  for (int n = 0; n < 50; ++n)  // every name this process could pick next
    std::filesystem::create_symlink(victim, path + "." + std::to_string(::getpid()) + "." + std::to_string(n) + ".tmp");
  std::filesystem::create_symlink(victim, path + ".tmp");
  ASSERT_TRUE(files::WriteAtomic(path, "{}"));
  EXPECT_EQ(files::Read(victim).value(), "keep me");
  EXPECT_EQ(files::Read(path).value(), "{}");
  EXPECT_FALSE(std::filesystem::is_symlink(path));

  std::filesystem::create_directory(dir.File("folder.tmp"));
  std::ofstream(dir.File("dayMode.dat.77.3.tmp")) << "torn";
  {
    TestWorld world(dir.Path());
    EXPECT_TRUE(world.log().Contains("removed dayMode.dat.77.3.tmp"));
  }
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) left.push_back(entry.path().filename());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"folder.tmp", "prefs.json", "victim.txt"}));
  EXPECT_EQ(files::Read(victim).value(), "keep me");
}

// The record of a save of several files: what the next start does with each kind of journal it
// may find. Only a whole journal is finished; any other is kept aside and the files stay.
TEST(SavedTogether, TheNextStartFinishesOnlyAWholeJournal) {
  const std::string whole = engine::SaveStore::EncodeJournal({{"dayMode.dat", std::string("\0\1won", 5)}, {"prefs.json", R"({"int":{"TotalScore":6130}})"}});
  std::string flipped = whole;
  flipped[40] ^= 1;
  struct Case {
    const char* what;
    std::string journal;
    bool finished;
  };
  const Case cases[] = {
      {"whole", whole, true},
      {"cut short", whole.substr(0, whole.size() - 3), false},
      {"a bit flipped", flipped, false},
      {"empty", "", false},
      {"not ours", "paddock save journal 9\nend 0\n", false},
  };
  for (const Case& c : cases) {
    TempDir dir;
    std::ofstream(dir.File("prefs.json")) << R"({"int":{"TotalScore":5000}})";
    std::ofstream(dir.File("save.journal"), std::ios::binary) << c.journal;
    TestWorld world(dir.Path());
    EXPECT_EQ(PlayerPrefs::GetInt("TotalScore"), c.finished ? 6130 : 5000) << c.what;
    EXPECT_EQ(files::Read(dir.File("dayMode.dat")).has_value(), c.finished) << c.what;
    EXPECT_FALSE(files::Exists(dir.File("save.journal"))) << c.what;
    EXPECT_EQ(files::Exists(dir.File("save.journal.corrupt")), !c.finished) << c.what;
  }
  EXPECT_FALSE(engine::SaveStore::DecodeJournal(engine::SaveStore::EncodeJournal({{"../prefs.json", "x"}})));
}

// The saver thread, held up inside its first write by the hook that runs after each write
// lasts: what is handed over meanwhile waits, in order, and reads see it at once.
struct HeldSaver {
  std::promise<void> entered, release;
  std::shared_future<void> go = release.get_future().share();
  std::atomic<bool> first{true};
  std::atomic<int> lasted{0};  // writes and flushes of the directory that lasted
  HeldSaver() {
    files::SetDurableWriteHook([this] {
      ++lasted;
      if (!first.exchange(false)) return;
      entered.set_value();
      go.wait();
    });
  }
  ~HeldSaver() { files::SetDurableWriteHook(nullptr); }
};

TEST(SavedInBackground, WritesLastInTheOrderHandedOverAndOneReplacedWhileWaitingIsNeverMade) {
  TempDir dir;
  HeldSaver held;
  engine::SaveStore store(dir.Path(), true);
  ASSERT_TRUE(store.Background());
  EXPECT_TRUE(store.Write({{"prefs.json", "1"}}));
  held.entered.get_future().wait();  // "1" is on the disk, the saver held after it
  for (const char* bytes : {"2", "3", "4"}) EXPECT_TRUE(store.Write({{"prefs.json", bytes}}));
  EXPECT_EQ(store.Read("prefs.json"), "4");
  EXPECT_EQ(files::Read(dir.File("prefs.json")), "1");
  // The progress that goes with the preferences: its group waits behind them and returns only
  // once its journal lasts, so nothing older can land on top of it.
  std::promise<bool> grouped;
  std::thread level([&] { grouped.set_value(store.Write({{"dayMode.dat", "won"}, {"prefs.json", "5"}}, nullptr, nullptr, true)); });
  auto result = grouped.get_future();
  EXPECT_EQ(result.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
  EXPECT_FALSE(files::Exists(dir.File("save.journal")));
  EXPECT_EQ(store.Read("dayMode.dat"), "won");
  held.release.set_value();
  EXPECT_TRUE(result.get());
  level.join();
  if (auto journal = files::Read(dir.File("save.journal"))) {  // not finished yet: the next start would
    EXPECT_EQ(engine::SaveStore::DecodeJournal(*journal), (std::map<std::string, std::string>{{"dayMode.dat", "won"}, {"prefs.json", "5"}}));
  }
  store.Flush();
  EXPECT_EQ(files::Read(dir.File("prefs.json")), "5");
  EXPECT_EQ(files::Read(dir.File("dayMode.dat")), "won");
  EXPECT_FALSE(files::Exists(dir.File("save.journal")));
  EXPECT_EQ(store.WritesDropped(), 3u) << "2 and 3 by 4, 4 by the group";
  EXPECT_EQ(store.WritesMade(), 2u);
}

// Writes that queue up behind a slow one share a flush of the directory: the one written while
// another waits leaves its new name to the next one's flush, and the last flushes before the
// saver rests.
TEST(SavedInBackground, AWriteWithAnotherWaitingLeavesTheDirectoryFlushToIt) {
  TempDir dir;
  HeldSaver held;
  engine::SaveStore store(dir.Path(), true);
  EXPECT_TRUE(store.Write({{"prefs.json", "1"}}));
  held.entered.get_future().wait();
  for (const char* name : {"a.dat", "b.dat", "c.dat"}) EXPECT_TRUE(store.Write({{name, name}}));
  held.release.set_value();
  store.Flush();
  for (const char* name : {"a.dat", "b.dat", "c.dat"}) EXPECT_EQ(files::Read(dir.File(name)), name);
  EXPECT_EQ(held.lasted.load(), 3) << "1, then b for a and itself, then c as the last";
}

// Pausing and leaving wait for the saver: what the game handed over lasts before the system may
// close it. A value set and set back writes nothing.
TEST(SavedInBackground, PauseAndExitWaitForTheSaverAndUnchangedBytesAreNotWrittenAgain) {
  TempDir dir;
  {
    TestWorld world(dir.Path(), 1, true);
    world.Build([] {});
    PlayerPrefs::SetInt("TotalScore", 6130);
    world.engine().SetPaused(true);
    EXPECT_NE(files::Read(dir.File("prefs.json")).value_or("").find("6130"), std::string::npos);
    world.engine().SetPaused(false);
    const auto writes = world.engine().store().WritesMade();
    PlayerPrefs::SetInt("TotalScore", 1);
    PlayerPrefs::SetInt("TotalScore", 6130);
    world.engine().SetPaused(true);
    EXPECT_EQ(world.engine().store().WritesMade(), writes);
    world.engine().SetPaused(false);
    PlayerPrefs::SetInt("TotalScore", 7000);
  }
  EXPECT_NE(files::Read(dir.File("prefs.json")).value_or("").find("7000"), std::string::npos);
}

}  // namespace
}  // namespace px::test
