// The progress file's format: one LevelData record in the .NET remoting binary format, byte for
// byte as a standard serializer of that format writes it, so files stay portable between
// versions of the game. The reader only ever makes a LevelData: it bounds every length by the
// bytes left and refuses anything it does not expect, saying what and where.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "px/state/level_data.h"

namespace nrbf {

// Names our module in the file's library record.
inline constexpr std::string_view kLibraryName =
    "PaddockExpress, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

std::string WriteLevelData(const LevelData& data, std::string_view libraryName = kLibraryName);
// Appends to `out` (keeps its capacity; for the hot path of repeated saves).
void WriteLevelData(const LevelData& data, std::string& out, std::string_view libraryName = kLibraryName);

struct ReadError {
  std::size_t offset = 0;  // where the reader was when it gave up
  std::string what;        // "expected ..., found ..." or "... truncated"
  // "offset 17: expected ..."
  std::string Message() const;
};

// True and `out` filled when `bytes` is exactly one complete LevelData record as the writer
// makes it, with any library name (returned in `libraryName`, a view into `bytes`); false and
// `error` set otherwise (`out` untouched). Reading into a record read before reuses the room
// of its arrays.
bool ReadLevelData(std::string_view bytes, LevelData& out, ReadError* error = nullptr,
                   std::string_view* libraryName = nullptr);

// The same reader without its shortcut for the record byte for byte as the writer makes it:
// every field read and checked in turn. ReadLevelData gives the same answer for every input;
// this one stays callable so that tests, the fuzzer and the benchmark can hold the two side by side.
bool ReadLevelDataFieldByField(std::string_view bytes, LevelData& out, ReadError* error = nullptr,
                               std::string_view* libraryName = nullptr);

}  // namespace nrbf
