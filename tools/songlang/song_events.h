#pragma once
// Internal to the song language: turns a track's event tokens into events.
#include <vector>

#include "tools/songlang/song_lexer.h"

// What the track line said that the events need.
struct TrackContext {
  int track = 0;           // 0..15; 0..7 melody
  int hit_key = -1;        // the key 'h' plays; -1 = none set
  int bar_steps = 16;      // meter_a × meter_b; 0 = no bars
};

// Plays `tokens` into `track.events`; `end_step` receives the step after the
// last event or rest. Returns false with `error` set at the offending token.
bool BuildTrackEvents(const std::vector<EventToken>& tokens, const TrackContext& context,
                      SongTrackData& track, int64_t& end_step, SongTextError& error);
