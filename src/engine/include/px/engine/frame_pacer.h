// Holds a frame loop to a target rate by sleeping until each frame's deadline, so a paced window
// costs the processor nothing while it waits.
#pragma once

#include <chrono>
#include <thread>

namespace px::engine {

class FramePacer {
 public:
  using Clock = std::chrono::steady_clock;

  // Returns once `periodSeconds` have passed since the previous frame's deadline. Deadlines follow
  // each other exactly, so the sleep's late wake-ups do not add up; a frame that overran starts
  // the count again from now rather than rushing the frames after it.
  void Wait(double periodSeconds) {
    const Clock::time_point now = Clock::now();
    if (last_ == Clock::time_point{}) last_ = now;
    const Clock::time_point deadline = last_ + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(periodSeconds));
    if (deadline > now) {
      std::this_thread::sleep_until(deadline);
      last_ = deadline;
    } else {
      last_ = now;
    }
  }

 private:
  Clock::time_point last_{};
};

}  // namespace px::engine
