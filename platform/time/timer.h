#pragma once
// Periodic timer: a callback on a thread of its own, once per period, until
// killed. Offers: device capabilities, resolution periods (begin and end must
// pair with the same value), start and kill. Limits: at most a few timers at
// once; periods of 1 to 1,000,000 ms.
//
// Guarantees: no callback after KillPeriodicTimer returns 1, except that a
// kill from inside the timer's own callback returns at once (it does not wait
// for that callback to end) and no later callback of that timer starts.
// Ticks follow absolute deadlines (start + k × period), so they do not drift.
//
// Thread contract: any thread, the timer's own callback included.
#include <cstdint>

struct TimerCaps {
  uint32_t period_min;  // ms
  uint32_t period_max;  // ms
};

// 1 and *caps filled; 0 on failure.
[[nodiscard]] int GetTimerCaps(TimerCaps* caps);
// Raises the timer resolution to `ms`; 1 accepted. Every begin needs an end with the same value.
[[nodiscard]] int BeginTimerPeriod(uint32_t ms);
// Ends a period begun with the same value; 1 accepted, 0 when none such is open.
[[nodiscard]] int EndTimerPeriod(uint32_t ms);

// The callback is given its own timer's id, so a callback can kill the timer it runs on.
using TimerCallback = void (*)(uint32_t timer_id, void* user);
// The first callback comes `delay_ms` after the start, then every `delay_ms`.
// Returns the timer's id, never 0; 0 when refused.
[[nodiscard]] uint32_t StartPeriodicTimer(uint32_t delay_ms, uint32_t resolution_ms, TimerCallback callback,
                                          void* user);
// 1 when the timer existed and is now dead; 0 otherwise.
[[nodiscard]] int KillPeriodicTimer(uint32_t timer_id);
