// The single-instance guard as a named mutex of the session, created
// atomically: the creating call itself says whether the name was taken, so
// two copies started together cannot both pass. The system drops it when the
// process ends.
#include <windows.h>

#include <mutex>
#include <set>
#include <string>

#include "platform/system/instance.h"

namespace {

std::mutex held_lock;
std::set<std::string> held;   // guards this process holds, by name

}  // namespace

int AcquireSingleInstance(const char* name) {
  std::lock_guard lock(held_lock);
  if (held.count(name)) return 1;
  const std::wstring wide(name, name + std::char_traits<char>::length(name));   // guard names are ASCII
  // Never closed: the name stays taken as long as the process.
  HANDLE mutex = CreateMutexW(nullptr, FALSE, wide.c_str());
  if (mutex == nullptr) return 1;
  if (GetLastError() == ERROR_ALREADY_EXISTS) {
    CloseHandle(mutex);
    return 0;
  }
  held.insert(name);
  return 1;
}

// A named mutex carries no text: later copies learn nothing more of the holder.
void DescribeSingleInstance(const char*, const char*) {}

std::string SingleInstanceHolder(const char*) { return ""; }
