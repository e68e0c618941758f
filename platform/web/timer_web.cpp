// The timer thread's system calls in the web build, which has no threads:
// its timers run on the virtual clock, fired by the audio the page pulls.
#include "platform/time/timer_internal.h"

namespace timers {

void RaiseThreadPriority() {}

bool BeginFineResolution() { return false; }
void EndFineResolution() {}

}  // namespace timers
