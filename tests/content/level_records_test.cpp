// Level records: a damaged record names its file and field and keeps its level from starting;
// the table's modes, counts and slots come from the files; every shipped record loads.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "open_level.h"
#include "px/content/level_records.h"
#include "px/content/scenes.h"
#include "px/game_object.h"
#include "px/level/gameplay.h"
#include "px/prefs.h"
#include "px/scene.h"
#include "px/test/test_world.h"
#include "px/ui.h"

namespace px::test {
namespace {

using content::LevelTable;
using json = nlohmann::json;

// The sound baseline the damage cases start from, so each case has one intended complaint. The
// values are asserted in the tests: the second gate gives three numbers and the first gives two,
// to cover both forms of a point, and no map targets are given, so that their default is
// exercised. As a Vehicle level it needs neither rivals, pickups nor a landing pad.
json GoodRecord() {
  return json::parse(R"({
    "name": "Test", "type": "Vehicle", "drop": "Dog", "clock": 90, "message": "Drive.",
    "vehicleStart": {"at": [0, 0], "yaw": 90},
    "gates": [{"at": [10, 0]}, {"at": [20, 5, 0]}],
    "parking": {"at": [40, 0], "size": [7, 11]}
  })");
}

// Parses the record from memory and returns the error text, empty when the record is good. The
// file name serves only for the message; no file has to exist under it.
std::string Parse(const json& record, const char* file = "simple/07.json") {
  std::string error;
  const auto r = content::ParseLevelRecord(file, record.dump(), error);
  // A record and an error exclude each other: having both, or neither, fails here, whichever case
  // is being run. The check does not stop the test, so the caller still gets the text to compare.
  EXPECT_EQ(r.has_value(), error.empty()) << error;
  return error;
}

TEST(LevelRecords, AGoodRecordReadsEveryField) {
  std::string error;
  const auto r = content::ParseLevelRecord("simple/07.json", GoodRecord().dump(), error);
  ASSERT_TRUE(r) << error;
  EXPECT_EQ(r->type, GamePlay::LevelType::Vehicle);
  EXPECT_EQ(r->drop, GamePlay::VehicleDropType::Dog);
  EXPECT_EQ(r->clock, 90);
  EXPECT_EQ(r->vehicleStart.yaw, 90.f);
  ASSERT_EQ(r->gates.size(), 2u);
  EXPECT_EQ(r->gates[1].at, Vector3(20.f, 5.f, 0.f));  // [x, y, z] as well as [x, z]
  ASSERT_TRUE(r->parking);
  EXPECT_EQ(r->parking->size, Vector2(7.f, 11.f));
  EXPECT_EQ(r->mapTargets, std::vector<Vector3>{Vector3(0.f)});  // the vehicle's start when not given
}

TEST(LevelRecords, ADamagedRecordNamesTheFileAndTheField) {
  // The damage edits the record it is given in place, and the error is a part of the expected
  // message, not the whole, so a case may leave out the file name or the tail of a long list of
  // allowed values.
  struct Case {
    const char* what;
    std::function<void(json&)> damage;
    const char* error;
  };
  // Indexing a json value for writing also adds what is not there. The good record has gates 0 and
  // 1, so a case that writes to gate 2 appends a third gate, and the misspelt field joins the
  // right one instead of replacing it.
  const Case cases[] = {
      {"missing field", [](json& j) { j.erase("type"); }, "simple/07.json: \"type\": missing"},
      {"wrong type", [](json& j) { j["clock"] = "90"; }, "simple/07.json: \"clock\": expected a whole number"},
      {"out of range", [](json& j) { j["clock"] = -5; }, "\"clock\": -5 is not between 0 and 3600"},
      {"unknown value", [](json& j) { j["type"] = "Boat"; }, "\"type\": \"Boat\" is not one of \"Race\""},
      {"gate outside the ground", [](json& j) { j["gates"][1]["at"] = {700, 0}; },
       "\"gates[1].at\": outside the ground"},
      {"bad point", [](json& j) { j["gates"][0]["at"] = {1}; }, "\"gates[0].at\": expected [x, z] or [x, y, z]"},
      {"misspelt field", [](json& j) { j["parking"]["szie"] = {1, 1}; }, "\"parking.szie\": unknown field"},
      {"nested missing", [](json& j) { j["parking"].erase("size"); }, "\"parking.size\": missing"},
      {"not an object", [](json& j) { j["vehicleStart"] = 3; }, "\"vehicleStart\": expected an object"},
      {"course without gates", [](json& j) { j["type"] = "HorseCheckpoints"; }, "\"pickups\": a checkpoint course needs"},
      {"race without rivals", [](json& j) { j["type"] = "Race"; }, "\"rivals\": a race needs at least one rival"},
      {"traffic on a road the level lacks", [](json& j) { j["traffic"] = json::parse(R"({"road": 5})"); },
       "\"traffic.road\": no road of that number"},
      {"three rods on a jump", [](json& j) { j["jumps"] = json::parse(R"([{"at": [5, 5], "rods": 3}])"); },
       "\"jumps[0].rods\": 3 is not between 1 and 2"},
      {"tutorial without a horse's training",
       [](json& j) { j["tutorial"] = json::parse(R"({"pastTheFence": {"at": [0, 5]}, "towardsTheTruck": [0, 9]})"); },
       "\"tutorial\": a tutorial needs a horse level with training"},
      {"hills on a level with no flight", [](json& j) { j["hills"] = json::parse(R"([{"at": [0, 0], "reach": [9, 9], "height": 5}])"); },
       "\"hills\": only a flight"},
      {"helicopter level without a pad", [](json& j) { j["type"] = "helicopter"; }, "\"landingPad\": a flight needs a landing pad"},
      {"hand-over of a horse level",
       [](json& j) {
         // A hand-over is accepted on the good record's own type, so the type has to change for
         // this complaint. The next case adds the same hand-over but stays a Vehicle level, and
         // there the missing landing pad is reported instead.
         j["type"] = "Horse";
         j["handOver"] = json::parse(R"({"zone": {"at": [0, 9]}, "helipad": {"at": [9, 9]}})");
       },
       "\"handOver\": a hand-over needs a Vehicle level"},
      {"hand-over without a pad",
       [](json& j) { j["handOver"] = json::parse(R"({"zone": {"at": [0, 9]}, "helipad": {"at": [9, 9]}})"); },
       "\"landingPad\": a flight needs"},
      {"flat hill",
       [](json& j) {
         // Hills belong to a flight and a flight needs a pad, so both are supplied first. What is
         // left to complain of is the reach, which has one number where two are expected.
         j["type"] = "helicopter";
         j["landingPad"] = json::parse(R"({"at": [0, 90]})");
         j["hills"] = json::parse(R"([{"at": [0, 0], "reach": [9], "height": 5}])");
       },
       "\"hills[0].reach\": expected [across, along]"},
      {"ring off the ground",
       [](json& j) {
         j["type"] = "helicopter";
         j["landingPad"] = json::parse(R"({"at": [0, 90]})");
         // The first ring is inside the ground and the second, at 650 along, is beyond it, so the
         // index 1 in the message shows that the offending ring is named and not merely the list.
         j["rings"] = json::parse(R"([{"at": [0, 10]}, {"at": [0, 650]}])");
       },
       "\"rings[1].at\": outside the ground"},
      {"a rival's path point too high",
       [](json& j) { j["rivals"] = json::parse(R"([{"start": {"at": [0, 0]}, "path": [[0, 9], [1, 900, 2]]}])"); },
       "\"rivals[0].path[1][1]\": 900 is not between -50 and 500"},
      {"a word for a place across",
       [](json& j) { j["gates"][2]["at"] = json::parse(R"(["left", 4])"); }, "\"gates[2].at[0]\": expected a number"},
      {"a rival in a model that is not there",
       [](json& j) { j["rivals"] = json::parse(R"([{"start": {"at": [0, 0]}, "path": [[0, 9]], "model": "Tractor"}])"); },
       "\"rivals[0].model\": \"Tractor\" is not one of \"TruckFarmHauler\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh record for each case, so that no damage carries over into the next.
    json j = GoodRecord();
    c.damage(j);
    // If the damage went unnoticed the error would be empty, the search would find nothing in it
    // and the case would fail. A failure does not end the loop, so the other cases still run.
    EXPECT_NE(Parse(j).find(c.error), std::string::npos) << Parse(j);
  }
  std::string error;
  // Text cut off in the middle cannot be held in a json value, so it goes to the parser directly
  // and not through the helper. There is no field to name, and the whole message is compared.
  EXPECT_FALSE(content::ParseLevelRecord("simple/07.json", "{\"name\": ", error));
  EXPECT_EQ(error, "simple/07.json: not valid JSON");
}

// A folder of records: modes.json and the numbered files of each mode.
struct Folder {
  TempDir dir;
  // Writing a name again replaces the file, which the tests use to swap a good record or the mode
  // list for a bad one.
  void Write(const std::string& name, const std::string& text) {
    // An output stream does not create folders, so the mode's folder has to exist before the file
    // is opened. Creating one that is already there does no harm.
    std::filesystem::create_directories(std::filesystem::path(dir.File(name)).parent_path());
    // The stream is a temporary, closed at the end of the statement, so the text is on disk before
    // a table is loaded from the folder.
    std::ofstream(dir.File(name)) << text;
  }
  // Level n of a mode plays slot firstSlot + n - 1: "Free" starts at slot 0 and the first
  // helicopter level is slot 5. The distance between them leaves room for empty slots.
  Folder() {
    Write("modes.json", R"({"modes": [{"mode": "Free", "folder": "simple", "firstSlot": 0},
                                      {"mode": "helicopter", "folder": "heli", "firstSlot": 5}]})");
  }
};

TEST(LevelTable, ModesCountsAndSlotsFollowFromTheFiles) {
  Folder f;
  for (const char* name : {"simple/01.json", "simple/02.json", "simple/03.json", "simple/05.json", "heli/01.json"})
    f.Write(name, GoodRecord().dump());
  // Valid JSON with no fields, written over the good record, so the file is present but its level
  // is bad.
  f.Write("simple/02.json", "{}");
  const LevelTable t = content::LoadLevelTable(f.dir.Path());
  ASSERT_EQ(t.error, "");
  // Levels 1, 2 and 3 count, the damaged second one included, because counting goes by the files
  // present and not by their contents.
  EXPECT_EQ(t.Count("Free"), 3);  // 05 stands after a gap: not a level
  EXPECT_EQ(t.Count("helicopter"), 1);
  EXPECT_EQ(t.Count("Boat"), 0);
  EXPECT_EQ(t.SlotOf("helicopter", 1), 5);
  // Level 4 is past the count of 3, so it has no slot, although slot 3 exists in the table.
  EXPECT_EQ(t.SlotOf("Free", 4), -1);
  // Slots 0 to 2 hold the "Free" levels, 3 and 4 are empty and 5 is the helicopter's: six in all.
  ASSERT_EQ(t.slots.size(), 6u);
  EXPECT_TRUE(t.slots[0].record);
  EXPECT_FALSE(t.slots[1].record);  // a bad file still holds its slot, with its reason
  EXPECT_EQ(t.slots[1].error, "simple/02.json: \"name\": missing");
  EXPECT_TRUE(t.slots[3].file.empty());  // between the modes
}

TEST(LevelTable, AMissingOrBadModeListIsTheTablesError) {
  {
    TempDir empty;
    EXPECT_EQ(content::LoadLevelTable(empty.Path()).error, "modes.json: cannot be read");
  }
  Folder f;
  // Replaces the list the folder came with. Only the first slot is left out, and the message gives
  // the entry's index as well as the field.
  f.Write("modes.json", R"({"modes": [{"mode": "Free", "folder": "simple"}]})");
  EXPECT_EQ(content::LoadLevelTable(f.dir.Path()).error, "modes.json: \"modes[0].firstSlot\": missing");
}

TEST(LevelTable, ADamagedLevelShowsWhyAndLeadsBackToTheMenuWithoutStarting) {
  Folder f;
  json bad = GoodRecord();
  bad["gates"][0]["at"] = {0, 900};
  f.Write("simple/01.json", bad.dump());
  // The table in use is shared by whatever builds a level afterwards, so it is set before the
  // world exists and the shipped one is put back at the end. The inner block makes sure the world
  // is gone before that happens.
  content::UseLevelTable(content::LoadLevelTable(f.dir.Path()));
  {
    TestWorld world;
    PlayerPrefs::SetString("Modeselection", "Free");
    PlayerPrefs::SetInt("CurrentLevel", 1);
    bool menu = false;
    world.AddScene("MainScene", content::BuildMainScene);
    world.AddScene("MainMenu", [&] { menu = true; });
    world.Step(3);
    // The gameplay object must not exist at all: the scene shows the reason in its place.
    EXPECT_FALSE(GamePlay::ins);
    GameObject* reason = GameObject::Find("Reason");
    ASSERT_NE(reason, nullptr);
    EXPECT_NE(reason->GetComponent<Text>()->GetText().find("simple/01.json: \"gates[0].at\": outside the ground"),
              std::string::npos);
    EXPECT_TRUE(world.log().Contains("the level cannot start"));
    ASSERT_TRUE(ui::Click(*GameObject::Find("BackButton")->GetComponent<Button>()));
    world.Step(2);
    EXPECT_TRUE(menu);
  }
  // Later tests in the same process open shipped levels, so the test's own table must not stay in
  // use.
  content::UseLevelTable(content::LoadLevelTable(content::LevelFolder()));
}

// A level of either mode is its file alone: a new helicopter level, and a truck level that hands
// over to the helicopter, are built whole from what their records say.
TEST(LevelTable, ANewLevelOfEitherModeIsItsFileAlone) {
  Folder f;
  // The record has no gates: what wins the level is the flight after the hand-over. Its one ring
  // stands 10 m to the side of the hill's centre, near enough to the top that 5 m above the ground
  // there is still over 60.
  f.Write("simple/01.json", R"({
    "name": "Hand over", "type": "Vehicle", "clock": 0, "message": "Drive, then fly.",
    "vehicleStart": {"at": [0, 0], "yaw": 0},
    "handOver": {"zone": {"at": [0, 60], "yaw": 0}, "helipad": {"at": [20, 60], "yaw": 0}},
    "hills": [{"at": [0, 160], "reach": [80, 40], "height": 60}],
    "rings": [{"at": [10, 160], "above": 5}],
    "landingPad": {"at": [0, 260], "farm": false}
  })");
  // The second ring is over the very centre of the 80 m hill, and the first one leaves out its
  // height above the ground.
  f.Write("heli/01.json", R"({
    "name": "New flight", "type": "helicopter", "clock": 100, "message": "Fly.",
    "vehicleStart": {"at": [0, -200]},
    "hills": [{"at": [0, 0], "reach": [100, 100], "height": 80}],
    "lakes": [{"at": [150, 0], "size": [60, 40]}],
    "rings": [{"at": [0, -100]}, {"at": [0, 0], "above": 10}],
    "landingPad": {"at": [0, 200]}
  })");
  content::UseLevelTable(content::LoadLevelTable(f.dir.Path()));
  for (const char* mode : {"helicopter", "Free"}) {
    SCOPED_TRACE(mode);
    TestWorld world;
    OpenLevel(world, mode, 1);
    ASSERT_TRUE(GamePlay::ins);
    // Levels are indexed by slot, not by level number: level 1 is slot 5 for the helicopter and
    // slot 0 for "Free".
    const GamePlay::Levels& level = GamePlay::ins->table.levels[std::size_t(content::GameLevels().CurrentSlot())];
    // Its rings and its landing pad are what wins it; the ring over the hill's top clears it.
    const std::size_t rings = std::string(mode) == "Free" ? 1 : 2;
    ASSERT_EQ(level.checkpointsCount.size(), rings + 1);
    EXPECT_EQ(level.checkpointsCount.back()->Name(), "LandingPad");
    EXPECT_NEAR(level.checkpointsCount.back()->transform().Position().z, std::string(mode) == "Free" ? 260.f : 200.f, 0.1f);
    // The pad comes last, so the entry before it is the last ring: index 0 against the 60 m hill
    // for "Free", index 1 against the 80 m one for the helicopter.
    EXPECT_GT(level.checkpointsCount[rings - 1]->transform().Position().y, std::string(mode) == "Free" ? 60.f : 80.f);
    if (std::string(mode) == "Free") {
      GameObject* zone = GameObject::Find("HandOverZone");
      ASSERT_NE(zone, nullptr);
      EXPECT_TRUE(zone->CompareTag("insideheli"));
      EXPECT_NEAR(zone->transform().Position().z, 60.f, 0.1f);
      // The helicopter waits on the helipad at 20 across, not at the truck's start at 0.
      EXPECT_NEAR(GamePlay::ins->players.PlayerVehicle[2]->transform().Position().x, 20.f, 0.1f);
    }
    world.ExpectSceneErrors(0);
  }
  content::UseLevelTable(content::LoadLevelTable(content::LevelFolder()));
}

TEST(LevelTable, EveryShippedRecordLoads) {
  const LevelTable t = content::LoadLevelTable(content::LevelFolder());
  ASSERT_EQ(t.error, "");
  // The counts are those of the shipped files, so adding or removing a level means changing them
  // here.
  EXPECT_EQ(t.Count("Free"), 14);
  EXPECT_EQ(t.SlotOf("helicopter", 1), 20);  // helicopter level n plays slot n + 19
  EXPECT_EQ(t.Count("helicopter"), 5);
  for (const content::LevelSlot& s : t.slots) {
    if (!s.file.empty()) {
      // The counts alone would not reveal a damaged file, since it keeps its slot. The slot's own
      // error says which file and field are wrong.
      EXPECT_TRUE(s.record) << s.error;
    }
  }
}

}  // namespace
}  // namespace px::test
