// The preference store: types and defaults, persistence, the saving policy, unreadable files.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>

#include "px/engine/prefs.h"
#include "px/files.h"
#include "px/prefs.h"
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

TEST(Prefs, UnreadableFileIsKeptAsideAndTheGameStartsEmpty) {
  const char* damaged[] = {"{not json", "[1,2]", R"({"int":[]})", R"({"float":{"a":1e400}})"};
  for (const char* text : damaged) {
    TempDir dir;
    const std::string path = dir.File("prefs.json");
    std::ofstream(path) << text;
    {
      TestWorld world(dir.Path());
      EXPECT_FALSE(PlayerPrefs::HasKey("a")) << text;
      EXPECT_TRUE(world.log().Contains("kept as")) << text;
      PlayerPrefs::SetInt("a", 3);
    }
    EXPECT_EQ(files::Read(path + ".corrupt").value_or(""), text);
    TestWorld again(dir.Path());
    EXPECT_EQ(PlayerPrefs::GetInt("a", 0), 3);
  }
}

// Each value sits in a file beside a coin balance and a mode: a value the store cannot hold costs
// only its own key, is named in the log, and leaves a file that the next start reads cleanly.
TEST(Prefs, AValueThatCannotBeHeldCostsOnlyItsKey) {
  struct Case {
    const char* section;
    const char* value;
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
  };
  for (const Case& c : cases) {
    TempDir dir;
    const std::string section = c.section;
    const std::string key = std::string("\"k\":") + c.value;
    std::ofstream(dir.File("prefs.json")) << "{\"int\":{\"TotalScore\":4000" << (section == "int" ? "," + key : "")
                                          << "},\"float\":{" << (section == "float" ? key : "")
                                          << "},\"string\":{\"Modeselection\":\"Free\""
                                          << (section == "string" ? "," + key : "") << "}}";
    const std::string label = section + " " + c.value;
    {
      TestWorld world(dir.Path());
      EXPECT_EQ(PlayerPrefs::HasKey("k"), c.kept) << label;
      EXPECT_EQ(world.log().Contains("\"k\""), !c.kept) << label;
      EXPECT_EQ(PlayerPrefs::GetInt("TotalScore"), 4000) << label;
      EXPECT_EQ(PlayerPrefs::GetString("Modeselection"), "Free") << label;
      PlayerPrefs::SetInt("Complete", 2);  // something to save
    }
    EXPECT_FALSE(files::Exists(dir.File("prefs.json.corrupt"))) << label;
    TestWorld again(dir.Path());
    EXPECT_EQ(again.log().Errors(), 0) << label << ": the saved file reads cleanly";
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

}  // namespace
}  // namespace px::test
