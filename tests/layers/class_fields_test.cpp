/*
 * Checks PublicFields on small class texts built in memory, then on the real header of the level
 * controller. The first test wraps each case body in the same surrounding classes and compares the
 * loose names found with those expected, so a parsing mistake shows up there on its own. The
 * second test reads a header from the source tree and relies on that same parsing to hold GamePlay
 * to its one permitted loose field.
 */
#include "class_fields.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace px::fence {
namespace {

using Names = std::vector<std::string>;

TEST(ClassFields, FindsEachLooseFieldAndNothingElse) {
  struct Case { const char* body; Names loose; };
  const Case cases[] = {
      {"public: int score = 0;", {"score"}},
      {"public: static inline int count = 0;", {"count"}},
      {"public: px::Ref<px::Text> text{nullptr};", {"text"}},
      {"public: std::function<void(int)> done;", {"done"}},
      {"public: std::map<int, int> a = {{1, 2}}, b[3];", {"a", "b"}},
      {"public: Clock clock; static inline Clock shared;", {"shared"}},  // a shared record is loose
      {"public: px::Clock clock;", {"clock"}},                            // not the class's own record
      // Not fields: functions, types, aliases, comments, private members.
      {"public: void Update() override; bool On() const { return on_; } Levels& Current();", {}},
      {"public: using List = std::vector<int>; enum class Kind : int { A, B }; struct Fwd;", {}},
      {"public: // int old;\n /* float gone; */ const char* text() const { return \"a; b\"; }", {}},
      {"private: int kept_; protected: int shared_; public: Game::Clock clock;", {}},
      {"public: std::function<void()> f = [] { int inside = 0; };", {"f"}},
  };
  for (const Case& c : cases) {
    // Other comes first so that its x would appear in the result if the search took the wrong
    // class. Clock is nested in Game, which makes "Clock clock" a record rather than a loose
    // field.
    const std::string header = std::string("class Other { public: int x; };\n"
                                            "class Game : public Base, public Gate {\n"
                                            " public: struct Clock { float left = 0.f; };\n") +
                               c.body + "\n};\n";
    const ClassFields fields = PublicFields(header, "Game");
    EXPECT_TRUE(fields.found) << c.body;
    EXPECT_EQ(fields.loose, c.loose) << c.body;
  }
  // A longer name that merely begins with the wanted one must not match.
  EXPECT_FALSE(PublicFields("class Gamer { public: int x; };", "Game").found);
  EXPECT_EQ(PublicFields("struct Game { int open; private: int shut; };", "Game").loose, Names{"open"});
  EXPECT_EQ(PublicFields("class Game { public: struct R { int x; } r; };", "Game").records, Names{"r"});
}

// The level controller keeps its data in its records; `ins`, the running scene's controller, is
// the one field that stands alone.
TEST(ClassFields, LevelControllerHasNoLooseField) {
  const auto path = std::filesystem::path(PADDOCK_SOURCE_DIR) / "src/level/include/px/level/gameplay.h";
  std::ifstream in(path);
  ASSERT_TRUE(in) << path;
  std::stringstream text;
  text << in.rdbuf();
  const ClassFields fields = PublicFields(text.str(), "GamePlay");
  ASSERT_TRUE(fields.found);
  EXPECT_EQ(fields.loose, Names{"ins"}) << "a public field of GamePlay belongs in the record it serves";
  // Guards against an empty pass: records must really have been recognised in the header.
  EXPECT_GE(fields.records.size(), 2u);
}

}  // namespace
}  // namespace px::fence
