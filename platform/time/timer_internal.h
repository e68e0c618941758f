#pragma once
// A periodic timer as the timer thread and the virtual clock share it (not
// for the core).
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/time/timer.h"

namespace timers {

struct Timer {
  uint32_t id = 0;
  uint32_t period_ms = 0;
  TimerCallback callback = nullptr;
  void* user = nullptr;
  bool virtual_clock = false;  // fired by RenderAudio
  bool test_clock = false;     // waits on the test clock instead of the steady clock
  bool synced = false;         // follows the live output's sample clock
  uint32_t rate = 0;           // output rate the ticks are counted in (virtual, synced)
  uint64_t origin = 0;         // output frame at the start (virtual, synced)
  std::chrono::steady_clock::time_point start;   // when it was started (thread timers)
  std::mutex lock;             // guards the fields below
  std::condition_variable changed;
  bool killed = false;
  bool running = false;        // a callback is running
  uint64_t ticks = 0;          // callbacks made
  std::thread::id thread;      // the thread running the callbacks
};

// Output frame of tick k: origin + floor(k × period × rate / 1000), never rounded per tick.
inline uint64_t TickFrame(const Timer& t, uint64_t k) {
  using Wide = unsigned __int128;  // minutes of ticks at high rates overflow 64 bits
  return t.origin + static_cast<uint64_t>(Wide{k} * t.period_ms * t.rate / 1000);
}

// A clock that tests move by hand. Thread timers started while it is in use
// count their deadlines on it, so a test checks their arithmetic without
// sleeping. Any thread.
void UseTestTimerClock(bool on);
// Moves the test clock on by `by` and wakes every timer waiting on it.
void AdvanceTestTimerClock(std::chrono::microseconds by);
// The test clock's time (it starts at the steady clock's epoch).
std::chrono::steady_clock::time_point TestTimerClockNow();

// The timer thread's system calls (timer_posix.cpp; win32/timer_win32.cpp).
// Ticks are short and bounded; like the audio thread they should not queue
// behind other programs' work: raises the calling thread's priority where the
// system allows it, else leaves it as it is.
void RaiseThreadPriority();
// Asks the system for its finest timer resolution, so a deadline wait wakes
// within a millisecond; true when begun, and then EndFineResolution ends it.
[[nodiscard]] bool BeginFineResolution();
void EndFineResolution();

// Registers a virtual timer; it fires from RenderAudio. Any thread.
void AddVirtualTimer(std::shared_ptr<Timer> timer);
// Unregisters a virtual timer (kill). Any thread.
void RemoveVirtualTimer(const Timer* timer);

}  // namespace timers
