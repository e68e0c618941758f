// The single-instance guard in the web build: a page is one program, with no
// file system to hold a lock in, so the guard is always this page's own.
#include "platform/system/instance.h"

int AcquireSingleInstance(const char*) { return 1; }
void ReleaseSingleInstance(const char*) {}
void DescribeSingleInstance(const char*, const char*) {}
std::string SingleInstanceHolder(const char*) { return ""; }
