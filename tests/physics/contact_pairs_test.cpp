// Enter / stay / exit bookkeeping, and the silent end of a pair whose collider went away.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "contact_pairs.h"

namespace px::engine::physics {
namespace {

// Runs one tracker frame per Step call and returns its events as text in callback order, so the
// tests check order as well as content. The tracker persists between calls, which is what turns a
// repeated pair into a stay.
struct Steps {
  PairTracker tracker;
  // Serials that End is told still exist; erasing one stands for its collider going away.
  std::set<std::uint64_t> alive{1, 2, 3, 4, 5, 6};
  std::vector<std::string> Step(std::initializer_list<std::pair<int, int>> pairs) {
    tracker.Begin();
    for (auto [a, b] : pairs) tracker.Add(std::uint64_t(a), 0, std::uint64_t(b), 0);
    std::vector<std::string> out;
    tracker.End([&](std::uint64_t s, std::uint32_t) { return alive.count(s) > 0; },
                [&](PairEvent e, const PairEntry& p) {
                  out.push_back(std::string(e == PairEvent::Enter ? "enter " : e == PairEvent::Stay ? "stay " : "exit ") +
                                std::to_string(p.serialA) + "-" + std::to_string(p.serialB));
                });
    return out;
  }
};

using Events = std::vector<std::string>;

TEST(PairTracker, EnterStayExitInPairOrder) {
  Steps r;
  // 2-1 and 1-2 are one pair, reported once with the lower serial first.
  EXPECT_EQ(r.Step({{2, 1}, {1, 2}, {3, 4}}), (Events{"enter 1-2", "enter 3-4"}));
  EXPECT_EQ(r.Step({{1, 2}, {4, 3}, {1, 5}}), (Events{"stay 1-2", "enter 1-5", "stay 3-4"}));
  // Exits are sorted in among the stays, not gathered at the end.
  EXPECT_EQ(r.Step({{1, 5}}), (Events{"exit 1-2", "stay 1-5", "exit 3-4"}));
  EXPECT_EQ(r.Step({}), (Events{"exit 1-5"}));
  EXPECT_EQ(r.Step({}), Events{});
}

TEST(PairTracker, GoneColliderEndsItsPairsSilently) {
  Steps r;
  r.Step({{1, 2}, {2, 3}, {4, 5}});
  r.alive.erase(2);  // switched off: re-registration would bring a new serial
  r.alive.erase(5);
  // 1-2 and 2-3 lost serial 2, and 4-5 lost 5, so none of the three reports an exit.
  EXPECT_EQ(r.Step({{1, 6}}), (Events{"enter 1-6"}));
  EXPECT_EQ(r.Step({{1, 6}}), (Events{"stay 1-6"}));
}

}  // namespace
}  // namespace px::engine::physics
