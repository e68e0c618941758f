#pragma once
// The playback clock: a periodic timer whose period is the song's step length;
// each event runs one tick of the one song.
#include <atomic>
#include <cstdint>

// The running timer; 0 = none. Written by whichever thread starts or stops the clock.
extern std::atomic<uint32_t> timer_id;
// The last period asked of the timer, in ms (13 until the first start).
extern std::atomic<uint32_t> timer_resolution;

// Raises the timer resolution before a start; 1 accepted.
int BeginClockResolution();
// Starts the periodic timer with `period_ms` (the song's step_ms); always 1.
int StartClock(uint32_t period_ms);
// Runs one tick of the one song, under the engine lock. Timer thread.
void ClockCallback(void* user);
// Kills the timer (and any successor a last tick started) and ends the
// resolution period begun, with the value begun; 1 when both succeeded.
// Must not be called with the engine lock held, except from inside a tick.
int StopClock();
