#pragma once
// Engine state shared by Seek, Tick and the engine operations: one instance
// each, program-wide. Guarded by the engine lock (engine/engine.h) once a
// clock runs; tests drive Tick by hand on one thread.
#include <cstdint>

#include "engine/song.h"

extern int32_t play_position;                  // the step the next tick processes
extern int32_t loop_count;                     // wraps from loop_end since the last EnginePlay
extern int32_t master_volume;                  // 0..127; scales every track volume; the fade lowers it
extern NoteEvent* track_cursor[kTrackCount];   // per track, the next event not yet reached
extern int32_t steps_left[kMelodyTrackCount];  // per melody track, steps until release
extern int32_t track_volume[kTrackCount];      // per track, the last volume_level seen

// The one song.
extern Song song;

// Puts the engine state back to its program-start values (tests and tools).
void ResetEngineState();
