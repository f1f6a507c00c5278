// The screen stays awake while a level is played: the engine holds off the desktop's screen saver.
#include "px/application.h"
#include "px/decor/decor.h"

namespace {
int g_alive = 0;
}

int NeverSleep::Alive() { return g_alive; }

void NeverSleep::Awake() {
  ++g_alive;
  px::Screen::SetSleepTimeout(px::Screen::NeverSleep);
  px::DontDestroyOnLoad(&gameObject());
}

void NeverSleep::OnDestroy() {
  if (--g_alive == 0) px::Screen::SetSleepTimeout(px::Screen::SystemSetting);
}
