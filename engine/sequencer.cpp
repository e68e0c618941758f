// The sequencer: Seek and the per-step Tick.
#include "engine/sequencer.h"

#include <algorithm>

#include "engine/engine_hooks.h"
#include "shell/repeat_one.h"

int32_t play_position = 0;
int32_t loop_count = 0;
int32_t master_volume = 127;
NoteEvent* track_cursor[kTrackCount] = {};
int32_t steps_left[kMelodyTrackCount] = {};
int32_t track_volume[kTrackCount] = {};

Song song;

void ResetEngineState() {
  play_position = 0;
  loop_count = 0;
  master_volume = 127;
  std::fill(std::begin(track_cursor), std::end(track_cursor), nullptr);
  std::fill(std::begin(steps_left), std::end(steps_left), 0);
  std::fill(std::begin(track_volume), std::end(track_volume), 0);
}

void Song::Seek(int32_t target) {
  for (int t = 0; t < kTrackCount; ++t) {
    NoteEvent* e = tracks[t].first_note;
    while (e && e->position < target) e = e->next;
    track_cursor[t] = e;
  }
  play_position = target;
}

namespace {

// Volume handed to a voice: the track's level scaled by the fade.
int ScaledVolume(int track) { return track_volume[track] * master_volume / 127; }

void TickMelodyTrack(Song& s, int8_t i) {
  const SongTrack& track = s.tracks[i];
  auto play = track.pizzicato ? engine_hooks.PlayPizzicatoNote : engine_hooks.PlayMelodyNote;
  NoteEvent* e = track_cursor[i];
  if (e && e->position == play_position) {
    if (s.silenced[i] == 0 && e->key != kNone) {
      play(e->key, -1, i, track.fine_tune);
      steps_left[i] = e->duration;
    }
    if (e->pan_index != kNone) engine_hooks.SetMelodyPan(e->pan_index, i);
    if (e->volume_level != kNone) track_volume[i] = e->volume_level;
    track_cursor[i] = e->next;
  }
  // Asked on every tick the count is 0; releasing a silent voice does nothing.
  if (steps_left[i] == 0) play(0, 2, i, track.fine_tune);
  if (steps_left[i] > 0) --steps_left[i];
  if (track_cursor[i]) engine_hooks.SetMelodyVolume(ScaledVolume(i), i);
}

void TickDrumTrack(Song& s, int i) {
  const int8_t d = int8_t(i - kMelodyTrackCount);
  NoteEvent* e = track_cursor[i];
  if (e && e->position == play_position) {
    if (e->key != kNone && s.silenced[i] == 0) engine_hooks.PlayDrum(e->key, 1, d);
    if (e->pan_index != kNone) engine_hooks.SetDrumPan(e->pan_index, d);
    if (e->volume_level != kNone) track_volume[i] = e->volume_level;
    track_cursor[i] = e->next;
  }
  if (track_cursor[i]) engine_hooks.SetDrumVolume(ScaledVolume(i), d);
}

}  // namespace

void Song::Tick() {
  // 1. The fade, from the first step of the second pass; silence asks for the next song,
  //    which loads into this very record: the rest of the tick plays its step 0.
  if (repeat_one.load(std::memory_order_relaxed) == 0 && loop_count > 0) {
    master_volume -= 2;
    if (master_volume < 0) {
      master_volume = 0;
      engine_hooks.PlayNextSong();
    }
  }
  // 2. The strip moves on every tick.
  engine_hooks.StepScanStrip();
  // 3, 4. One event per track at most, only on its exact step.
  for (int8_t i = 0; i < kMelodyTrackCount; ++i) TickMelodyTrack(*this, i);
  for (int i = kMelodyTrackCount; i < kTrackCount; ++i) TickDrumTrack(*this, i);
  // 5. Next step; the step that would reach loop_end wraps instead.
  //    Widened so a position at the top of the range wraps instead of overflowing.
  const int64_t next = int64_t(play_position) + 1;
  if (next >= loop_end) {
    loop_count += 1;
    Seek(loop_begin);
  } else {
    play_position = int32_t(next);
  }
}
