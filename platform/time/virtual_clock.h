#pragma once
// Virtual clock for offline runs and tests. While it is selected, timers
// started with StartPeriodicTimer get no thread: RenderAudio fires them so
// that tick k comes exactly at sample start + floor(k × period × rate / 1000)
// of the output (the fraction is carried, never rounded per tick), where
// start is the output sample at which the timer was started. Buffer
// operations made inside such a tick take effect at that very sample.
//
// Typical use: UseAudioOutput(pulled or wav_file), UseVirtualClock(true),
// start the engine as usual, then RenderAudio(N) and read the frames.
// The same calls render to the same bytes every time.
//
// Limits: meant for pulled and WAV outputs; the ticks run on the thread that
// calls RenderAudio. Timers keep the kind of clock they were started with.

// Selects (true) or leaves (false) the virtual clock for timers started from now on. Any thread.
void UseVirtualClock(bool on);
// True while the virtual clock is selected. Any thread.
bool VirtualClockInUse();
