// Level 3's idle frame without the benchmark library's timing loop: `idle_frames N` builds the
// level, lets it settle for 120 frames and then steps N idle frames, so an instruction counter
// (valgrind --tool=callgrind --toggle-collect='*IdleFrames*') sees exactly N frames.
#include <cstdio>
#include <cstdlib>

#include "level_engine.h"

namespace {

// Kept out of line so a profiler can collect this function alone.
[[gnu::noinline]] void IdleFrames(px::engine::Engine& e, int frames) {
  for (int i = 0; i < frames; ++i) e.Frame(1.f / 60.f);
}

}  // namespace

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::atoi(argv[1]) : 1000;
  const auto e = LevelEngine(3);
  for (int i = 0; i < 120; ++i) e->Frame(1.f / 60.f);
  IdleFrames(*e, frames);
  std::printf("%d idle frames\n", frames);
  return 0;
}
