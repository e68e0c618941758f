#pragma once
// A MIDI track or score part named as a song's track line names its options
// ("track 2 wave 21 pizzicato tune 1003", "track 9 drum hiclose key 30"):
// `zvo export --midi` names its tracks so, and an import keeps them. A name
// is read so only when it says `wave` or `drum` and holds nothing else, so an
// ordinary name such as "Track 1" or "Piano" is only a name.
#include <string>
#include <string_view>

#include "tools/import/general_midi.h"

struct TrackNameOptions {
  bool present = false;
  int track = -1;      // 0..15, -1 when not named
  int wave = -1;       // 0..99
  int drum = -1;       // DrumNameTable index
  int key = -1;        // a drum track's rate key, 0..254
  int tune = -1;       // 0..65535
  int pizzicato = -1;  // 0..255
};

TrackNameOptions ReadTrackName(std::string_view name);
// The name `zvo export --midi` gives a song track.
std::string TrackNameFor(int track, int instrument, int pizzicato, int tune, int key);
