/*
 * Feeds short source snippets to CheckIncludes and CheckPrefKeys and compares the messages they
 * return, then runs both checks over the real source tree. The snippet tests make up their own
 * folders and ask FixtureHeaders about private headers, so they need no files on disk. The last
 * test takes its folders from GameFolders(), answers the private-header question from the disk,
 * and also walks src/ the other way round to find directories that were not declared. The tests
 * share no changing state and may run in any order.
 */
#include "include_fence.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "fence_rules.h"

namespace px::fence {
namespace {

namespace fs = std::filesystem;

// A folder whose only private headers are "kit_util.h" at its root and "mainscene/parts.h".
bool FixtureHeaders(std::string_view from, std::string_view spelling) {
  // Tries the two places a private header may be: at the root, by the spelling as given, and
  // beside the including file. From "mainscene/race.cpp", "parts.h" becomes "mainscene/parts.h"
  // and matches. A file at the root has an empty parent path, which must not add a leading slash.
  std::string dir = fs::path(from).parent_path().string();
  std::string beside = dir.empty() ? std::string(spelling) : dir + "/" + std::string(spelling);
  for (const std::string& h : {std::string("kit_util.h"), std::string("mainscene/parts.h")})
    if (spelling == h || beside == h) return true;
  return false;
}

TEST(IncludeFence, RefusesEveryWayOutOfTheFolder) {
  // The uses lists decide one of the cases: level does not list content, so its include of
  // px/content/scenes.h is refused as an undeclared use.
  const Folder content{"content", {"level", "kits"}};
  const Folder level{"level", {"kits"}};
  struct Case { const Folder* folder; const char* include; const char* says; };
  const Case cases[] = {
      {&content, "#include <SDL2/SDL.h>", "not a library"},
      {&content, "#include <SDL.h>", "not a library"},
      {&content, "#include <epoxy/gl.h>", "not a library"},
      {&content, "#include <GL/gl.h>", "not a library"},
      {&content, "#include <bullet/LinearMath/btScalar.h>", "not a library"},
      {&content, "#include <btBulletDynamicsCommon.h>", "not a library"},
      {&content, "#include \"../engine/px/engine/engine.h\"", "\"..\""},
      {&content, "#include \"../engine/include/px/engine/engine.h\"", "\"..\""},
      {&content, "#include \"px/engine/engine.h\"", "px/engine/"},
      {&content, "#include <px/render/frame.h>", "px/render/"},
      {&content, "#include \"/usr/include/SDL2/SDL.h\"", "absolute"},
      {&level, "#include \"px/content/scenes.h\"", "does not use"},
      {&level, "#include \"scenery_probe.h\"", "not a header of level"},
      {&level, "  #  include <SDL2/SDL_video.h>", "not a library"},
      {&content, "#include HEADER_NAME", "cannot be checked"},
  };
  // A public header that pulls in a private one hands it to every user.
  EXPECT_NE(CheckIncludes(level, "include/px/level/a.h", "#include \"kit_util.h\"\n", FixtureHeaders).at(0).find("public header"),
            std::string::npos);
  for (const Case& c : cases) {
    std::vector<std::string> found = CheckIncludes(*c.folder, "scene.cpp", std::string("// x\n") + c.include + "\n", FixtureHeaders);
    // Ends the test on a wrong count, because found[0] below must not be read from an empty
    // vector. Exactly one message also means that a line is not refused twice.
    ASSERT_EQ(found.size(), 1u) << c.include;
    EXPECT_NE(found[0].find(c.folder->name + "/scene.cpp:2: "), std::string::npos) << found[0];
    EXPECT_NE(found[0].find(c.says), std::string::npos) << found[0];
  }
}

TEST(IncludeFence, LetsThroughWhatAFolderMayUse) {
  const Folder kits{"kits", {}};
  const Folder content{"content", {"level"}};
  const std::string text =
      "#include <vector>\n#include <cmath>\n#include <glm/glm.hpp>\n#include <fmt/format.h>\n"
      "#include <nlohmann/json.hpp>\n#include <unistd.h>\n#include \"px/ui.h\"\n#include <px/math.h>\n";
  // The file sits in map/, where the fixture has no kit_util.h, so that include passes through the
  // lookup at the folder's root. A folder may include its own public header, px/kits/map.h here,
  // even with an empty uses list.
  EXPECT_TRUE(CheckIncludes(kits, "map/minimap.cpp", text + "#include \"px/kits/map.h\"\n#include \"kit_util.h\"\n",
                            FixtureHeaders).empty());
  // Two spellings of one private header: "parts.h" is found beside race.cpp, "mainscene/parts.h"
  // from the root.
  EXPECT_TRUE(CheckIncludes(content, "mainscene/race.cpp",
                            "#include \"px/level/gameplay.h\"\n#include \"parts.h\"\n#include \"mainscene/parts.h\"\n",
                            FixtureHeaders).empty());
  // Not an include: a comment or a string that mentions one.
  EXPECT_TRUE(CheckIncludes(kits, "a.cpp", "// #include <SDL.h>\nconst char* s = \"#include <SDL.h>\";\n", FixtureHeaders).empty());
}

TEST(PrefKeys, RefuseAKeyNamedByTextAndAModeComparedAsText) {
  const Folder shop{"shop", {"state"}};
  struct Case { const char* line; const char* says; };
  // The fragments stand for separate rules: a key passed to the text-keyed calls, even through a
  // variable such as `name`; a key built in place with braces; a Pref declared outside a key
  // table; and a mode compared with a string on either side of the operator.
  const Case cases[] = {
      {"int n = px::PlayerPrefs::GetInt(\"TotalScore\");", "by its text"},
      {"PlayerPrefs::SetString(name, \"x\");", "by its text"},
      {"if (PlayerPrefs::HasKey(key)) {}", "by its text"},
      {"PlayerPrefs::Set({\"TotalScroe\"}, 5);", "as a literal"},
      {"constexpr px::Pref<int> Typo{\"TotalScroe\"};", "outside the key table"},
      {"if (mode == \"helicopter\") {}", "compares a game mode"},
      {"if (\"Free\" != mode) {}", "compares a game mode"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> found = CheckPrefKeys(shop, "shop.cpp", std::string("\n") + c.line + "\n", false);
    ASSERT_EQ(found.size(), 1u) << c.line;
    EXPECT_NE(found[0].find("shop/shop.cpp:2: "), std::string::npos) << found[0];
    EXPECT_NE(found[0].find(c.says), std::string::npos) << found[0];
  }
  // Allowed forms: a declared key, a key computed by a call, a mode compared through Mode, and a
  // text key that stands in a comment.
  const std::string fine =
      "PlayerPrefs::Set(keys::TotalScore, 5);\nif (SavedMode() == Mode::Free) {}\n"
      "PlayerPrefs::Get(keys::Lock(item->Name()));\n// PlayerPrefs::GetInt(\"old\") in a comment\n";
  EXPECT_TRUE(CheckPrefKeys(shop, "shop.cpp", fine, false).empty());
  // The kind of declaration refused in shop.cpp above passes once `declares` is set.
  EXPECT_TRUE(CheckPrefKeys(shop, "keys.h", "inline constexpr px::Pref<int> TotalScore{\"TotalScore\"};\n", true).empty());
}

// Every game folder of the tree keeps to the fence and names its preferences through their
// declarations, and every folder of src/ is either a game folder
// (declared with its uses) or one of the layers below or beside them.
TEST(IncludeFence, HoldsForEveryFileOfTheGame) {
  const fs::path src = fs::path(PADDOCK_SOURCE_DIR) / "src";
  std::set<std::string> declared;
  std::vector<std::string> found;
  for (const Folder& folder : GameFolders()) {
    declared.insert(folder.name);
    const fs::path root = src / folder.name;
    // Looks in the same two places as FixtureHeaders, but on the disk. It holds `root` by
    // reference, so it must not outlive this turn of the loop.
    auto exists = [&](std::string_view from, std::string_view spelling) {
      return fs::is_regular_file(root / fs::path(from).parent_path() / spelling) || fs::is_regular_file(root / spelling);
    };
    // Throws if a declared folder has no directory under src/, so a stale entry in GameFolders()
    // fails the test instead of passing unseen.
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
      const std::string ext = entry.path().extension().string();
      if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
      // The messages and the key-table paths below use the path inside the folder.
      // generic_string() gives it forward slashes on every platform, so the comparisons hold.
      const fs::path rel = fs::relative(entry.path(), root);
      std::ifstream in(entry.path());
      std::stringstream text;
      text << in.rdbuf();
      for (std::string& f : CheckIncludes(folder, rel.generic_string(), text.str(), exists)) found.push_back(f);
      // The key tables (the game's and the daily-reward calendar's own) and the mode's one parser.
      const bool declares = rel.generic_string() == "include/px/state/global_value.h" ||
                            rel.generic_string() == "include/px/kits/daily_reward.h" ||
                            rel.generic_string() == "include/px/state/mode.h";
      for (std::string& f : CheckPrefKeys(folder, rel.generic_string(), text.str(), declares)) found.push_back(f);
    }
  }
  // Reported together and without stopping, so one run lists the offending lines of the whole
  // tree.
  for (const std::string& f : found) ADD_FAILURE() << f;
  // The other direction: a directory that GameFolders() does not name was not scanned above. Three
  // names are exempt, and plain files in src/ are passed over.
  for (const auto& entry : fs::directory_iterator(src)) {
    const std::string name = entry.path().filename().string();
    if (!entry.is_directory() || name == "platform" || name == "engine" || name == "app") continue;
    EXPECT_TRUE(declared.count(name)) << "src/" << name << " is not a game library (paddock_game_library)";
  }
}

}  // namespace
}  // namespace px::fence
