// The page around the game (index.html): what the back end asks of it and tells it.
#pragma once

#include <string>

namespace px::engine::web {

// Opens an http(s) address in a new tab; false when the browser refused (a pop-up blocker).
bool OpenLink(const std::string& url);
void ToggleFullscreen();
// Copies the saved data (IndexedDB through IDBFS) to the browser's lasting storage, now or as
// soon as the copy under way has finished.
void KeepSavedData();
// Whether the browser refused to keep the game's data (private browsing, no quota): the page
// found that out while loading the saved data.
bool StorageRefused();
// Copies each whole save to lasting storage from now on; tells the player once when the browser
// keeps nothing.
void StartKeepingSavedData();
// For the page's figures and the tests: the first frame is on screen; the game has ended.
void FirstFrameDrawn();
void GameEnded(int status);

}  // namespace px::engine::web
