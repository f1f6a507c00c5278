// The calls into the page's script (index.html keeps `Module.page`); each checks that the page
// has the function, so the game runs on a bare page too.
#include "web_page.h"

#include <emscripten/emscripten.h>

namespace px::engine::web {
namespace {

EM_JS(int, JsOpenLink, (const char* url), {
  const w = window.open(UTF8ToString(url), '_blank', 'noopener');
  return w === null ? 0 : 1;
});

EM_JS(void, JsCall, (const char* name, int arg), {
  const page = Module['page'];
  const f = page && page[UTF8ToString(name)];
  if (f) f(arg);
});

EM_JS(int, JsStorageRefused, (), {
  const page = Module['page'];
  return page && page.storageRefused ? 1 : 0;
});

}  // namespace

bool OpenLink(const std::string& url) {
  // A pop-up blocker may refuse a tab opened from a game frame rather than from the tap itself.
  return JsOpenLink(url.c_str()) != 0;
}
void ToggleFullscreen() { JsCall("toggleFullscreen", 0); }
void KeepSavedData() { JsCall("keepSavedData", 0); }
bool StorageRefused() { return JsStorageRefused() != 0; }
void FirstFrameDrawn() { JsCall("firstFrame", 0); }
void GameEnded(int status) { JsCall("ended", status); }

}  // namespace px::engine::web
