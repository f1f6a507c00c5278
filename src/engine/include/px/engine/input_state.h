// The input layer's state: per-source values for axes, buttons and keys, latched once a frame.
#pragma once

#include <array>
#include <string>
#include <unordered_map>
#include <vector>

#include "px/binding.h"
#include "px/input.h"

namespace px::engine {

class InputState {
 public:
  static constexpr int kSources = static_cast<int>(InputSource::Count);

  struct Axis {
    std::array<float, kSources> source{};
    float raw = 0.f;
    float smoothed = 0.f;
    float sensitivity = 3.f;
    float gravity = 3.f;
    bool snap = true;
  };
  struct Button {
    std::array<bool, kSources> source{};
    bool held = false;
    bool previous = false;
    // Presses since the last latch (the sources going from none to some), which the held state
    // alone does not show when one came and went between two frames, or two came in one.
    int presses = 0;
    int owed = 0;             // presses still to show, a frame down and a frame up each
    bool fed = false;         // some source holds it, as last fed
    bool fedAtLatch = false;  // ... as it was at the last latch
  };
  // Replaying a run recorded before each press counted: two presses between frames showed as
  // one then, and its player played to that.
  bool mergePresses = false;
  static constexpr int kMaxOwedPresses = 4;  // a burst past this between frames shows as this many
  // After a source changes `b`: counts a press.
  static void NoteChange(Button& b, bool nowHeld) {
    if (nowHeld && !b.fed) ++b.presses;
    b.fed = nowHeld;
  }
  // The presses since the last latch that the sources' state shows by itself.
  static int PlainPresses(const Button& b, bool nowHeld) { return nowHeld && !b.fedAtLatch ? 1 : 0; }
  static bool AnySource(const Button& b);

  // Sees (recording) or replaces (replaying) what the sources fed, just before each latch.
  class Tap {
   public:
    virtual ~Tap() = default;
    virtual void BeforeLatch(InputState& input) = 0;
  };
  Tap* tap = nullptr;

  // Step 1 of the frame.
  void Latch(float unscaledDt);

  // Every way in that may change an axis, a button or a key notes that it may have: a latch with
  // nothing changed since a latch that left them all at rest has nothing to do for them.
  template <class F>
  void ForEachAxis(F&& fn) {
    touched_ = true;
    for (auto& [name, a] : axes_) fn(name, a);
  }
  template <class F>
  void ForEachButton(F&& fn) {
    touched_ = true;
    for (auto& [name, b] : buttons_) fn(name, b);
  }

  Axis& AxisNamed(std::string_view name);
  Button& ButtonNamed(std::string_view name);
  const Axis* FindAxis(std::string_view name) const;
  const Button* FindButton(std::string_view name) const;
  Button& KeyState(Key k) {
    touched_ = true;
    return keys_[static_cast<std::size_t>(k)];
  }
  const Button& KeyState(Key k) const { return keys_[static_cast<std::size_t>(k)]; }
  void ClearSource(InputSource s);

  std::array<Button, 3> mouse{};
  std::array<bool, 3> mouseFeed{};
  void SetMouseFeed(int button, bool held);
  Vector2 mousePosition{0.f};
  Vector2 mouseFeedPosition{0.f};
  Vector2 mouseDelta{0.f};
  Vector2 scrollFeed{0.f};
  Vector2 scroll{0.f};
  std::vector<Touch> touches;
  Vector3 acceleration{0.f, -1.f, 0.f};
  bool pointerTakenByUI = false;
  InputSource deviceInUse = InputSource::Touch;  // a phone game: the on-screen controls until another is used

 private:
  std::unordered_map<std::string, Axis, StringHash, std::equal_to<>> axes_;
  std::unordered_map<std::string, Button, StringHash, std::equal_to<>> buttons_;
  std::array<Button, static_cast<std::size_t>(Key::Count)> keys_{};
  using SourceCounts = std::array<int, kSources>;
  SourceCounts sourceWasActive_{};
  // How many axes, buttons and keys each source presses or pushes now, found in one walk.
  SourceCounts TableSources() const;
  bool touched_ = true;   // an axis, button or key may have changed since the last latch
  bool atRest_ = false;   // the last latch left every one as a latch with nothing new would
  SourceCounts tableSources_{};  // TableSources() as of the last latch

 public:
  // A source pressed something since the last latch, if only for an instant (a tap of a key
  // between two frames): the device is in use even though nothing is held now.
  std::array<bool, kSources> pressedSinceLatch{};
};

}  // namespace px::engine
