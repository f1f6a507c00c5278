// Which pairs of colliders began, lasted or ended touching between two fixed steps.
// Pure bookkeeping over registration serials; no Bullet, no scene objects.
//
// A collider gets a new serial every time it is registered (enabled), so a pair whose collider was
// switched off, destroyed, or switched off and on again in between does not match any more: its
// end is silent (no exit), and a renewed overlap is a fresh enter.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace px::engine::physics {

struct PairEntry {
  std::uint64_t serialA = 0;  // serialA < serialB
  std::uint64_t serialB = 0;
  std::uint32_t slotA = 0;  // where the system keeps each collider, to find it again
  std::uint32_t slotB = 0;

  friend bool operator<(const PairEntry& x, const PairEntry& y) {
    return x.serialA != y.serialA ? x.serialA < y.serialA : x.serialB < y.serialB;
  }
  bool SameAs(const PairEntry& o) const { return serialA == o.serialA && serialB == o.serialB; }
};

enum class PairEvent : std::uint8_t { Enter, Stay, Exit };

class PairTracker {
 public:
  // Collecting this step's pairs; duplicates are fine.
  void Begin() { current_.clear(); }
  void Add(std::uint64_t serial0, std::uint32_t slot0, std::uint64_t serial1, std::uint32_t slot1) {
    if (serial0 == serial1) return;
    if (serial0 < serial1)
      current_.push_back({serial0, serial1, slot0, slot1});
    else
      current_.push_back({serial1, serial0, slot1, slot0});
  }

  // Compares with the previous step and calls emit(PairEvent, const PairEntry&) in pair order.
  // `alive(serial, slot)` tells whether a collider is still registered under that serial; a
  // vanished pair whose colliders are both alive exits, any other one ends silently.
  template <class Alive, class Emit>
  void End(Alive&& alive, Emit&& emit) {
    std::sort(current_.begin(), current_.end());
    current_.erase(std::unique(current_.begin(), current_.end(),
                               [](const PairEntry& a, const PairEntry& b) { return a.SameAs(b); }),
                   current_.end());
    std::size_t i = 0, j = 0;
    while (i < previous_.size() || j < current_.size()) {
      if (j == current_.size() || (i < previous_.size() && previous_[i] < current_[j])) {
        const PairEntry& p = previous_[i++];
        if (alive(p.serialA, p.slotA) && alive(p.serialB, p.slotB)) emit(PairEvent::Exit, p);
      } else if (i == previous_.size() || current_[j] < previous_[i]) {
        emit(PairEvent::Enter, current_[j++]);
      } else {
        ++i;
        emit(PairEvent::Stay, current_[j++]);
      }
    }
    previous_.swap(current_);
  }

  const std::vector<PairEntry>& Touching() const { return previous_; }
  void Clear() {
    previous_.clear();
    current_.clear();
  }

 private:
  std::vector<PairEntry> previous_, current_;  // both keep their capacity: no steady allocation
};

}  // namespace px::engine::physics
