#pragma once
// The sequencer: where the one song stands and how loud it plays. Song::Seek
// and Song::Tick (engine/sequencer.cpp) read and write it. One instance,
// owned by the engine: once a clock runs it is touched only under the engine
// lock (engine/engine.h), by ticks on the timer thread and by the engine's
// operations; tests that tick by hand on one thread may touch it directly.
#include <atomic>
#include <cstdint>

#include "engine/engine_hooks.h"
#include "engine/song.h"

// The fade lowers master_volume by this much a step; the step it falls below 0 asks for the next song.
constexpr int32_t kFadeVolumeStep = 2;

struct SequencerState {
  int32_t play_position = 0;                  // the step the next tick processes
  int32_t loop_count = 0;                     // wraps from loop_end since the last EnginePlay
  int32_t master_volume = 127;                // 0..127; scales every track volume; the fade lowers it
  NoteEvent* track_cursor[kTrackCount] = {};  // per track, the next event not yet reached
  int32_t steps_left[kMelodyTrackCount] = {}; // per melody track, steps until release
  int32_t track_volume[kTrackCount] = {};     // per track, the last volume_level seen
  // 1 while one song repeats: no fade, no next song. Written by EngineSetRepeatOne
  // from any thread without the engine lock, read once per tick: atomic.
  std::atomic<int32_t> repeat_one{0};
};

// The one sequencer, beside the one song.
extern SequencerState sequencer;
// The one song.
extern Song song;

// The program the tick calls (the strip's step, the next song) and the
// tool's tick observer; engine lock held (JoinEngineToProgram,
// ObserveEngineTicks). ResetEngineState leaves them.
void JoinProgramLocked(const EngineProgram& program);
void ObserveTicksLocked(void (*observer)());

// Puts the sequencer back to its program-start values (tests and tools);
// repeat_one, the user's choice, stays.
void ResetEngineState();
