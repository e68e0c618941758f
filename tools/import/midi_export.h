#pragma once
// A song written out as a Standard MIDI File for other music programs.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/song_format.h"

// Type 1, four ticks a quarter note and a tick a step, so the tempo is the
// step (a quarter note is four steps). A conductor track holds the tempo,
// the meter and "loopStart"/"loopEnd" markers; then one track per song track
// that has events, named as its track line ("track 0 wave 21"), melody track
// n on channel n + 1, drums on channel 10. Volume goes out as controller 7
// (drums: as velocity, since they share a channel), pan as controller 10.
// The first pass is written, then `passes` - 1 passes of the loop. False
// with `error` set for a song whose step no MIDI tempo can say.
[[nodiscard]] bool SongToMidi(const SongData& song, int passes, std::vector<uint8_t>& midi, std::string& error);
