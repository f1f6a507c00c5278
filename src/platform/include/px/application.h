// The program around the game: data directory, web links, quitting, pause and screen sleep.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace px {

class Application {
 public:
  static const std::string& PersistentDataPath();
  // This run's number, never given to two runs of one process (each test starts a run): what a
  // run remembers outside its objects is keyed on it.
  static std::uint64_t Run();
  // Opens an http or https address with the desktop's opener; anything else is refused and
  // logged. Returns whether the link was handed over.
  static bool OpenURL(std::string_view url);
  // Ends the frame loop cleanly after this frame; the preference store is saved first.
  static void Quit();
  static bool QuitRequested();
  static bool IsPaused();
  static bool IsHeadless();
  static void SetTargetFrameRate(int fps);
  static int TargetFrameRate();
};

class Screen {
 public:
  static constexpr int NeverSleep = -1;
  static constexpr int SystemSetting = -2;
  static void SetSleepTimeout(int timeout);
  static int SleepTimeout();
  static int Width();
  static int Height();
};

// Hands work from another thread to the main thread; it runs at the start of the next frame.
// The only cross-thread hand-over in the game.
class MainThread {
 public:
  template <class F>
  static void Post(F&& f);
};

}  // namespace px

#include <functional>
namespace px::detail {
void PostToMainThread(std::function<void()> fn);
}
template <class F>
void px::MainThread::Post(F&& f) {
  detail::PostToMainThread(std::function<void()>(std::forward<F>(f)));
}
