// Saves of the player's data (preferences, level progress) that did not reach the disk, for the
// notice that tells the player. Main thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace px::SaveStatus {

// A save failed; `cause` is the system's reason in a few words ("No space left on device").
void Failed(std::string_view cause);
// The causes reported since the last call that were never reported before in this run: each
// cause is told to the player once, however often the saves retry.
std::vector<std::string> TakeNew();

}  // namespace px::SaveStatus
