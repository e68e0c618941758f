#include "platform/system/process_memory.h"

#include <cstdlib>  // defines __GLIBC__ where that is the C library

#if defined(__GLIBC__)
#include <malloc.h>
#endif

int KeepFreedMemory() {
#if defined(__GLIBC__)
  // Fixed thresholds: the library would otherwise move them as large blocks
  // come and go, so whether a process faulted its buffers in again at every
  // song depended on the order of its first allocations.
  constexpr int kLargest = 32 << 20;  // the library's own upper bound for mapping blocks on their own
  const int kept = mallopt(M_MMAP_THRESHOLD, kLargest);
  const int not_trimmed = mallopt(M_TRIM_THRESHOLD, 2 * kLargest);
  return kept == 1 && not_trimmed == 1 ? 1 : 0;
#else
  return 0;
#endif
}
