// Writer and safe reader of the progress record. Record layouts follow the published
// description of the format: serialization header, binary library, class with members and
// types, member values, single-dimension primitive arrays, message end.
#include "px/state/nrbf.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

namespace nrbf {

// The reader's way into the record it fills.
struct LevelDataFields {
  static std::vector<int>& Stars(LevelData& data) { return data.Stars; }
  static std::vector<bool>& Levels(LevelData& data) { return data.Levels; }
};

namespace {

// Record type numbers of the format.
enum Record : std::uint8_t {
  SerializedStreamHeader = 0,
  ClassWithMembersAndTypes = 5,
  MemberReference = 9,
  ObjectNull = 10,
  MessageEnd = 11,
  BinaryLibrary = 12,
  ArraySinglePrimitive = 15,
};
enum BinaryType : std::uint8_t { Primitive = 0, PrimitiveArray = 7 };
enum PrimitiveType : std::uint8_t { Boolean = 1, Int32 = 8 };

// How a standard serializer numbers the objects of this graph: the root first, then the
// library, then the arrays in member order. The reader insists on the same numbers.
constexpr std::int32_t kRootId = 1;
constexpr std::int32_t kLibraryId = 2;
constexpr std::int32_t kStarsId = 3;
constexpr std::int32_t kLevelsId = 4;

constexpr std::string_view kClassName = "LevelData";
constexpr std::array<std::string_view, 4> kMembers = {"Stars", "highScore", "Levels", "IsGameStartedFirstTime"};
constexpr std::array<std::uint8_t, 4> kBinaryTypes = {PrimitiveArray, Primitive, PrimitiveArray, Primitive};
constexpr std::array<std::uint8_t, 4> kPrimitiveTypes = {Int32, Int32, Boolean, Boolean};

// A fixed run of the record's bytes, laid out at compile time by the writer's own rules. Every
// name in these runs is shorter than 128 bytes, so each has a one-byte length.
template <std::size_t N>
struct Block {
  std::array<char, N> bytes{};
  std::size_t size = 0;

  constexpr void Byte(std::uint8_t b) { bytes[size++] = static_cast<char>(b); }
  constexpr void Int32(std::int32_t v) {
    for (int i = 0; i < 4; ++i) Byte(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
  }
  constexpr void ShortString(std::string_view s) {
    Byte(static_cast<std::uint8_t>(s.size()));
    for (char c : s) bytes[size++] = c;
  }
  std::string_view View() const { return {bytes.data(), size}; }
};

// Whether the bytes at `p` are those of `block`: eight at a time, the last eight overlapping.
template <std::size_t N>
bool Matches(const char* p, const Block<N>& block) {
  static_assert(N >= 8);
  const auto word = [](const char* at) {
    std::uint64_t w = 0;
    std::memcpy(&w, at, 8);
    return w;
  };
  std::uint64_t differ = 0;
  for (std::size_t i = 0; i + 8 <= N; i += 8) differ |= word(p + i) ^ word(block.bytes.data() + i);
  return (differ | (word(p + N - 8) ^ word(block.bytes.data() + N - 8))) == 0;
}

// The serialization header and the start of the library record, up to the library name.
constexpr auto kHead = [] {
  Block<22> b;
  b.Byte(SerializedStreamHeader);
  b.Int32(kRootId);
  b.Int32(-1);  // header id: no headers
  b.Int32(1);   // major version
  b.Int32(0);   // minor version
  b.Byte(BinaryLibrary);
  b.Int32(kLibraryId);
  return b;
}();
static_assert(kHead.size == kHead.bytes.size());

constexpr std::size_t ClassRecordSize() {
  std::size_t n = 1 + 4 + 1 + kClassName.size() + 4;
  for (auto m : kMembers) n += 1 + m.size();
  return n + kBinaryTypes.size() + kPrimitiveTypes.size() + 4;
}

// The class record: our class, its four members and their types.
constexpr auto kClassRecord = [] {
  Block<ClassRecordSize()> b;
  b.Byte(ClassWithMembersAndTypes);
  b.Int32(kRootId);
  b.ShortString(kClassName);
  b.Int32(static_cast<std::int32_t>(kMembers.size()));
  for (auto m : kMembers) b.ShortString(m);
  for (auto t : kBinaryTypes) b.Byte(t);
  for (auto t : kPrimitiveTypes) b.Byte(t);
  b.Int32(kLibraryId);
  return b;
}();
static_assert(kClassRecord.size == kClassRecord.bytes.size());

void PutByte(std::string& out, std::uint8_t b) { out.push_back(static_cast<char>(b)); }

void PutInt32(std::string& out, std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  const char bytes[4] = {char(u & 0xff), char((u >> 8) & 0xff), char((u >> 16) & 0xff), char((u >> 24) & 0xff)};
  out.append(bytes, 4);
}

// Length in 7-bit groups, low group first, high bit = more follows; as few groups as the value
// needs (the reader refuses any longer form).
void PutString(std::string& out, std::string_view s) {
  auto n = static_cast<std::uint32_t>(s.size());
  do {
    std::uint8_t b = n & 0x7f;
    n >>= 7;
    if (n) b |= 0x80;
    PutByte(out, b);
  } while (n);
  out.append(s);
}

void PutArrayHeader(std::string& out, std::int32_t id, std::size_t length, PrimitiveType type) {
  PutByte(out, ArraySinglePrimitive);
  PutInt32(out, id);
  PutInt32(out, static_cast<std::int32_t>(length));
  PutByte(out, type);
}

std::int32_t Int32At(const char* p) {
  const auto* b = reinterpret_cast<const std::uint8_t*>(p);
  return static_cast<std::int32_t>(std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 |
                                   std::uint32_t(b[3]) << 24);
}

std::string Hex(std::uint8_t b) {
  constexpr char digits[] = "0123456789abcdef";
  return std::string("0x") + digits[b >> 4] + digits[b & 15];
}

// What a field is called in an error: two parts, joined only when a failure is written, so that
// reading a good file builds no text at all.
struct Label {
  Label(std::string_view whole) : head(whole) {}  // NOLINT: a plain name is a label
  Label(const char* whole) : head(whole) {}       // NOLINT
  Label(std::string_view h, std::string_view m, std::string_view t = {}) : head(h), mid(m), tail(t) {}
  std::string Str() const { return std::string(head) + std::string(mid) + std::string(tail); }
  std::string_view head, mid, tail;
};

// Reads little-endian fields, never past the end; the first failure is kept and every later
// read fails too, so the parser can be written straight through and checked at its steps.
class Cursor {
 public:
  explicit Cursor(std::string_view bytes) : bytes_(bytes) {}

  bool Failed() const { return error_.has_value(); }
  std::size_t Offset() const { return pos_; }
  std::size_t Left() const { return bytes_.size() - pos_; }
  ReadError Error() const { return *error_; }

  bool Fail(std::size_t at, std::string what) {
    if (!error_) error_ = ReadError{at, std::move(what)};
    return false;
  }
  bool Need(std::size_t n, const Label& what) {
    if (Failed()) return false;
    if (Left() >= n) return true;
    return Fail(pos_, what.Str() + " truncated: needs " + std::to_string(n) + " byte" + (n == 1 ? "" : "s") +
                          ", " + std::to_string(Left()) + " left");
  }

  std::optional<std::uint8_t> Byte(const Label& what) {
    if (!Need(1, what)) return std::nullopt;
    return static_cast<std::uint8_t>(bytes_[pos_++]);
  }
  std::optional<std::int32_t> Int32(const Label& what) {
    if (!Need(4, what)) return std::nullopt;
    const std::int32_t v = Int32At(bytes_.data() + pos_);
    pos_ += 4;
    return v;
  }
  std::optional<bool> Bool(const Label& what) {
    const std::size_t at = pos_;
    auto b = Byte(what);
    if (!b) return std::nullopt;
    if (*b > 1) {
      Fail(at, "expected " + what.Str() + " as 0 or 1, found " + Hex(*b));
      return std::nullopt;
    }
    return *b == 1;
  }
  std::optional<std::string_view> String(const Label& what) {
    if (Failed()) return std::nullopt;
    const std::size_t at = pos_;
    std::uint32_t length = 0;
    for (int i = 0; i < 5; ++i) {
      if (Left() == 0) {
        Fail(pos_, what.Str() + " length truncated: needs 1 byte, 0 left");
        return std::nullopt;
      }
      const auto b = static_cast<std::uint8_t>(bytes_[pos_++]);
      if (i == 4 && (b & 0xf8)) {
        Fail(at, "expected " + what.Str() + " length below 2^31");
        return std::nullopt;
      }
      length |= std::uint32_t(b & 0x7f) << (7 * i);
      if (!(b & 0x80)) {
        // A last group of zero adds nothing: the writer never makes such a length, and taking it
        // would let two different files read as one record.
        if (i > 0 && b == 0) {
          Fail(at, "expected " + what.Str() + " length in its shortest form, found " + std::to_string(i + 1) +
                       " bytes for " + std::to_string(length));
          return std::nullopt;
        }
        if (!Need(length, what)) return std::nullopt;
        std::string_view s = bytes_.substr(pos_, length);
        pos_ += length;
        return s;
      }
    }
    Fail(at, "expected " + what.Str() + " length in at most 5 bytes");
    return std::nullopt;
  }

  // Past fields read in bulk once Need has checked their room.
  void Skip(std::size_t n) { pos_ += n; }

  // A field that must hold one value.
  bool ExpectByte(std::uint8_t want, const Label& what) {
    const std::size_t at = pos_;
    auto b = Byte(what);
    if (!b) return false;
    if (*b == want) return true;
    return Fail(at, "expected " + what.Str() + " " + Hex(want) + ", found " + Hex(*b));
  }
  bool ExpectInt32(std::int32_t want, const Label& what) {
    const std::size_t at = pos_;
    auto v = Int32(what);
    if (!v) return false;
    if (*v == want) return true;
    return Fail(at, "expected " + what.Str() + " " + std::to_string(want) + ", found " + std::to_string(*v));
  }
  bool ExpectString(std::string_view want, const Label& what) {
    const std::size_t at = pos_;
    auto s = String(what);
    if (!s) return false;
    if (*s == want) return true;
    return Fail(at, "expected " + what.Str() + " \"" + std::string(want) + "\", found \"" +
                        std::string(s->substr(0, 64)) + (s->size() > 64 ? "..." : "") + "\"");
  }

 private:
  std::string_view bytes_;
  std::size_t pos_ = 0;
  std::optional<ReadError> error_;
};

// Sets `stars` from `count` little-endian stars, their room already checked, reusing its room.
void StarsAt(const char* p, std::size_t count, std::vector<int>& stars) {
  stars.resize(count);
  if constexpr (std::endian::native == std::endian::little && sizeof(int) == 4) {
    if (count) std::memcpy(stars.data(), p, 4 * count);
  } else {
    for (std::size_t i = 0; i < count; ++i) stars[i] = Int32At(p + 4 * i);
  }
}

// True when every one of `count` unlock flags is 0 or 1.
bool FlagsValid(const char* p, std::size_t count) {
  std::uint8_t any = 0;
  for (std::size_t i = 0; i < count; ++i) any |= static_cast<std::uint8_t>(p[i]);
  return (any & 0xfe) == 0;
}

// Where the next flag equal to `flag` is, from `at` on (`end` when none), among flags each
// already known to be 0 or 1; eight at a time.
const char* NextFlag(const char* at, const char* end, bool flag) {
  constexpr std::uint64_t kOnes = 0x0101010101010101;
  const std::uint64_t flip = flag ? 0 : kOnes;  // turns the sought flags into the 1 bytes
  for (; end - at >= 8; at += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, at, 8);
    if (const std::uint64_t hits = word ^ flip) {
      const int bit = std::endian::native == std::endian::little ? std::countr_zero(hits) : std::countl_zero(hits);
      return at + bit / 8;
    }
  }
  for (; at < end; ++at)
    if ((*at == 1) == flag) return at;
  return end;
}

// Sets `levels` from `count` unlock flags, each already known to be 0 or 1, reusing its room.
// Levels unlock mostly in order, so a file holds a few runs of unlocked levels: each run is set
// at once, not flag by flag.
void UnlockFlagsAt(const char* p, std::size_t count, std::vector<bool>& levels) {
  if (levels.capacity() < count)
    levels = std::vector<bool>(count);
  else
    levels.assign(count, false);
  const char* const end = p + count;
  for (const char* at = NextFlag(p, end, true); at < end; at = NextFlag(at, end, true)) {
    const char* past = NextFlag(at, end, false);
    std::fill(levels.begin() + (at - p), levels.begin() + (past - p), true);
    at = past;
  }
}

// The record exactly as WriteLevelData makes it with a library name of fewer than 128 bytes:
// recognised by comparing its fixed runs of bytes and checking the few fields that vary, which
// are the same checks the field-by-field reader makes. False only means "not recognised": that
// reader then decides, so any file it refuses keeps its refusal and its message.
bool ReadAsWritten(std::string_view bytes, LevelData& out, std::string_view* libraryName) {
  constexpr std::size_t kValues = 5 + 4 + 5 + 1;  // two array references, highScore, the flag
  constexpr std::size_t kArrayHeader = 1 + 4 + 4 + 1;
  constexpr char kStarsReference[] = {MemberReference, kStarsId, 0, 0, 0};
  constexpr char kLevelsReference[] = {MemberReference, kLevelsId, 0, 0, 0};
  constexpr char kStarsArray[] = {ArraySinglePrimitive, kStarsId, 0, 0, 0};
  constexpr char kLevelsArray[] = {ArraySinglePrimitive, kLevelsId, 0, 0, 0};

  const char* p = bytes.data();
  std::size_t left = bytes.size();
  if (left < kHead.size + 1 || !Matches(p, kHead)) return false;
  const auto nameSize = static_cast<std::uint8_t>(p[kHead.size]);
  if (nameSize >= 0x80) return false;
  p += kHead.size + 1;
  left -= kHead.size + 1;
  if (left < nameSize + kClassRecord.size + kValues + kArrayHeader) return false;
  const std::string_view name(p, nameSize);
  p += nameSize;
  if (!Matches(p, kClassRecord)) return false;
  p += kClassRecord.size;

  if (std::memcmp(p, kStarsReference, 5) != 0 || std::memcmp(p + 9, kLevelsReference, 5) != 0) return false;
  const std::int32_t highScore = Int32At(p + 5);
  const auto firstTime = static_cast<std::uint8_t>(p[14]);
  if (firstTime > 1) return false;
  p += kValues;

  if (std::memcmp(p, kStarsArray, 5) != 0 || p[9] != Int32) return false;
  const std::int32_t starCount = Int32At(p + 5);
  p += kArrayHeader;
  left -= nameSize + kClassRecord.size + kValues + kArrayHeader;
  // Room for the stars, the second array's header and the end record.
  if (starCount < 0 || left < kArrayHeader + 1 || std::size_t(starCount) > (left - kArrayHeader - 1) / 4)
    return false;
  const char* stars = p;
  p += 4 * std::size_t(starCount);
  left -= 4 * std::size_t(starCount);

  if (std::memcmp(p, kLevelsArray, 5) != 0 || p[9] != Boolean) return false;
  const std::int32_t levelCount = Int32At(p + 5);
  p += kArrayHeader;
  left -= kArrayHeader;
  // Exactly the flags and the end record are left.
  if (levelCount < 0 || left != std::size_t(levelCount) + 1 || p[levelCount] != MessageEnd) return false;
  if (!FlagsValid(p, std::size_t(levelCount))) return false;

  // Every check has held: only now is the caller's record changed.
  StarsAt(stars, std::size_t(starCount), LevelDataFields::Stars(out));
  out.setHighScore(highScore);
  UnlockFlagsAt(p, std::size_t(levelCount), LevelDataFields::Levels(out));
  out.setIsGameStartedFirstTime(firstTime == 1);
  if (libraryName) *libraryName = name;
  return true;
}

// One member that refers to an array record later in the stream.
bool ArrayReference(Cursor& in, std::int32_t id, std::string_view member) {
  const std::size_t at = in.Offset();
  auto type = in.Byte({"reference to array ", member});
  if (!type) return false;
  if (*type == ObjectNull)
    return in.Fail(at, "expected reference to array " + std::string(member) + ", found a null array");
  if (*type != MemberReference)
    return in.Fail(at, "expected reference to array " + std::string(member) + " (record " + Hex(MemberReference) +
                           "), found record " + Hex(*type));
  return in.ExpectInt32(id, {"object id of array ", member});
}

// The array record header; returns its length, already bounded by the bytes left.
std::optional<std::size_t> ArrayHeader(Cursor& in, std::int32_t id, std::string_view member, PrimitiveType type,
                                       std::size_t elementSize) {
  if (!in.ExpectByte(ArraySinglePrimitive, {"array ", member, " record"})) return std::nullopt;
  if (!in.ExpectInt32(id, {"object id of array ", member})) return std::nullopt;
  const std::size_t at = in.Offset();
  auto length = in.Int32({"length of array ", member});
  if (!length) return std::nullopt;
  if (*length < 0) {
    in.Fail(at, "expected length of array " + std::string(member) + " of 0 or more, found " + std::to_string(*length));
    return std::nullopt;
  }
  if (!in.ExpectByte(type, {"element type of array ", member})) return std::nullopt;
  if (in.Left() < std::size_t(*length) * elementSize) {
    const std::string count = " (" + std::to_string(*length) + " elements)";
    in.Need(std::size_t(*length) * elementSize, {"array ", member, count});
    return std::nullopt;
  }
  return std::size_t(*length);
}

}  // namespace

std::string ReadError::Message() const { return "offset " + std::to_string(offset) + ": " + what; }

void WriteLevelData(const LevelData& data, std::string& out, std::string_view libraryName) {
  const auto& stars = data.getStars();
  const auto& levels = data.getLevels();
  constexpr std::size_t kValuesAndArrayHeaders = 15 + 10 + 10 + 1;
  out.reserve(out.size() + kHead.size + 5 + libraryName.size() + kClassRecord.size + kValuesAndArrayHeaders +
              4 * stars.size() + levels.size());

  out.append(kHead.View());
  PutString(out, libraryName);
  out.append(kClassRecord.View());

  PutByte(out, MemberReference);
  PutInt32(out, kStarsId);
  PutInt32(out, data.getHighScore());
  PutByte(out, MemberReference);
  PutInt32(out, kLevelsId);
  PutByte(out, data.getIsGameStartedFirstTime() ? 1 : 0);

  PutArrayHeader(out, kStarsId, stars.size(), Int32);
  // The arrays in bulk: every save writes them whole.
  std::size_t at = out.size();
  out.resize(at + 4 * stars.size());
  if constexpr (std::endian::native == std::endian::little && sizeof(int) == 4) {
    if (!stars.empty()) std::memcpy(out.data() + at, stars.data(), 4 * stars.size());
  } else {
    for (std::size_t i = 0; i < stars.size(); ++i) {
      const auto u = static_cast<std::uint32_t>(stars[i]);
      for (int b = 0; b < 4; ++b) out[at + 4 * i + std::size_t(b)] = static_cast<char>((u >> (8 * b)) & 0xff);
    }
  }
  PutArrayHeader(out, kLevelsId, levels.size(), Boolean);
  at = out.size();
  out.resize(at + levels.size());
  for (std::size_t i = 0; i < levels.size(); ++i) out[at + i] = levels[i] ? 1 : 0;

  PutByte(out, MessageEnd);
}

std::string WriteLevelData(const LevelData& data, std::string_view libraryName) {
  std::string out;
  WriteLevelData(data, out, libraryName);
  return out;
}

bool ReadLevelDataFieldByField(std::string_view bytes, LevelData& out, ReadError* error,
                               std::string_view* libraryName) {
  Cursor in(bytes);
  auto fail = [&] {
    if (error) *error = in.Error();
    return false;
  };

  // Serialization header
  if (!in.ExpectByte(SerializedStreamHeader, "serialization header record")) return fail();
  if (!in.ExpectInt32(kRootId, "root object id")) return fail();
  if (!in.ExpectInt32(-1, "header id")) return fail();
  if (!in.ExpectInt32(1, "major version")) return fail();
  if (!in.ExpectInt32(0, "minor version")) return fail();

  // Library: any name
  if (!in.ExpectByte(BinaryLibrary, "library record")) return fail();
  if (!in.ExpectInt32(kLibraryId, "library id")) return fail();
  auto library = in.String("library name");
  if (!library) return fail();

  // Class record: exactly our four members and their types
  if (!in.ExpectByte(ClassWithMembersAndTypes, "class record")) return fail();
  if (!in.ExpectInt32(kRootId, "object id of the class record")) return fail();
  if (!in.ExpectString(kClassName, "class name")) return fail();
  if (!in.ExpectInt32(static_cast<std::int32_t>(kMembers.size()), "member count")) return fail();
  for (auto m : kMembers)
    if (!in.ExpectString(m, "member name")) return fail();
  for (std::size_t i = 0; i < kMembers.size(); ++i)
    if (!in.ExpectByte(kBinaryTypes[i], {"binary type of ", kMembers[i]})) return fail();
  for (std::size_t i = 0; i < kMembers.size(); ++i)
    if (!in.ExpectByte(kPrimitiveTypes[i], {"primitive type of ", kMembers[i]})) return fail();
  if (!in.ExpectInt32(kLibraryId, "library id of the class record")) return fail();

  // Member values
  if (!ArrayReference(in, kStarsId, "Stars")) return fail();
  auto highScore = in.Int32("highScore");
  if (!highScore) return fail();
  if (!ArrayReference(in, kLevelsId, "Levels")) return fail();
  auto firstTime = in.Bool("IsGameStartedFirstTime");
  if (!firstTime) return fail();

  // The two arrays, in member order
  auto starCount = ArrayHeader(in, kStarsId, "Stars", Int32, 4);
  if (!starCount) return fail();
  std::vector<int> stars;
  StarsAt(bytes.data() + in.Offset(), *starCount, stars);  // room checked above
  in.Skip(4 * *starCount);

  auto levelCount = ArrayHeader(in, kLevelsId, "Levels", Boolean, 1);
  if (!levelCount) return fail();
  const char* flags = bytes.data() + in.Offset();
  if (!FlagsValid(flags, *levelCount)) {
    while (static_cast<std::uint8_t>(*flags) <= 1) ++flags;
    in.Skip(std::size_t(flags - (bytes.data() + in.Offset())));
    in.Bool("unlock flag");  // says what is wrong, and where
    return fail();
  }
  std::vector<bool> levels;
  UnlockFlagsAt(flags, *levelCount, levels);
  in.Skip(*levelCount);

  if (!in.ExpectByte(MessageEnd, "message end record")) return fail();
  if (in.Left() != 0) {
    in.Fail(in.Offset(), "expected the end of the file after the message end record, found " +
                             std::to_string(in.Left()) + " more byte" + (in.Left() == 1 ? "" : "s"));
    return fail();
  }

  out = LevelData(std::move(stars), *highScore, std::move(levels), *firstTime);
  if (libraryName) *libraryName = *library;
  return true;
}

bool ReadLevelData(std::string_view bytes, LevelData& out, ReadError* error, std::string_view* libraryName) {
  return ReadAsWritten(bytes, out, libraryName) || ReadLevelDataFieldByField(bytes, out, error, libraryName);
}

}  // namespace nrbf
