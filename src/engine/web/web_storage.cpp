// Saved data in the browser: the page mounts the data directory on IndexedDB (IDBFS) and loads
// it before the game starts; each whole save (the same atomic write as on the desktop) is then
// copied to IndexedDB. When the browser keeps nothing, the game plays on and says so once.
#include <emscripten/emscripten.h>

#include "px/engine/file_ops.h"
#include "px/log.h"
#include "px/save_status.h"
#include "web_page.h"

namespace px::engine::web {

void StartKeepingSavedData() {
  files::SetDurableWriteHook([] { KeepSavedData(); });
  if (StorageRefused()) {
    Log::Warn("the browser keeps no data for this page: progress lasts until the page is closed");
    SaveStatus::Failed("this browser keeps nothing for this page (private browsing or no space), so it lasts until the page is closed");
  }
}

}  // namespace px::engine::web

// The page could not copy a save to IndexedDB (its quota, most often): the player hears once.
extern "C" EMSCRIPTEN_KEEPALIVE void paddock_storage_failed(const char* why) { px::SaveStatus::Failed(why); }
