// The headless back end: a fixed frame time, no window, no sound device.
#include "px/engine/backend.h"
#include "px/engine/engine.h"

namespace px::engine {
namespace {
class HeadlessBackend final : public Backend {
 public:
  HeadlessBackend(Engine& e, float dt) : engine_(e), dt_(dt) {}
  bool PumpEvents() override { return !engine_.QuitRequested(); }
  float FrameDelta() override { return dt_; }
  void EndFrame() override {}
  void Close() override {}

 private:
  Engine& engine_;
  float dt_;
};
}  // namespace

std::unique_ptr<Backend> CreateHeadlessBackend(Engine& engine, float frameSeconds) {
  return std::make_unique<HeadlessBackend>(engine, frameSeconds);
}
}  // namespace px::engine
