// Saving and loading a 100-level progress file: the record's bytes alone (what every recorded
// completion costs in CPU), and the atomic write with its flush to disk, measured apart.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "px/files.h"
#include "px/state/nrbf.h"

namespace {

LevelData Progress(int levels) {
  std::vector<int> stars(static_cast<std::size_t>(levels), 0);
  std::vector<bool> unlocked(static_cast<std::size_t>(levels), false);
  for (int i = 0; i < levels / 2; ++i) {
    stars[std::size_t(i)] = 3;
    unlocked[std::size_t(i)] = true;
  }
  return LevelData(stars, 0, unlocked, false);
}

void BM_EncodeProgress(benchmark::State& state) {
  const LevelData data = Progress(static_cast<int>(state.range(0)));
  std::string out;
  for (auto _ : state) {
    out.clear();
    nrbf::WriteLevelData(data, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(out.size()));
}
BENCHMARK(BM_EncodeProgress)->Arg(100);

void BM_DecodeProgress(benchmark::State& state) {
  const std::string bytes = nrbf::WriteLevelData(Progress(static_cast<int>(state.range(0))));
  for (auto _ : state) {
    LevelData data;
    bool ok = nrbf::ReadLevelData(bytes, data);
    benchmark::DoNotOptimize(ok);
    benchmark::DoNotOptimize(data);
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes.size()));
}
BENCHMARK(BM_DecodeProgress)->Arg(100);

// Reading again into the record already read (as the manager's `data` is on every load after
// the first): the reader reuses its room, so nothing is allocated.
void BM_DecodeProgressIntoKeptRecord(benchmark::State& state) {
  const std::string bytes = nrbf::WriteLevelData(Progress(static_cast<int>(state.range(0))));
  LevelData data;
  for (auto _ : state) {
    bool ok = nrbf::ReadLevelData(bytes, data);
    benchmark::DoNotOptimize(ok);
    benchmark::DoNotOptimize(data);
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes.size()));
}
BENCHMARK(BM_DecodeProgressIntoKeptRecord)->Arg(100);

// The reader that checks field by field, as every file not laid out byte for byte as the game
// writes it is read (a library name of 128 bytes or more, or a damaged file up to its fault).
void BM_DecodeProgressFieldByField(benchmark::State& state) {
  const std::string bytes = nrbf::WriteLevelData(Progress(static_cast<int>(state.range(0))));
  for (auto _ : state) {
    LevelData data;
    bool ok = nrbf::ReadLevelDataFieldByField(bytes, data);
    benchmark::DoNotOptimize(ok);
    benchmark::DoNotOptimize(data);
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes.size()));
}
BENCHMARK(BM_DecodeProgressFieldByField)->Arg(100);

// What Save adds to the encoding: the temporary file, its flush to disk, the rename and the
// directory flush.
void BM_WriteProgressFile(benchmark::State& state) {
  std::string dir = (std::filesystem::temp_directory_path() / "paddock-bench-XXXXXX").string();
  if (!::mkdtemp(dir.data())) {
    state.SkipWithError("no temporary directory");
    return;
  }
  const std::string path = px::files::Join(dir, "dayMode.dat");
  const std::string bytes = nrbf::WriteLevelData(Progress(static_cast<int>(state.range(0))));
  for (auto _ : state) {
    std::string error;
    if (!px::files::WriteAtomic(path, bytes, &error)) state.SkipWithError(error.c_str());
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_WriteProgressFile)->Arg(100)->UseRealTime();

// What Load adds to the decoding: reading the file back.
void BM_ReadProgressFile(benchmark::State& state) {
  std::string dir = (std::filesystem::temp_directory_path() / "paddock-bench-XXXXXX").string();
  if (!::mkdtemp(dir.data())) {
    state.SkipWithError("no temporary directory");
    return;
  }
  const std::string path = px::files::Join(dir, "dayMode.dat");
  px::files::WriteAtomic(path, nrbf::WriteLevelData(Progress(static_cast<int>(state.range(0)))));
  for (auto _ : state) {
    auto bytes = px::files::Read(path);
    LevelData data;
    benchmark::DoNotOptimize(bytes && nrbf::ReadLevelData(*bytes, data));
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ReadProgressFile)->Arg(100);

}  // namespace

BENCHMARK_MAIN();
