// Level records: every level of the game is one data file, read and checked when a scene needs
// the level table. The format is described in assets/levels/README.md; a field is added by
// giving LevelRecord a member and reading it in ReadLevel (level_records.cpp) with one of the
// Fields readers, which also name the file and the field in every error.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "px/level/gameplay.h"
#include "px/math.h"

namespace px::content {

// Every level stands on one square ground of this size, centred on the world's origin; nothing
// of a level may lie off it.
inline constexpr float kGroundSize = 1200.f;

struct LevelPose {
  Vector3 at{0.f};
  float yaw = 0.f;  // degrees about world up; 0 faces +Z
};

struct LevelRecord {
  struct Training {
    std::string message;
    LevelPose start;
    std::vector<Vector3> rings;
    bool levelUpAfter = false;  // the level is won by the training alone
  };
  struct Zone {
    Vector3 at{0.f};
    Vector2 size{0.f};  // across and along
    float yaw = 0.f;
  };
  struct Road {
    float width = 9.f;
    std::string surface = "asphalt";  // or "dirt": a track
    std::vector<Vector3> points;  // a polyline, driven in order
  };
  struct Segment {
    Vector3 from{0.f}, to{0.f};
  };
  struct Jump {
    LevelPose pose;  // yaw: the way the horse jumps it
    float width = 3.f;
    int rods = 1;  // bars to clear, the top one at about 1 m
  };
  // Level 1's tutorial: its zones in the level.
  struct Tutorial {
    LevelPose pastTheFence;    // just past the training's fence, facing the way it is jumped
    Vector3 towardsTheTruck{0.f};  // on the way from the level's start to the truck
  };
  struct Woods {
    Vector3 at{0.f};
    float spread = 100.f;  // radius
    int count = 40;
  };
  struct Prop {
    std::string kind;  // "bale", "rock", "crate", "house"
    LevelPose pose;
  };
  struct Rival {
    LevelPose start;
    std::vector<Vector3> path;
    Color paint{0.6f, 0.6f, 0.62f, 1.f};
    float cruiseKmh = 50.f;
    std::string model = "TruckLongNose";  // the model file of the truck it drives
  };
  // Cars driving one of the level's roads, out on one side and back on the other.
  struct Traffic {
    int road = 0;  // index into roads
    int cars = 2;
    float cruiseKmh = 30.f;
  };
  struct Bridge {
    Vector3 from{0.f}, to{0.f};
    float width = 9.f;
  };
  // A flight's land, lakes and rings. A flight is a helicopter level, or the helicopter's part of
  // a level with a hand-over.
  struct Hill {
    Vector2 at{0.f};
    Vector2 reach{100.f};  // from the middle to where it has fallen to nothing, across X and Z
    float height = 30.f;   // at the middle
    float flat = 0.f;      // share of the reach whose top is level, a place to build on
  };
  struct Lake {
    Vector2 at{0.f};
    Vector2 size{0.f};  // across X and Z
  };
  struct FlightRing {
    Vector2 at{0.f};
    float above = 12.f;  // metres over the land under it, raised where the way to it needs more
  };
  struct Forest {
    int count = 90;           // trees scattered over the land, fewer on the heights
    std::uint32_t seed = 1;   // picks the pattern, so every run shows the same land
  };
  struct LandingPad {
    Vector2 at{0.f};
    bool farm = true;  // a barn, a fenced yard and trees beside it, clear of the way in
  };
  // The hand-over of a truck level to the helicopter: the zone to stop the truck in, and the
  // helipad where the helicopter waits. The flight from the helipad ends on the landing pad.
  struct HandOver {
    LevelPose zone;
    LevelPose helipad;
  };

  std::string file;  // as named in errors: "<mode folder>/<NN>.json"
  std::string name;
  GamePlay::LevelType type = GamePlay::LevelType::Horse;
  GamePlay::VehicleDropType drop = GamePlay::VehicleDropType::Horse;
  int clock = 0;  // seconds; 0: no clock
  std::string message;
  LevelPose vehicleStart;
  LevelPose animalStart;
  std::optional<Training> training;
  std::vector<Vector3> mapTargets;
  std::vector<LevelPose> gates;  // the truck's checkpoint course
  std::optional<Zone> parking;   // the "end" zone; a race's finish
  std::vector<Zone> water;
  std::string pickupKind = "star";  // "ring", "hoop" (a dog's ring), "arch", "bone", "star"
  std::vector<LevelPose> pickups;   // taking every one wins the level
  std::vector<Rival> rivals;
  std::vector<Road> roads;
  std::optional<Traffic> traffic;
  std::vector<Bridge> bridges;
  std::vector<Segment> fences;
  std::vector<Jump> jumps;
  std::optional<Tutorial> tutorial;
  std::vector<Woods> woods;
  std::vector<LevelPose> trees;
  std::vector<LevelPose> barns;
  std::vector<Prop> props;
  Color groundColor{0.45f, 0.7f, 0.32f, 1.f};
  bool shopFirst = false;  // level selection sends the player through the vehicle shop first
  std::vector<Hill> hills;
  std::vector<Lake> lakes;
  std::vector<FlightRing> rings;  // flown in order, from the flight's start to the landing pad
  std::optional<Forest> forest;
  std::optional<LandingPad> landingPad;
  std::optional<HandOver> handOver;

  bool HasFlight() const { return type == GamePlay::LevelType::helicopter || handOver.has_value(); }
};

// One game mode: its preference value ("Modeselection"), its folder of records and the slot of
// its level 1.
struct LevelMode {
  std::string mode;
  std::string folder;
  int firstSlot = 0;
  int count = 0;
};

struct LevelSlot {
  std::string file;                   // empty for a slot no mode reaches
  std::optional<LevelRecord> record;  // empty when the file is missing or bad
  std::string error;                  // why the record is empty
};

struct LevelTable {
  std::vector<LevelMode> modes;
  std::vector<LevelSlot> slots;
  std::string error;  // the table itself could not be read: no level starts

  const LevelMode* Mode(std::string_view mode) const;
  int Count(std::string_view mode) const;  // 0 for an unknown mode
  // The slot of level `level` (1-based) of `mode`, or -1.
  int SlotOf(std::string_view mode, int level) const;
  // The slot the level controller will play for the saved mode and level.
  int CurrentSlot() const;
};

// Reads one record; on a bad or missing field returns nothing and sets `error` to
// "<file>: <field>: <what is wrong>".
std::optional<LevelRecord> ParseLevelRecord(std::string_view file, std::string_view text, std::string& error);
// Reads modes.json and every mode's records from `dir`.
LevelTable LoadLevelTable(const std::filesystem::path& dir);

// Where the level records are: $PADDOCK_ASSETS, then beside the program (an installed game or a
// build tree), then the source tree the program was built from. Empty when none holds them.
std::filesystem::path LevelFolder();
// The models' folder: "models" beside the level records' folder. Empty when there is none.
std::filesystem::path ModelFolder();
// The table read once from LevelFolder(); every later call returns the same table (until UseLevelTable).
const LevelTable& GameLevels();
// Replaces the table GameLevels() returns (tests read damaged folders with it).
void UseLevelTable(LevelTable table);

}  // namespace px::content
