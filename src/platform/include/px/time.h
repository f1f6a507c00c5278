// The frame's clock, sampled once per frame; every component reads the same values.
#pragma once

namespace px {

class Time {
 public:
  static float DeltaTime();          // scaled; during a fixed step, the fixed step
  static float UnscaledDeltaTime();  // real frame time, capped at 1/3 s
  static float SmoothDeltaTime();
  static float FixedDeltaTime();     // 0.02 s
  static float TimeScale();
  static void SetTimeScale(float scale);  // negative values are taken as 0
  static double TimeSinceStart();         // scaled time since the game started
  static double UnscaledTime();
  static double RealtimeSinceStartup();
  static long FrameCount();
  static bool InFixedStep();
};

}  // namespace px
