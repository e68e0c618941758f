#include "engine/clock.h"

#include <mutex>

#include "platform/time/timer.h"

std::atomic<uint32_t> timer_resolution{13};
void (*clock_start_seam)() = nullptr;

namespace {

// The live generation and its timer; generation 0 = no clock. Guarded by
// clock_lock, held for a few instructions and never across a platform call.
struct LiveClock {
  uint64_t generation = 0;
  uint32_t timer = 0;        // 0 while its start has not published it
  uint32_t started_by = 0;   // the timer whose event started it (the next song); 0 = none
};
std::mutex clock_lock;
LiveClock live;
uint64_t last_generation = 0;   // guarded by clock_lock

std::atomic<ClockTick> clock_tick{nullptr};

// The value the open resolution period was begun with; 0 = none open.
// Ending exactly what was begun keeps the platform's begin/end pairs matched.
std::atomic<uint32_t> begun_resolution{0};

// The timer whose event runs on this thread; 0 outside clock events.
thread_local uint32_t running_timer = 0;

// Kills a timer that is no longer live. Inside another timer's event (a tick
// that stops or starts a clock holds the tick's lock, which that timer's
// event may be waiting for) waiting could deadlock: such a timer is left to
// kill itself at its next event. 1 unless the kill failed.
int EndTimer(uint32_t id) {
  if (id == 0) return 1;
  if (running_timer != 0 && running_timer != id) return 1;
  return KillPeriodicTimer(id);
}

}  // namespace

void SetClockTick(ClockTick tick) { clock_tick = tick; }

bool ClockRunning() {
  std::lock_guard lock(clock_lock);
  return live.generation != 0;
}

bool ClockGenerationIsLive(uint64_t generation) {
  std::lock_guard lock(clock_lock);
  return generation != 0 && generation == live.generation;
}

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
  uint64_t generation;
  uint32_t replaced;
  {
    std::lock_guard lock(clock_lock);
    generation = ++last_generation;
    replaced = live.timer;
    live = {generation, 0, running_timer};
  }
  EndTimer(replaced);
  const uint32_t id = StartPeriodicTimer(period_ms, 10, &ClockCallback, reinterpret_cast<void*>(generation));
  if (clock_start_seam) clock_start_seam();
  bool published = false;
  {
    std::lock_guard lock(clock_lock);
    if (live.generation == generation) {
      if (id != 0) {
        live.timer = id;
        published = true;
      } else {
        live = {};   // the timer refused the period: no clock is live, none will tick
      }
    }
  }
  // Stopped or superseded while it started: it never becomes live.
  if (!published) EndTimer(id);
  return id != 0 ? 1 : 0;
}

void ClockCallback(uint32_t id, void* user) {
  const uint64_t generation = reinterpret_cast<uintptr_t>(user);
  if (!ClockGenerationIsLive(generation)) {
    // Retired: ends itself, from inside its own event. A timer already gone needs no kill.
    (void)KillPeriodicTimer(id);
    return;
  }
  const uint32_t outer = running_timer;
  running_timer = id;
  if (ClockTick tick = clock_tick.load()) tick(generation);
  running_timer = outer;
}

namespace {

// Retires the live generation when `started_by` is 0 or started it; its timer, or 0.
uint32_t RetireLive(uint32_t started_by) {
  std::lock_guard lock(clock_lock);
  if (started_by != 0 && live.started_by != started_by) return 0;
  const uint32_t id = live.timer;
  live = {};
  return id;
}

}  // namespace

int StopClock() {
  int killed = 1;
  // The kill waits for an event in flight, whose tick may hand over to the
  // next song and start its clock meanwhile: that clock goes too.
  for (uint32_t id = RetireLive(0); id != 0; id = RetireLive(id)) killed = EndTimer(id);
  if (!killed) return 0;
  const uint32_t begun = begun_resolution.exchange(0);
  if (begun == 0) return 1;
  return EndTimerPeriod(begun);
}
