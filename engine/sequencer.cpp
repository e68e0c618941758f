// The sequencer: Seek and the per-step Tick.
#include "engine/sequencer.h"

#include <algorithm>

#include "engine/engine_hooks.h"
#include "sound/drum_voice.h"
#include "sound/melody_voice.h"

SequencerState sequencer;
Song song;

namespace {

// Guarded by the engine lock, as the tick that calls them.
EngineProgram joined_program;
void (*tick_observer)() = nullptr;

}  // namespace

void JoinProgramLocked(const EngineProgram& program) { joined_program = program; }

void ObserveTicksLocked(void (*observer)()) { tick_observer = observer; }

void ResetEngineState() {
  SequencerState& s = sequencer;
  s.play_position = 0;
  s.loop_count = 0;
  s.master_volume = 127;
  std::fill(std::begin(s.track_cursor), std::end(s.track_cursor), nullptr);
  std::fill(std::begin(s.steps_left), std::end(s.steps_left), 0);
  std::fill(std::begin(s.track_volume), std::end(s.track_volume), 0);
}

void Song::Seek(int32_t target) {
  for (int t = 0; t < kTrackCount; ++t) {
    NoteEvent* e = tracks[t].first_note;
    while (e && e->position < target) e = e->next;
    sequencer.track_cursor[t] = e;
  }
  sequencer.play_position = target;
}

namespace {

// Volume handed to a voice: the track's level scaled by the fade.
int ScaledVolume(int track) { return sequencer.track_volume[track] * sequencer.master_volume / 127; }

void TickMelodyTrack(Song& s, int8_t i) {
  const SongTrack& track = s.tracks[i];
  auto play = track.pizzicato ? engine_hooks.PlayPizzicatoNote : engine_hooks.PlayMelodyNote;
  NoteEvent* e = sequencer.track_cursor[i];
  if (e && e->position == sequencer.play_position) {
    if (s.silenced[i] == 0 && e->key != kNone) {
      play(e->key, kNoteStart, i, track.fine_tune);
      sequencer.steps_left[i] = e->duration;
    }
    if (e->pan_index != kNone) engine_hooks.SetMelodyPan(e->pan_index, i);
    if (e->volume_level != kNone) sequencer.track_volume[i] = e->volume_level;
    sequencer.track_cursor[i] = e->next;
  }
  // Asked on every tick the count is 0; releasing a silent voice does nothing.
  if (sequencer.steps_left[i] == 0) play(0, kNoteRelease, i, track.fine_tune);
  if (sequencer.steps_left[i] > 0) --sequencer.steps_left[i];
  if (sequencer.track_cursor[i]) engine_hooks.SetMelodyVolume(ScaledVolume(i), i);
}

void TickDrumTrack(Song& s, int i) {
  const int8_t d = int8_t(i - kMelodyTrackCount);
  NoteEvent* e = sequencer.track_cursor[i];
  if (e && e->position == sequencer.play_position) {
    if (e->key != kNone && s.silenced[i] == 0) engine_hooks.PlayDrum(e->key, kDrumTrigger, d);
    if (e->pan_index != kNone) engine_hooks.SetDrumPan(e->pan_index, d);
    if (e->volume_level != kNone) sequencer.track_volume[i] = e->volume_level;
    sequencer.track_cursor[i] = e->next;
  }
  if (sequencer.track_cursor[i]) engine_hooks.SetDrumVolume(ScaledVolume(i), d);
}

}  // namespace

void Song::Tick() {
  // 1. The fade, from the first step of the second pass; silence asks for the next song,
  //    which loads into this very record: the rest of the tick plays its step 0.
  if (sequencer.repeat_one.load(std::memory_order_relaxed) == 0 && sequencer.loop_count > 0) {
    sequencer.master_volume -= kFadeVolumeStep;
    if (sequencer.master_volume < 0) {
      sequencer.master_volume = 0;
      if (joined_program.PlayNextSong) joined_program.PlayNextSong();
    }
  }
  // 2. The strip moves on every tick.
  if (joined_program.StepScanStrip) joined_program.StepScanStrip();
  if (tick_observer) tick_observer();
  // 3, 4. One event per track at most, only on its exact step.
  for (int8_t i = 0; i < kMelodyTrackCount; ++i) TickMelodyTrack(*this, i);
  for (int i = kMelodyTrackCount; i < kTrackCount; ++i) TickDrumTrack(*this, i);
  // 5. Next step; the step that would reach loop_end wraps instead.
  //    Widened so a position at the top of the range wraps instead of overflowing.
  const int64_t next = int64_t(sequencer.play_position) + 1;
  if (next >= loop_end) {
    sequencer.loop_count += 1;
    Seek(loop_begin);
  } else {
    sequencer.play_position = int32_t(next);
  }
}
