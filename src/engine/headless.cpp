// The headless back end: no window, no sound device; a fixed frame time, or seeded uneven frames
// around it (a busy machine's frame pacing), so runs at any frame rate are repeatable.
#include "px/engine/backend.h"

#include <algorithm>

#include "px/engine/engine.h"

namespace px::engine {
namespace {
class HeadlessBackend final : public Backend {
 public:
  HeadlessBackend(Engine& e, const HeadlessOptions& o)
      : engine_(e), dt_(o.frameSeconds), jitter_(o.jitter), state_(o.jitterSeed ? o.jitterSeed : 0x9e3779b97f4a7c15ull) {}
  bool PumpEvents() override { return !engine_.QuitRequested(); }
  float FrameDelta() override {
    if (!jitter_) return dt_;
    // Frames spread evenly between half and one and a half of the base time, and about one in
    // forty a hitch of three frames, as a loaded desktop delivers them.
    const double u = Next();
    if (Next() < 0.025) return float(dt_ * 3.0);
    return float(dt_ * (0.5 + u));
  }
  void EndFrame() override {}
  void Close() override {}

 private:
  // splitmix64: its own sequence, so jitter never shifts the game's random numbers.
  double Next() {
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    z ^= z >> 31;
    return double(z >> 11) * (1.0 / 9007199254740992.0);
  }

  Engine& engine_;
  double dt_;
  bool jitter_;
  std::uint64_t state_;
};
}  // namespace

std::unique_ptr<Backend> CreateHeadlessBackend(Engine& engine, const HeadlessOptions& options) {
  return std::make_unique<HeadlessBackend>(engine, options);
}
std::unique_ptr<Backend> CreateHeadlessBackend(Engine& engine, float frameSeconds) {
  HeadlessOptions o;
  o.frameSeconds = frameSeconds;
  return CreateHeadlessBackend(engine, o);
}
}  // namespace px::engine
