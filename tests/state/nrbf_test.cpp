// The progress file's bytes: what the writer produces, and what the reader accepts and refuses.
#include "px/state/nrbf.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Builds a byte string field by field, little-endian, as the format description lays it out.
struct Bytes {
  std::string s;
  Bytes& u8(int b) { s.push_back(static_cast<char>(b)); return *this; }
  Bytes& i32(std::int32_t v) {
    for (int i = 0; i < 4; ++i) u8((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xff);
    return *this;
  }
  // Length-prefixed string; every name here is shorter than 128 bytes: one length byte.
  Bytes& str(std::string_view t) {
    u8(static_cast<int>(t.size()));
    s.append(t);
    return *this;
  }
};

const std::string kLibrary = "PaddockExpress, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

// The record up to the member values, as a standard serializer writes it.
Bytes Prologue(std::string_view library = kLibrary) {
  Bytes b;
  b.u8(0x00).i32(1).i32(-1).i32(1).i32(0);    // header: root id 1, header id -1, version 1.0
  b.u8(0x0C).i32(2).str(library);             // binary library, id 2
  b.u8(0x05).i32(1).str("LevelData").i32(4);  // class with members and types, object id 1
  b.str("Stars").str("highScore").str("Levels").str("IsGameStartedFirstTime");
  b.u8(7).u8(0).u8(7).u8(0);                  // primitive array, primitive, primitive array, primitive
  b.u8(8).u8(8).u8(1).u8(1);                  // Int32, Int32, Boolean, Boolean
  b.i32(2);                                   // library id
  return b;
}

std::string FreshFiveLevels() {
  Bytes b = Prologue();
  b.u8(0x09).i32(3);                          // Stars -> object 3
  b.i32(0);                                   // highScore
  b.u8(0x09).i32(4);                          // Levels -> object 4
  b.u8(0);                                    // IsGameStartedFirstTime
  b.u8(0x0F).i32(3).i32(5).u8(8);             // array of 5 Int32
  for (int i = 0; i < 5; ++i) b.i32(0);
  b.u8(0x0F).i32(4).i32(5).u8(1);             // array of 5 Boolean
  b.u8(1).u8(0).u8(0).u8(0).u8(0);
  b.u8(0x0B);                                 // message end
  return b.s;
}

LevelData Fresh(int levels) {
  std::vector<bool> unlocked(static_cast<std::size_t>(levels), false);
  if (levels > 0) unlocked[0] = true;
  return LevelData(std::vector<int>(static_cast<std::size_t>(levels), 0), 0, unlocked, false);
}

TEST(ProgressFormat, FreshFiveLevelFileMatchesTheFormatByteForByte) {
  EXPECT_EQ(nrbf::WriteLevelData(Fresh(5)), FreshFiveLevels());
  LevelData read;
  ASSERT_TRUE(nrbf::ReadLevelData(FreshFiveLevels(), read));
  EXPECT_EQ(read, Fresh(5));
}

TEST(ProgressFormat, RoundTrips) {
  std::vector<int> many(300);
  std::vector<bool> manyFlags(300);
  for (std::size_t i = 0; i < many.size(); ++i) {
    many[i] = static_cast<int>(i % 4);
    manyFlags[i] = i % 3 == 0;
  }
  const LevelData cases[] = {
      LevelData(),                                                        // both arrays empty
      Fresh(1),
      LevelData({3, 3, 0}, 0, {true, true, true}, false),
      LevelData({0, 0}, 0, {true, false}, true),                          // rebuild flag after a reset
      LevelData({-1, 2147483647, -2147483647 - 1}, -7, {false, true, false}, false),
      LevelData(many, 123456, manyFlags, false),
      LevelData({1, 2, 3}, 0, {}, false),                                 // lengths need not agree
      // Runs of unlocked levels that start, end and cross the reader's eight-flag steps.
      LevelData({}, 0, std::vector<bool>(17, true), false),
      LevelData({}, 0, {false, false, false, false, false, false, false, false, true}, false),
      LevelData({}, 0, {false, false, false, false, false, false, false, true, true, false}, false),
      LevelData({}, 0, {true, false, true, false, true, false, true, false, true, false, true}, false),
  };
  for (const auto& data : cases) {
    LevelData back;
    nrbf::ReadError error;
    ASSERT_TRUE(nrbf::ReadLevelData(nrbf::WriteLevelData(data), back, &error)) << error.Message();
    EXPECT_EQ(back, data);
  }
}

TEST(ProgressFormat, AcceptsAnyLibraryName) {
  const std::string names[] = {"", "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null",
                               std::string(200, 'x'), std::string(20000, 'y')};  // 1-, 2- and 3-byte lengths
  for (const auto& name : names) {
    const std::string bytes = nrbf::WriteLevelData(Fresh(3), name);
    LevelData back;
    nrbf::ReadError error;
    std::string_view library;
    ASSERT_TRUE(nrbf::ReadLevelData(bytes, back, &error, &library)) << name.size() << ": " << error.Message();
    EXPECT_EQ(back, Fresh(3));
    EXPECT_EQ(library, name);
  }
  // The two-byte length of a 200-byte name: 0xC8 0x01.
  const std::string bytes = nrbf::WriteLevelData(Fresh(3), std::string(200, 'x'));
  EXPECT_EQ(static_cast<unsigned char>(bytes[22]), 0xC8);
  EXPECT_EQ(static_cast<unsigned char>(bytes[23]), 0x01);
}

TEST(ProgressFormat, EveryTruncationIsRefusedWithItsOffset) {
  const std::string whole = FreshFiveLevels();
  for (std::size_t n = 0; n < whole.size(); ++n) {
    LevelData out = Fresh(2);
    nrbf::ReadError error;
    ASSERT_FALSE(nrbf::ReadLevelData(std::string_view(whole).substr(0, n), out, &error)) << n;
    EXPECT_NE(error.what.find("truncated"), std::string::npos) << n << ": " << error.Message();
    EXPECT_LE(error.offset, n);
    EXPECT_EQ(out, Fresh(2)) << "a refused file leaves the record untouched";
  }
}

// A good file with bytes replaced at `offset`, or the file cut there and other bytes put in.
std::string Patched(std::size_t offset, std::string replacement) {
  std::string s = FreshFiveLevels();
  s.replace(offset, replacement.size(), replacement);
  return s;
}

TEST(ProgressFormat, RefusesDamagedFiles) {
  const std::string good = FreshFiveLevels();
  const std::size_t lib = 17;                         // library record
  const std::size_t cls = lib + 5 + 1 + kLibrary.size();  // class record
  const std::size_t values = Prologue().s.size();     // member values
  const std::size_t stars = values + 5 + 4 + 5 + 1;   // first array record
  const std::size_t levels = stars + 10 + 20;         // second array record
  const std::size_t end = levels + 10 + 5;            // message end

  auto withNullStars = [&] {
    Bytes b = Prologue();
    b.u8(0x0A).i32(0).u8(0x09).i32(4).u8(0);          // null where the Stars reference belongs
    return b.s;
  };
  auto withLevelsArray = [&](int length, int typeByte) {
    std::string s = good.substr(0, levels);
    Bytes b;
    b.u8(0x0F).i32(4).i32(length).u8(typeByte);
    return s + b.s;
  };

  struct Case {
    const char* name;
    std::string bytes;
    std::size_t offset;
    std::string says;
  };
  const Case cases[] = {
      {"empty file", "", 0, "serialization header record truncated"},
      {"text file", "{\"Stars\":[]}", 0, "expected serialization header record 0x00, found 0x7b"},
      {"root id", Patched(1, "\x02"), 1, "expected root object id 1, found 2"},
      {"header id", Patched(5, std::string("\0\0\0\0", 4)), 5, "expected header id -1, found 0"},
      {"version", Patched(9, "\x02"), 9, "expected major version 1, found 2"},
      {"no library record", Patched(lib, "\x05"), lib, "expected library record 0x0c, found 0x05"},
      {"library id", Patched(lib + 1, "\x05"), lib + 1, "expected library id 2, found 5"},
      {"library name past the end", good.substr(0, lib + 5) + "\x7f" + "abc", lib + 6,
       "library name truncated: needs 127 bytes, 3 left"},
      {"overlong name length", good.substr(0, lib + 5) + "\xff\xff\xff\xff\x7f", lib + 5,
       "expected library name length below 2^31"},
      {"library name length with a needless group", good.substr(0, lib + 5) + "\xc5" + '\0' + good.substr(lib + 6),
       lib + 5, "expected library name length in its shortest form, found 2 bytes for 69"},
      {"member name length padded to five bytes", Patched(cls + 19, std::string("\x85\x80\x80\x80\x00", 5)), cls + 19,
       "expected member name length in its shortest form, found 5 bytes for 5"},
      {"other class", Patched(cls + 6, "LevelDatb"), cls + 5,
       "expected class name \"LevelData\", found \"LevelDatb\""},
      {"class object id", Patched(cls + 1, "\x07"), cls + 1, "expected object id of the class record 1, found 7"},
      {"member count", Patched(cls + 15, "\x05"), cls + 15, "expected member count 4, found 5"},
      {"member renamed", Patched(cls + 20, "stars"), cls + 19, "expected member name \"Stars\", found \"stars\""},
      {"member type", Patched(values - 11, "\x02"), values - 11, "expected binary type of highScore 0x00, found 0x02"},
      {"element type", Patched(values - 8, "\x01"), values - 8, "expected primitive type of Stars 0x08, found 0x01"},
      {"library id of class", Patched(values - 4, "\x09"), values - 4, "expected library id of the class record 2, found 9"},
      {"null array", withNullStars(), values, "expected reference to array Stars, found a null array"},
      {"inline value for array", Patched(values, "\x08"), values, "found record 0x08"},
      {"array refers to root", Patched(values + 1, "\x01"), values + 1, "expected object id of array Stars 3, found 1"},
      {"arrays are one object", Patched(values + 10, "\x03"), values + 10, "expected object id of array Levels 4, found 3"},
      {"flag not 0 or 1", Patched(values + 14, "\x02"), values + 14, "expected IsGameStartedFirstTime as 0 or 1, found 0x02"},
      {"array id mismatch", Patched(stars + 1, "\x04"), stars + 1, "expected object id of array Stars 3, found 4"},
      {"array of another kind", Patched(stars, "\x10"), stars, "expected array Stars record 0x0f, found 0x10"},
      {"negative length", withLevelsArray(-1, 1), levels + 5, "expected length of array Levels of 0 or more, found -1"},
      {"huge length", withLevelsArray(0x7fffffff, 1), levels + 10,
       "array Levels (2147483647 elements) truncated: needs 2147483647 bytes, 0 left"},
      {"Levels as Int32", withLevelsArray(5, 8), levels + 9, "expected element type of array Levels 0x01, found 0x08"},
      {"unlock flag 0xff", Patched(levels + 11, "\xff"), levels + 11, "expected unlock flag as 0 or 1, found 0xff"},
      {"no end record", Patched(end, "\x0A"), end, "expected message end record 0x0b, found 0x0a"},
      {"trailing byte", good + '\0', end + 1, "expected the end of the file after the message end record, found 1 more byte"},
      {"two records", good + good, end + 1, "found " + std::to_string(good.size()) + " more bytes"},
  };
  for (const auto& c : cases) {
    LevelData out;
    nrbf::ReadError error;
    EXPECT_FALSE(nrbf::ReadLevelData(c.bytes, out, &error)) << c.name;
    EXPECT_EQ(error.offset, c.offset) << c.name << ": " << error.Message();
    EXPECT_NE(error.what.find(c.says), std::string::npos) << c.name << ": " << error.Message();
  }
}

LevelData Played(int levels) {
  std::vector<int> stars(static_cast<std::size_t>(levels), 0);
  std::vector<bool> unlocked(static_cast<std::size_t>(levels), false);
  for (int i = 0; i < levels / 2; ++i) {
    stars[std::size_t(i)] = 1 + i % 3;
    unlocked[std::size_t(i)] = true;
  }
  return LevelData(stars, 42, unlocked, false);
}

// The reader's shortcut for a file exactly as the game writes it answers as the field-by-field
// reader does for every damaged copy of such files: the same record and library name, or the
// same refusal at the same offset, with the caller's record left as it was.
TEST(ProgressFormat, ShortcutAnswersAsTheFieldByFieldReader) {
  const std::string files[] = {FreshFiveLevels(), nrbf::WriteLevelData(Played(100)),
                               nrbf::WriteLevelData(Played(12), std::string(127, 'n')),  // longest one-byte length
                               nrbf::WriteLevelData(Played(12), std::string(128, 'n'))};
  const unsigned char replacements[] = {0x00, 0x01, 0x02, 0x04, 0x0b, 0x7f, 0x80, 0xfe, 0xff};
  std::vector<std::string> inputs;
  for (const auto& file : files) {
    inputs.push_back(file);
    for (std::size_t n = 0; n < file.size(); n += 7) inputs.push_back(file.substr(0, n));
    inputs.push_back(file + '\x0b');
    for (std::size_t at = 0; at < file.size(); ++at)
      for (unsigned char r : replacements) {
        if (static_cast<unsigned char>(file[at]) == r) continue;
        std::string damaged = file;
        damaged[at] = static_cast<char>(r);
        inputs.push_back(std::move(damaged));
      }
  }
  const LevelData kept = Played(9);
  int accepted = 0;
  for (const auto& bytes : inputs) {
    LevelData fast = kept, checked = kept;
    nrbf::ReadError fastError, checkedError;
    std::string_view fastLibrary, checkedLibrary;
    const bool ok = nrbf::ReadLevelData(bytes, fast, &fastError, &fastLibrary);
    ASSERT_EQ(ok, nrbf::ReadLevelDataFieldByField(bytes, checked, &checkedError, &checkedLibrary))
        << fastError.Message() << " / " << checkedError.Message();
    ASSERT_EQ(fast, checked);
    ASSERT_EQ(fastLibrary, checkedLibrary);
    ASSERT_EQ(fastError.Message(), checkedError.Message());
    if (ok) ++accepted;
    else ASSERT_EQ(fast, kept);
  }
  EXPECT_GT(accepted, 4);  // the files themselves, and damage to values the format lets vary
}

// A record already read is read into again: nothing of what it held before may remain.
TEST(ProgressFormat, ReadingIntoAKeptRecordReplacesAllOfIt) {
  const LevelData kept[] = {LevelData(), Played(100),
                            LevelData(std::vector<int>(300, 3), 9, std::vector<bool>(300, true), true)};
  const LevelData files[] = {Fresh(5), Played(100), LevelData()};
  for (const auto& before : kept)
    for (const auto& file : files) {
      LevelData record = before;
      ASSERT_TRUE(nrbf::ReadLevelData(nrbf::WriteLevelData(file), record));
      EXPECT_EQ(record, file);
    }
}

// The fuzzer's seeds, kept in the repository: each is refused, or is byte for byte what the
// writer makes of the record read from it.
TEST(ProgressFormat, FuzzSeedsAreRefusedOrWrittenBackUnchanged) {
  int seeds = 0;
  for (const auto& entry : std::filesystem::directory_iterator(PADDOCK_FUZZ_CORPUS)) {
    std::ifstream file(entry.path(), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(file), {}};
    LevelData record;
    std::string_view library;
    if (nrbf::ReadLevelData(bytes, record, nullptr, &library)) {
      EXPECT_EQ(nrbf::WriteLevelData(record, library), bytes) << entry.path().filename();
    }
    ++seeds;
  }
  EXPECT_GT(seeds, 0);
}

TEST(ProgressFormat, ErrorMessageNamesTheOffset) {
  nrbf::ReadError error{17, "expected library record 0x0c, found 0x05"};
  EXPECT_EQ(error.Message(), "offset 17: expected library record 0x0c, found 0x05");
}

}  // namespace
