// The desktop of a build without Qt: there is none to open.
#include <cstdio>

#include "platform/window/desktop.h"

int OpenDesktop(int*, char**) {
  std::fputs("plinkat: built without Qt 6, so there is no window to show (install qt6-base-dev and rebuild)\n",
             stderr);
  return 0;
}

int RunDesktop(PlatformWindow*) { return 1; }

void CloseDesktop() {}
