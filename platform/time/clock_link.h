#pragma once
// Between the timer and the mixer (not for the core): the output sample a
// tick is due at, the live output's sample clock, and the virtual timers the
// renderer fires.
#include <chrono>
#include <cstdint>

namespace clock_link {

// The output frame the tick running on this thread is due at; 0 outside ticks.
uint64_t& TickStampOnThisThread();

// The live output's clock: after each pass the renderer notes the frame it
// started at and when. Any thread.
void NoteLiveRender(uint64_t first_frame, std::chrono::steady_clock::time_point when);
// True while a live output renders; *rate, *frame and *when describe its latest pass.
[[nodiscard]] bool LiveClock(uint32_t* rate, uint64_t* frame, std::chrono::steady_clock::time_point* when);
// When the live output plays output frame `frame`, on the steady clock (in
// the past for a frame already played); false when no live output keeps time,
// the frame is unknown (0), or it lies more than the lead and 250 ms ahead: a
// tick leads its sound by the lead and less than a step, so more means the
// clock restarted since.
// The views show a frame's pixels then. Any thread.
[[nodiscard]] bool LiveFrameTime(uint64_t frame, std::chrono::steady_clock::time_point* at);
// True on the rendering thread while a virtual tick runs on it.
bool& FiringVirtualTickOnThisThread();

// The output's clock as the output publishes it: its rate and the frame it
// renders next (at start-up, at each change of output or format and after
// each pass), or, inside a virtual tick on this thread, the frame being
// rendered. A virtual timer counts its ticks from there. Any thread.
void NoteOutputClock(uint32_t rate, uint64_t frame);
void OutputClock(uint32_t* rate, uint64_t* frame);
// Marks the live clock running at `rate` from output frame `frame` on (rate 0 = no live output). Any thread.
void SetLiveClockRate(uint32_t rate, uint64_t frame);
// Frames per pull of a live output at `rate`: at most the live block length
// (24 ms unless the output's backend asks for another), a power of two (each
// wake-up of the audio thread costs more than the mix in it).
uint32_t LiveBlockFrames(uint32_t rate);
// The live block length unless a backend asks for another, in ms.
constexpr uint32_t kDefaultLiveBlockMs = 24;
// Sets the live block length in ms (1 to 200). Any thread, before the output starts.
void SetLiveBlockMs(uint32_t ms);
// Frames between a tick's wake-up and the frame its operations apply at, for `rate`.
uint32_t LiveLeadFrames(uint32_t rate);

// Timers that follow the live clock: the output stays awake while one runs.
// A timer counts itself in as it starts (which also calls the wake listener,
// so a resting output opens before the first tick) and out as it is killed.
// Any thread.
void NoteLiveTimer(int delta);
uint32_t LiveTimers();
// Called when a live timer starts or a sound is played (null: none). Any
// thread; the listener only signals.
void SetLiveWakeListener(void (*listener)());
// Calls the wake listener: a sound is wanted now. Any thread.
void WakeLiveOutput();

// Fires the virtual timers due at or before output frame `frame`, on the
// rendering thread; returns the next due frame, or UINT64_MAX.
uint64_t FireVirtualTimers(uint64_t frame);

}  // namespace clock_link
