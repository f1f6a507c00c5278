// Saves of the player's data (preferences, level progress) that did not reach the disk, and saved
// files that could not be read and were kept aside, for the notice that tells the player. Main
// thread.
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

// A saved file could not be read (or was about to be replaced) and a copy was kept; `message`
// tells the player in plain words what happened and where the copy is.
void FileKeptAside(std::string_view message);
// The messages given since the last call, each once.
std::vector<std::string> TakeKeptAside();

}  // namespace px::SaveStatus
