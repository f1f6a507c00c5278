// What reporting an event costs the frame: the main thread only formats and buffers; the disk
// is written by the client's own thread.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "px/engine/engine.h"
#include "px/engine/log_sink.h"
#include "px/kits/local_analytics.h"

namespace {

std::string BenchFile() {
  return (std::filesystem::temp_directory_path() / "paddock-bench-analytics.jsonl").string();
}

void BM_LogEvent(benchmark::State& state) {
  px::engine::SetLogToStderr(false);
  px::engine::Engine engine(px::engine::EngineConfig{});
  const std::string file = BenchFile();
  std::filesystem::remove(file);
  {
    px::kits::LocalAnalytics::Options options;
    options.eventsPath = file;
    px::kits::LocalAnalytics client(options);
    client.SetAnalyticsCollectionEnabled(state.range(0) != 0);
    const px::AnalyticsParameter params[] = {{"button", "shop"}};
    for (auto _ : state) client.LogEvent("level_complete_LevelNo4", params);
  }
  std::filesystem::remove(file);
}
BENCHMARK(BM_LogEvent)->Arg(1)->Arg(0)->ArgName("collecting");

}  // namespace

BENCHMARK_MAIN();
