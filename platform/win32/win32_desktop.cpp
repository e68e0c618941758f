#include "platform/desktop.h"
int OpenDesktop(int*, char**) { return 0; }
int RunDesktop(PlatformWindow*) { return 1; }
void CloseDesktop() {}
