#include "engine/clock.h"

#include "engine/engine.h"
#include "engine/sequencer.h"
#include "platform/timer.h"

std::atomic<uint32_t> timer_id{0};
std::atomic<uint32_t> timer_resolution{13};

namespace {

// The value the open resolution period was begun with; 0 = none open.
// Ending exactly what was begun keeps the platform's begin/end pairs matched.
std::atomic<uint32_t> begun_resolution{0};

}  // namespace

int BeginClockResolution() {
  TimerCaps caps;
  if (!GetTimerCaps(&caps)) return 0;
  if (timer_resolution.load() < caps.period_min) timer_resolution = caps.period_min;
  if (begun_resolution.load() != 0) return 1;   // one period at a time
  const uint32_t value = timer_resolution.load();
  if (!BeginTimerPeriod(value)) return 0;
  begun_resolution = value;
  return 1;
}

int StartClock(uint32_t period_ms) {
  timer_resolution = period_ms;
  timer_id = StartPeriodicTimer(period_ms, 10, &ClockCallback, nullptr);
  return 1;
}

void ClockCallback(void*) {
  std::lock_guard lock(EngineLock());
  if (!engine_device.load()) return;
  song.Tick();
}

int StopClock() {
  // A tick that ran while we waited may have started the next song's clock:
  // kill until the id no longer changes under us.
  int killed = 1;
  for (uint32_t id = timer_id.load(); id != 0; ) {
    killed = KillPeriodicTimer(id);
    const uint32_t now = timer_id.load();
    if (now == id) break;
    id = now;
  }
  if (!killed) return 0;
  const uint32_t begun = begun_resolution.exchange(0);
  if (begun == 0) return 1;
  return EndTimerPeriod(begun);
}
