// The timer thread's system calls on POSIX systems.
#include <pthread.h>
#include <sched.h>

#include "platform/time/timer_internal.h"

namespace timers {

void RaiseThreadPriority() {
  sched_param param{};
  param.sched_priority = sched_get_priority_min(SCHED_FIFO) + 1;
  pthread_setschedparam(pthread_self(), SCHED_FIFO, &param);
}

// Sleeps here already wake to the microsecond.
bool BeginFineResolution() { return false; }
void EndFineResolution() {}

}  // namespace timers
