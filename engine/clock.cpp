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

// Each start is a new generation, handed to its timer as the callback's user
// value. A song chosen on the window thread at the moment a fade hands over on
// the timer thread can start two clocks; the older one then finds itself
// stale at its next event and kills itself instead of ticking twice as fast.
std::atomic<uintptr_t> clock_generation{0};
constexpr size_t kGenerationSlots = 16;
std::atomic<uint32_t> generation_timer[kGenerationSlots];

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
  const uintptr_t generation = clock_generation.fetch_add(1) + 1;
  const uint32_t id = StartPeriodicTimer(period_ms, 10, &ClockCallback, reinterpret_cast<void*>(generation));
  generation_timer[generation % kGenerationSlots] = id;
  timer_id = id;
  return 1;
}

void ClockCallback(void* user) {
  const uintptr_t generation = reinterpret_cast<uintptr_t>(user);
  std::lock_guard lock(EngineLock());
  if (generation != clock_generation.load()) {
    if (uint32_t stale = generation_timer[generation % kGenerationSlots].load()) KillPeriodicTimer(stale);
    return;
  }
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
