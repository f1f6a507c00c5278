// Any bytes at all go into the progress-file reader. It must never crash or read out of
// bounds, and whatever it accepts must be exactly what the writer makes of the record it read:
// the reader takes nothing that the game would not have written.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "px/state/nrbf.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  LevelData record;
  nrbf::ReadError error;
  std::string_view library;
  if (!nrbf::ReadLevelData(bytes, record, &error, &library)) {
    if (error.what.empty() || error.offset > size) {
      std::fprintf(stderr, "refusal without a reason or past the end: %s\n", error.Message().c_str());
      std::abort();
    }
    return 0;
  }
  if (nrbf::WriteLevelData(record, library) != bytes) {
    std::fprintf(stderr, "accepted a file the writer would not make\n");
    std::abort();
  }
  return 0;
}
