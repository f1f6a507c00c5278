// Any bytes at all go into the progress-file reader. It must never crash or read out of
// bounds, and whatever it accepts must be exactly what the writer makes of the record it read:
// the reader takes nothing that the game would not have written. Its shortcut for the record as
// the game writes it must give the field-by-field reader's answer: the same record, library
// name and refusal, and a refused file must leave the caller's record as it was.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "px/state/nrbf.h"

namespace {

[[noreturn]] void Fault(const char* what, const nrbf::ReadError& error) {
  std::fprintf(stderr, "%s (%s)\n", what, error.Message().c_str());
  std::abort();
}

// A record read before, whose room the reader may reuse.
LevelData Kept() {
  return LevelData({3, 3, 1, 0, 0, 0, 0, 0, 0}, 5, {true, true, false, true, true, true, true, true, true}, true);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  LevelData record = Kept();
  nrbf::ReadError error;
  std::string_view library;
  const bool ok = nrbf::ReadLevelData(bytes, record, &error, &library);

  LevelData checked = Kept();
  nrbf::ReadError checkedError;
  std::string_view checkedLibrary;
  const bool checkedOk = nrbf::ReadLevelDataFieldByField(bytes, checked, &checkedError, &checkedLibrary);
  if (ok != checkedOk || !(record == checked) || library.data() != checkedLibrary.data() ||
      library.size() != checkedLibrary.size() || error.offset != checkedError.offset || error.what != checkedError.what)
    Fault("the reader and the field-by-field reader disagree", ok ? checkedError : error);

  if (!ok) {
    if (error.what.empty() || error.offset > size) Fault("refusal without a reason or past the end", error);
    if (!(record == Kept())) Fault("a refused file changed the record", error);
    return 0;
  }
  if (nrbf::WriteLevelData(record, library) != bytes) Fault("accepted a file the writer would not make", error);
  return 0;
}
