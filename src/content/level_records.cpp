/*
 * Reads the game's levels from JSON into checked records and keeps one table of them for the
 * process. GameLevels finds the folder, LoadLevelTable reads modes.json and then each mode's
 * numbered files, and ParseLevelRecord turns one file's text into a LevelRecord through ReadLevel.
 * The Fields readers check values as they take them and report trouble by throwing RecordError,
 * which those two parsing functions catch and turn into an error text. A bad level file leaves its
 * slot without a record while the others still load; a modes.json that cannot be read or parsed
 * leaves a table with an error and no modes.
 */
#include "px/content/level_records.h"
#include "px/state/global_value.h"

#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

#include "px/log.h"
#include "px/prefs.h"

namespace px::content {
namespace {

using json = nlohmann::json;
namespace fs = std::filesystem;
using T = GamePlay::LevelType;

// Thrown by Fields::Fail to leave nested readers in one step. It carries no file name:
// ParseLevelRecord and LoadLevelTable put that in front when they catch it.
struct RecordError {
  std::string what;  // "<field>: <problem>"
};

// The fields of one JSON object, read by name. Each read marks its field as known, so a field
// that nothing reads (a misspelt name) is an error too. Field names in errors are full paths:
// "gates[2].at"; a path is spelt out only for an error, not for every value read.
class Fields {
 public:
  // Where a value sits: a field of an object, and up to two list places after it
  // ("path[3][0]").
  struct Where {
    // Followed when an error's path is spelt out, so the owner must still be alive then. Nested
    // readers live on the stack inside a call of their owner, which keeps this true.
    const Fields* owner;
    const char* key;  // null: the object itself
    int at[2] = {-1, -1};
    // Adds index i in the first free place (-1 marks a free one): In(3) on "path" gives path[3],
    // and In(0) on that gives path[3][0]. A third index would overwrite the second.
    Where In(int i) const {
      Where w = *this;
      w.at[w.at[0] < 0 ? 0 : 1] = i;
      return w;
    }
    // Builds the path from the outside in, as owner->Path first asks the owner's own Where for its
    // text: "gates[2]" for the third gate, then "gates[2].at" for its field.
    std::string Text() const {
      std::string out = key ? owner->Path(key) : owner->Path();
      for (int i : at)
        if (i >= 0) out += fmt::format("[{}]", i);
      return out;
    }
  };

  // The whole record: `obj` has no name of its own.
  explicit Fields(const json& object) : Fields(object, {nullptr, nullptr}) {}
  // A field of another object (`where`), which outlives this one.
  Fields(const json& object, Where where) : obj_(object), where_(where) {
    // Checked here so that the readers below can look fields up by name without testing the
    // value's kind again.
    if (!obj_.is_object()) Fail(where_.owner ? where_.Text() : "the record", "expected an object");
  }

  // Asking counts as reading, so Done accepts the field. A field given as null is present here,
  // although Get treats it as left out.
  bool Has(const char* key) {
    Know(key);
    return obj_.contains(key);
  }

  // The pattern of the readers with a fallback: without `otherwise` the field is required and Get
  // throws when it is missing, so a null result means that a fallback was given.
  std::string Str(const char* key, std::optional<std::string> otherwise = {}) {
    const json* v = Get(key, otherwise.has_value());
    if (!v) return *otherwise;
    if (!v->is_string()) Fail(Path(key), "expected a text");
    return v->get<std::string>();
  }

  int Int(const char* key, int lo, int hi, std::optional<int> otherwise = {}) {
    const json* v = Get(key, otherwise.has_value());
    if (!v) return *otherwise;
    if (!v->is_number_integer()) Fail(Path(key), "expected a whole number");
    // Read wide and compared before narrowing, so that 5000000000 is reported instead of being cut
    // to fit an int.
    const auto n = v->get<long long>();
    if (n < lo || n > hi) Fail(Path(key), fmt::format("{} is not between {} and {}", n, lo, hi));
    return static_cast<int>(n);
  }

  float Num(const char* key, float lo, float hi, std::optional<float> otherwise = {}) {
    const json* v = Get(key, otherwise.has_value());
    if (!v) return *otherwise;
    return Number(*v, At(key), lo, hi);
  }

  bool Bool(const char* key, std::optional<bool> otherwise = {}) {
    const json* v = Get(key, otherwise.has_value());
    if (!v) return *otherwise;
    if (!v->is_boolean()) Fail(Path(key), "expected true or false");
    return v->get<bool>();
  }

  // One of `names`; the result is its position in the list.
  int Choice(const char* key, std::initializer_list<const char*> names, std::optional<int> otherwise = {}) {
    // The fallback is a position in `names`, turned into its name so that it goes through the same
    // search as a text from the file: with {"Dog", "Horse"} and a fallback of 1, a missing field
    // reads as "Horse" and gives 1.
    const std::string s = Str(key, otherwise ? std::optional<std::string>(std::string(names.begin()[*otherwise]))
                                             : std::nullopt);
    int i = 0;
    for (const char* n : names) {
      if (s == n) return i;
      ++i;
    }
    std::string all;
    for (const char* n : names) all += fmt::format("{}\"{}\"", all.empty() ? "" : ", ", n);
    Fail(Path(key), fmt::format("\"{}\" is not one of {}", s, all));
  }

  // A place on the ground: [x, z] or [x, y, z].
  Vector3 Point(const char* key, std::optional<Vector3> otherwise = {}) {
    const json* v = Get(key, otherwise.has_value());
    if (!v) return *otherwise;
    return PointOf(*v, At(key));
  }

  std::vector<Vector3> Points(const char* key) {
    std::vector<Vector3> out;
    // A missing list reads as empty, so a caller that needs points checks for that itself, as the
    // rivals and roads do.
    const json* v = Get(key, true);
    if (!v) return out;
    if (!v->is_array()) Fail(Path(key), "expected a list of points");
    for (std::size_t i = 0; i < v->size(); ++i) out.push_back(PointOf((*v)[i], At(key).In(int(i))));
    return out;
  }

  Vector2 Size(const char* key, std::optional<Vector2> otherwise = {}) {
    const json* v = Get(key, otherwise.has_value());
    if (!v) return *otherwise;
    if (!v->is_array() || v->size() != 2) Fail(Path(key), "expected [across, along]");
    return {Number((*v)[0], At(key).In(0), 0.1f, kGroundSize), Number((*v)[1], At(key).In(1), 0.1f, kGroundSize)};
  }

  Color Paint(const char* key, Color otherwise) {
    const json* v = Get(key, true);
    if (!v) return otherwise;
    if (!v->is_array() || v->size() != 3) Fail(Path(key), "expected [red, green, blue], each 0 to 1");
    return {Number((*v)[0], At(key).In(0), 0.f, 1.f), Number((*v)[1], At(key).In(1), 0.f, 1.f),
            Number((*v)[2], At(key).In(2), 0.f, 1.f), 1.f};
  }

  // {"at": point, "yaw": degrees}
  LevelPose Pose(const char* key, std::optional<LevelPose> otherwise = {}) {
    const json* v = Get(key, otherwise.has_value());
    if (!v) return *otherwise;
    Fields f(*v, At(key));
    return f.PoseHere();
  }
  // Reads this object itself as a pose and closes it with Done, so it fits objects that hold
  // nothing but "at" and "yaw". Jumps and props have more fields and therefore read the two one by
  // one.
  LevelPose PoseHere() {
    LevelPose p;
    p.at = Point("at");
    p.yaw = Num("yaw", -360.f, 360.f, 0.f);
    Done();
    return p;
  }

  // A list of objects, each read by `each(Fields&)`; the list may be left out.
  template <class F>
  void Each(const char* key, F&& each) {
    const json* v = Get(key, true);
    if (!v) return;
    if (!v->is_array()) Fail(Path(key), "expected a list");
    for (std::size_t i = 0; i < v->size(); ++i) {
      Fields item((*v)[i], At(key).In(int(i)));
      each(item);
      item.Done();
    }
  }

  // An object field read by `each(Fields&)`.
  template <class F>
  bool Object(const char* key, F&& each) {
    // A missing or null field leaves the callback uncalled, so an optional member that the
    // callback would fill stays empty.
    const json* v = Get(key, true);
    if (!v) return false;
    Fields inner(*v, At(key));
    each(inner);
    inner.Done();
    return true;
  }

  // Every field must have been read by now.
  void Done() const {
    // Goes through the object's own keys, so it finds names in the file that no reader asked for.
    for (auto it = obj_.begin(); it != obj_.end(); ++it)
      if (std::find(known_.begin(), known_.end(), std::string_view(it.key())) == known_.end())
        Fail(Path(it.key().c_str()), "unknown field");
  }

  [[noreturn]] static void Fail(const std::string& field, const std::string& what) {
    throw RecordError{fmt::format("\"{}\": {}", field, what)};
  }

  // This object's path ("gates[2]"; empty for the record), and a field's within it.
  std::string Path() const { return where_.owner ? where_.Text() : std::string(); }
  std::string Path(const char* key) const {
    std::string out = Path();
    return out.empty() ? std::string(key) : out + "." + key;
  }

 private:
  Where At(const char* key) const { return {this, key}; }
  void Know(const char* key) {
    // Keeps a view of the name and no copy, so the key must outlive this object, as string
    // literals do. Asking twice, as for mapTargets, adds it once.
    if (std::find(known_.begin(), known_.end(), std::string_view(key)) == known_.end()) known_.emplace_back(key);
  }
  const json* Get(const char* key, bool optional) {
    // Marked before the lookup, so that Done also knows a field whose value is null.
    Know(key);
    auto it = obj_.find(key);
    if (it == obj_.end() || it->is_null()) {
      if (!optional) Fail(Path(key), "missing");
      return nullptr;
    }
    return &*it;
  }

  static float Number(const json& v, const Where& where, float lo, float hi) {
    if (!v.is_number()) Fail(where.Text(), "expected a number");
    const double d = v.get<double>();
    // NaN would pass both comparisons, hence the test for a finite number. The bounds are checked
    // on the double, before the cast to float rounds it.
    if (!std::isfinite(d) || d < lo || d > hi) Fail(where.Text(), fmt::format("{} is not between {} and {}", d, lo, hi));
    return static_cast<float>(d);
  }

  static Vector3 PointOf(const json& v, const Where& where) {
    if (!v.is_array() || (v.size() != 2 && v.size() != 3)) Fail(where.Text(), "expected [x, z] or [x, y, z]");
    constexpr float half = kGroundSize * 0.5f;
    // The index is the place in the file's list and not the axis: z is entry 1 of a two-number
    // point and entry 2 of a three-number one.
    const auto onGround = [&](std::size_t i) {
      if (!v[i].is_number()) Fail(where.In(int(i)).Text(), "expected a number");
      const double d = v[i].get<double>();
      if (!std::isfinite(d) || std::abs(d) > half) Fail(where.Text(), fmt::format("outside the ground (x and z within {} of the middle)", half));
      return static_cast<float>(d);
    };
    // Two numbers are x and z, with the height left at 0: [40, -25] reads as (40, 0, -25).
    if (v.size() == 2) return {onGround(0), 0.f, onGround(1)};
    return {onGround(0), Number(v[1], where.In(1), -50.f, 500.f), onGround(2)};
  }

  // A reference into the parsed document, which must stay alive as long as this object.
  const json& obj_;
  Where where_;
  std::vector<std::string_view> known_;  // the names asked for (the readers name them in literals)
};

// ReadLevel casts a name's position here straight to LevelType, so the order must match the enum's
// values counted from 0.
constexpr std::initializer_list<const char*> kTypes = {"Race",       "Horse",           "Dog",           "Vehicle",
                                                       "helicopter", "HorseCheckpoints", "DogCheckpoints"};

// Reads the fields one by one, then checks them against one another. The order matters in places:
// the default map target needs vehicleStart and traffic needs the roads. A throw from a reader
// abandons the half-filled record.
LevelRecord ReadLevel(Fields& f) {
  LevelRecord r;
  r.name = f.Str("name");
  r.type = static_cast<T>(f.Choice("type", kTypes));
  r.drop = f.Choice("drop", {"Dog", "Horse"}, 1) == 0 ? GamePlay::VehicleDropType::Dog : GamePlay::VehicleDropType::Horse;
  r.clock = f.Int("clock", 0, 3600);
  r.message = f.Str("message");
  r.vehicleStart = f.Pose("vehicleStart");
  r.animalStart = f.Pose("animalStart", LevelPose{});
  f.Object("training", [&](Fields& t) {
    LevelRecord::Training training;
    training.message = t.Str("message");
    training.start = t.Pose("start");
    training.rings = t.Points("rings");
    training.levelUpAfter = t.Bool("levelUpAfter", false);
    r.training = std::move(training);
  });
  r.mapTargets = f.Points("mapTargets");
  // Has tells a missing list from an empty one: "mapTargets": [] leaves the level without targets,
  // while leaving the field out puts one on the vehicle's start.
  if (!f.Has("mapTargets")) r.mapTargets.push_back(r.vehicleStart.at);
  f.Each("gates", [&](Fields& g) { r.gates.push_back(g.PoseHere()); });
  // Shared by parking and water. It does not call Done, since Object and Each do so after their
  // callback.
  const auto zone = [](Fields& z) {
    LevelRecord::Zone out;
    out.at = z.Point("at");
    out.size = z.Size("size");
    out.yaw = z.Num("yaw", -360.f, 360.f, 0.f);
    return out;
  };
  f.Object("parking", [&](Fields& p) { r.parking = zone(p); });
  f.Each("water", [&](Fields& w) { r.water.push_back(zone(w)); });
  f.Object("pickups", [&](Fields& p) {
    static constexpr std::initializer_list<const char*> kinds = {"star", "ring", "hoop", "arch", "bone"};
    // The kind must be given once "pickups" is there; the member's default remains for levels
    // without pickups.
    r.pickupKind = kinds.begin()[p.Choice("kind", kinds)];
    p.Each("at", [&](Fields& one) { r.pickups.push_back(one.PoseHere()); });
    if (r.pickups.empty()) Fields::Fail(p.Path("at"), "a level's pickups need at least one place");
  });
  f.Each("rivals", [&](Fields& v) {
    LevelRecord::Rival rival;
    rival.start = v.Pose("start");
    rival.path = v.Points("path");
    if (rival.path.empty()) Fields::Fail(v.Path("path"), "a rival needs a path");
    rival.paint = v.Paint("paint", rival.paint);
    rival.cruiseKmh = v.Num("cruiseKmh", 5.f, 200.f, rival.cruiseKmh);
    // Which truck's model it drives: the model files the trucks on sale are made of.
    static constexpr std::initializer_list<const char*> kTruckModels = {"TruckFarmHauler", "TruckMeadowVan", "TruckLongNose",
                                                                         "TruckStockLiner", "TruckHighlandRig"};
    // Position 2 is TruckLongNose, the same default as in LevelRecord::Rival; keep the two in
    // step.
    rival.model = kTruckModels.begin()[v.Choice("model", kTruckModels, 2)];
    r.rivals.push_back(std::move(rival));
  });
  f.Each("roads", [&](Fields& road) {
    LevelRecord::Road out;
    out.width = road.Num("width", 1.f, 60.f, out.width);
    out.surface = road.Choice("surface", {"asphalt", "dirt"}, 0) == 1 ? "dirt" : "asphalt";
    out.points = road.Points("points");
    if (out.points.size() < 2) Fields::Fail(road.Path("points"), "a road needs at least two points");
    r.roads.push_back(std::move(out));
  });
  f.Object("traffic", [&](Fields& t) {
    LevelRecord::Traffic out;
    out.road = t.Int("road", 0, 1000, out.road);
    // Relies on the roads having been read above. It also refuses traffic in a level without
    // roads, where the default road 0 is already out of range.
    if (out.road >= int(r.roads.size())) Fields::Fail(t.Path("road"), "no road of that number");
    out.cars = t.Int("cars", 1, 12, out.cars);
    out.cruiseKmh = t.Num("cruiseKmh", 5.f, 90.f, out.cruiseKmh);
    r.traffic = out;
  });
  f.Each("bridges", [&](Fields& b) {
    LevelRecord::Bridge out;
    out.from = b.Point("from");
    out.to = b.Point("to");
    out.width = b.Num("width", 1.f, 60.f, out.width);
    r.bridges.push_back(out);
  });
  f.Each("fences", [&](Fields& s) { r.fences.push_back({s.Point("from"), s.Point("to")}); });
  f.Each("jumps", [&](Fields& j) {
    LevelRecord::Jump out;
    out.pose.at = j.Point("at");
    out.pose.yaw = j.Num("yaw", -360.f, 360.f, 0.f);
    out.width = j.Num("width", 1.f, 10.f, out.width);
    out.rods = j.Int("rods", 1, 2, out.rods);
    r.jumps.push_back(out);
  });
  f.Object("tutorial", [&](Fields& t) {
    LevelRecord::Tutorial tutorial;
    tutorial.pastTheFence = t.Pose("pastTheFence");
    tutorial.towardsTheTruck = t.Point("towardsTheTruck");
    r.tutorial = tutorial;
  });
  f.Each("woods", [&](Fields& w) {
    LevelRecord::Woods out;
    out.at = w.Point("at");
    out.spread = w.Num("spread", 1.f, kGroundSize, out.spread);
    out.count = w.Int("count", 0, 2000, out.count);
    r.woods.push_back(out);
  });
  f.Each("trees", [&](Fields& t) { r.trees.push_back(t.PoseHere()); });
  f.Each("barns", [&](Fields& b) { r.barns.push_back(b.PoseHere()); });
  f.Each("props", [&](Fields& p) {
    LevelRecord::Prop out;
    static constexpr std::initializer_list<const char*> kinds = {"bale", "rock", "crate", "house"};
    out.kind = kinds.begin()[p.Choice("kind", kinds)];
    out.pose.at = p.Point("at");
    out.pose.yaw = p.Num("yaw", -360.f, 360.f, 0.f);
    r.props.push_back(out);
  });
  r.groundColor = f.Paint("groundColor", r.groundColor);
  r.shopFirst = f.Bool("shopFirst", false);
  // Flight places are Vector2 whose y holds world Z, so a point given as [x, y, z] loses its
  // height.
  const auto flat = [](const Vector3& p) { return Vector2(p.x, p.z); };
  f.Each("hills", [&](Fields& h) {
    LevelRecord::Hill hill;
    hill.at = flat(h.Point("at"));
    hill.reach = h.Size("reach");
    hill.height = h.Num("height", 0.f, 400.f);
    hill.flat = h.Num("flat", 0.f, 0.95f, 0.f);
    r.hills.push_back(hill);
  });
  f.Each("lakes", [&](Fields& l) { r.lakes.push_back({flat(l.Point("at")), l.Size("size")}); });
  f.Each("rings", [&](Fields& g) { r.rings.push_back({flat(g.Point("at")), g.Num("above", 0.f, 300.f, 12.f)}); });
  f.Object("forest", [&](Fields& t) {
    LevelRecord::Forest forest;
    forest.count = t.Int("count", 0, 2000, forest.count);
    // Unlike the count, the seed is required once a forest is given. Its limit keeps it within an
    // int, the type it is read through.
    forest.seed = std::uint32_t(t.Int("seed", 0, 2000000000));
    r.forest = forest;
  });
  f.Object("landingPad", [&](Fields& p) { r.landingPad = LevelRecord::LandingPad{flat(p.Point("at")), p.Bool("farm", true)}; });
  f.Object("handOver", [&](Fields& h) { r.handOver = LevelRecord::HandOver{h.Pose("zone"), h.Pose("helipad")}; });
  // A helicopter level's map target is its landing pad unless the record says otherwise.
  if (!f.Has("mapTargets") && r.type == T::helicopter && r.landingPad) r.mapTargets = {{r.landingPad->at.x, 0.f, r.landingPad->at.y}};

  // What each kind of level cannot do without.
  const bool courseLevel = r.type == T::HorseCheckpoints || r.type == T::DogCheckpoints;
  if (courseLevel && r.pickups.empty()) Fields::Fail("pickups", "a checkpoint course needs its gates as pickups");
  if (r.type == T::Race && r.rivals.empty()) Fields::Fail("rivals", "a race needs at least one rival");
  if (r.type == T::Race && !r.parking) Fields::Fail("parking", "a race needs a finish");
  if (r.training && r.training->rings.empty()) Fields::Fail("training.rings", "a training part needs at least one ring");
  // The tutorial teaches the horse's training and the road to the truck.
  if (r.tutorial && (r.type != T::Horse || !r.training)) Fields::Fail("tutorial", "a tutorial needs a horse level with training");
  if (r.handOver && r.type != T::Vehicle) Fields::Fail("handOver", "a hand-over needs a Vehicle level");
  if (r.HasFlight() && !r.landingPad) Fields::Fail("landingPad", "a flight needs a landing pad to end on");
  // Land, lakes and rings belong to a flight; elsewhere they would not be built.
  const std::pair<const char*, bool> flightOnly[] = {{"hills", !r.hills.empty()}, {"lakes", !r.lakes.empty()},
                                                     {"rings", !r.rings.empty()}, {"forest", r.forest.has_value()},
                                                     {"landingPad", r.landingPad.has_value()}};
  // A Horse level with "hills" fails here, and so does a Vehicle level without a handOver. The
  // first such field in the table's order is the one reported.
  for (const auto& [field, given] : flightOnly)
    if (given && !r.HasFlight()) Fields::Fail(field, "only a flight (a helicopter level, or a level with a handOver) has it");
  // A new field must be read above this line, or it would be reported as unknown.
  f.Done();
  return r;
}

// `error` is written on failure and otherwise left alone, so callers pass an empty string and test
// it afterwards. An empty file is no error here; it fails later as invalid JSON.
std::string ReadFile(const fs::path& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot be read";
    return {};
  }
  std::ostringstream s;
  s << in.rdbuf();
  if (in.bad()) error = "cannot be read";
  return s.str();
}

fs::path ProgramFolder() {
  std::error_code ec;
  // Linux's link to the running program's file. If it cannot be read, the error code leads to an
  // empty path instead of an exception.
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : self.parent_path();
}

bool HoldsLevels(const fs::path& dir) {
  std::error_code ec;
  // A folder counts as a level folder when it holds modes.json. With the error_code form, a path
  // that cannot be examined counts as "no" instead of throwing.
  return !dir.empty() && fs::is_regular_file(dir / "modes.json", ec);
}

// The storage that GameLevels and UseLevelTable share. Empty means not loaded yet; a failed load
// leaves a table with its error set, so it is not tried again.
std::optional<LevelTable>& Loaded() {
  static std::optional<LevelTable> table;
  return table;
}

}  // namespace

std::optional<LevelRecord> ParseLevelRecord(std::string_view file, std::string_view text, std::string& error) {
  // With exceptions turned off, a syntax error gives a discarded value to test. `doc` must outlive
  // `f`, which refers into it.
  const json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded()) {
    error = fmt::format("{}: not valid JSON", file);
    return std::nullopt;
  }
  try {
    Fields f(doc);
    LevelRecord r = ReadLevel(f);
    r.file = std::string(file);
    return r;
  } catch (const RecordError& e) {
    error = fmt::format("{}: {}", file, e.what);
    return std::nullopt;
  }
}

// Reads the whole of modes.json first, then the level files of the modes in their listed order.
// Trouble with the table itself goes into table.error and ends the load; trouble with one level
// file stays in its slot.
LevelTable LoadLevelTable(const fs::path& dir) {
  LevelTable table;
  std::string err;
  const std::string text = ReadFile(dir / "modes.json", err);
  if (!err.empty()) {
    table.error = "modes.json: " + err;
    return table;
  }
  const json doc = json::parse(text, nullptr, false);
  try {
    if (doc.is_discarded()) Fields::Fail("modes.json", "not valid JSON");
    Fields f(doc);
    f.Each("modes", [&](Fields& m) {
      LevelMode mode;
      mode.mode = m.Str("mode");
      mode.folder = m.Str("folder");
      mode.firstSlot = m.Int("firstSlot", 0, 999);
      table.modes.push_back(mode);
    });
    f.Done();
  } catch (const RecordError& e) {
    table.error = "modes.json: " + e.what;
    // Modes read before the error are dropped, so a bad list is not used in part.
    table.modes.clear();
    return table;
  }
  // A mode's levels are its files 01.json, 02.json, ... up to the first number missing.
  for (LevelMode& mode : table.modes) {
    // The numbers must run without gaps: with 01, 02 and 04 present the mode has two levels, and
    // 04 is not read.
    for (int n = 1;; ++n) {
      const std::string name = fmt::format("{:02}.json", n);
      std::error_code ec;
      if (!fs::exists(dir / mode.folder / name, ec)) break;
      // firstSlot belongs to level 1: with firstSlot 10, 03.json goes to slot 12.
      const int slot = mode.firstSlot + n - 1;
      // Slots passed over while growing keep an empty file name. The reference below is taken
      // after the resize, because a resize may move the slots.
      if (table.slots.size() <= std::size_t(slot)) table.slots.resize(std::size_t(slot) + 1);
      LevelSlot& s = table.slots[std::size_t(slot)];
      // A name already here means that an earlier mode's levels run into this one's: six levels
      // from slot 0 fill slots 0 to 5 and clash with a mode that starts at 5.
      if (!s.file.empty()) {
        table.error = fmt::format("modes.json: {}/{} and {} both take slot {}", mode.folder, name, s.file, slot);
        return table;
      }
      s.file = mode.folder + "/" + name;
      std::string readError;
      const std::string body = ReadFile(dir / mode.folder / name, readError);
      if (!readError.empty())
        s.error = s.file + ": " + readError;
      else
        s.record = ParseLevelRecord(s.file, body, s.error);
      if (!s.error.empty()) Log::Error("level records: {}", s.error);
      // A file with errors is counted too, so the levels after it keep their numbers and slots.
      ++mode.count;
    }
  }
  return table;
}

// The pointer leads into `modes`, so it holds until that list is changed or the table replaced. If
// two modes share a name, the first is found.
const LevelMode* LevelTable::Mode(std::string_view mode) const {
  for (const LevelMode& m : modes)
    if (m.mode == mode) return &m;
  return nullptr;
}

int LevelTable::Count(std::string_view mode) const {
  const LevelMode* m = Mode(mode);
  return m ? m->count : 0;
}

int LevelTable::SlotOf(std::string_view mode, int level) const {
  const LevelMode* m = Mode(mode);
  // Levels run from 1 to count, so a mode with five levels gives -1 for 0 and for 6.
  if (!m || level < 1 || level > m->count) return -1;
  return m->firstSlot + level - 1;
}

int LevelTable::CurrentSlot() const {
  // The same rule as the level controller's: the saved mode and level, else slot 0.
  const std::string mode = PlayerPrefs::Get(keys::Modeselection);
  const LevelMode* m = Mode(mode);
  if (!m) return 0;
  // CurrentLevel counts from 1, hence the minus one. Unlike SlotOf, this does not compare the
  // level with the mode's count.
  return m->firstSlot + PlayerPrefs::Get(keys::CurrentLevel) - 1;
}

fs::path LevelFolder() {
  // A PADDOCK_ASSETS that is set and not empty settles the search: if its levels folder has no
  // modes.json the result is empty, and the places below are not tried.
  if (const char* env = std::getenv("PADDOCK_ASSETS"); env && *env) return HoldsLevels(fs::path(env) / "levels") ? fs::path(env) / "levels" : fs::path();
  const fs::path program = ProgramFolder();
  for (const fs::path& dir : {program / ".." / "share" / "paddock-express" / "levels", program / "assets" / "levels"})
    if (HoldsLevels(dir)) return dir;
#ifdef PADDOCK_SOURCE_ASSETS
  if (HoldsLevels(fs::path(PADDOCK_SOURCE_ASSETS) / "levels")) return fs::path(PADDOCK_SOURCE_ASSETS) / "levels";
#endif
  return {};
}

fs::path ModelFolder() {
  const fs::path levels = LevelFolder();
  if (levels.empty()) return {};
  std::error_code ec;
  // Starts from the level folder that was found, so levels and models come from the same assets.
  const fs::path models = levels.parent_path() / "models";
  return fs::is_directory(models, ec) ? models : fs::path();
}

const LevelTable& GameLevels() {
  std::optional<LevelTable>& table = Loaded();
  // A table put in by UseLevelTable counts as loaded, so the files are not read after it.
  if (!table) {
    const fs::path dir = LevelFolder();
    if (dir.empty()) {
      table.emplace();
      table->error = "the level files were not found (set PADDOCK_ASSETS to the folder that holds levels/)";
    } else {
      table = LoadLevelTable(dir);
    }
    // Stands inside the first load, so later calls do not log the same error again.
    if (!table->error.empty()) Log::Error("level records: {}", table->error);
  }
  return *table;
}

// If a table was loaded, references from GameLevels stay valid and show the new content, but
// pointers to the old table's modes, slots or records do not survive.
void UseLevelTable(LevelTable table) { Loaded() = std::move(table); }

}  // namespace px::content
