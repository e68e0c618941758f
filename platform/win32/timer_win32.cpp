// The timer thread's system calls on Windows: a time-critical thread and the
// multimedia timer's 1 ms resolution while it runs (the default lets a
// deadline wait oversleep by up to a 15.6 ms system tick).
#include <windows.h>
#include <mmsystem.h>

#include "platform/time/timer_internal.h"

namespace timers {

void RaiseThreadPriority() { SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL); }

namespace {
constexpr UINT kFineMs = 1;
}  // namespace

bool BeginFineResolution() { return timeBeginPeriod(kFineMs) == TIMERR_NOERROR; }
void EndFineResolution() { timeEndPeriod(kFineMs); }

}  // namespace timers
