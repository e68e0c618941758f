#pragma once
// The playback clock: one periodic platform timer at a time, its period the
// song's step length. Each start opens a new generation and each stop
// retires the live one. The generation and the id of its timer are one value
// under one lock, so a start that finishes after its successor cannot hide
// the live timer from the next stop; a timer whose generation is no longer
// live ticks no more and kills itself at its next event.
//
// The clock knows nothing of songs: each event of the live generation runs
// the tick its owner installed (the engine's), with that generation, which
// the tick checks again under its own lock before it touches anything.
#include <atomic>
#include <cstdint>

// Runs one step; `generation` is that of the timer whose event it is.
using ClockTick = void (*)(uint64_t generation);
// Installs the tick every clock event runs. Before any clock starts.
void SetClockTick(ClockTick tick);

// The last period asked of the timer, in ms (13 until the first start).
extern std::atomic<uint32_t> timer_resolution;

// Raises the timer resolution before a start; 1 accepted. Any thread.
[[nodiscard]] int BeginClockResolution();
// Starts a periodic timer of `period_ms` (the song's step_ms) as the new live
// generation, retiring any other; 1 started. 0 when the timer refuses the
// period (0 ms): then no clock is live. Any thread.
[[nodiscard]] int StartClock(uint32_t period_ms);
// Retires the live generation, kills its timer and ends the resolution period
// begun, with the value begun; 1 when both succeeded. Once it returns no event
// of a retired generation starts a tick (one in flight may still finish: take
// the tick's lock after it to wait for that). Any thread but one holding the
// tick's lock, except from inside a clock event, where it never waits on
// another timer's event.
[[nodiscard]] int StopClock();
// True while a clock is live (started and not stopped since). Any thread.
bool ClockRunning();
// True while `generation` is the live one. Any thread.
bool ClockGenerationIsLive(uint64_t generation);
// The platform timer's callback: the tick, or the end of a retired timer.
// Timer thread (the rendering thread on the virtual clock).
void ClockCallback(uint32_t id, void* user);

// Test seam: runs inside StartClock after the timer started and before its id is published.
extern void (*clock_start_seam)();
