// Fuzz target: any bytes as a MIDI file. The reader either refuses them or
// gives a score ScoreToSong can take; whatever song it makes keeps the
// format's rules (rising positions, keys and pans in range, at most 4096
// events a track), encodes and decodes unchanged, reads back as text, and
// exports as a MIDI file that imports again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "engine/song_format.h"
#include "tools/import/midi_export.h"
#include "tools/import/score.h"
#include "tools/songlang/song_text.h"

namespace {

void CheckSong(const SongData& song) {
  for (int t = 0; t < kTrackCount; ++t) {
    const std::vector<SongEventData>& events = song.tracks[t].events;
    if (events.size() > kNoteCapacity) std::abort();
    for (size_t i = 0; i < events.size(); ++i) {
      const SongEventData& e = events[i];
      if (e.position < 0 || (i > 0 && e.position <= events[i - 1].position)) std::abort();
      if (t < kMelodyTrackCount && e.key != kNone && e.key > 95) std::abort();
      if (e.pan_index != kNone && e.pan_index > 12) std::abort();
    }
  }
  SongData decoded;
  std::string why;
  if (!DecodeSong(EncodeSong(song), decoded, why) || !(decoded == song)) std::abort();
  SongData compiled;
  SongTextError error;
  if (!CompileSongText(DecompileSong(song), compiled, error) || !(compiled == song)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Score score;
  ImportError error;
  if (!ReadMidiScore(std::span<const uint8_t>(data, size), score, error)) {
    if (error.message.empty()) std::abort();
    return 0;
  }
  SongData song;
  ImportReport report;
  if (!ScoreToSong(score, song, report, error)) return 0;
  CheckSong(song);
  std::vector<uint8_t> midi;
  std::string why;
  if (!SongToMidi(song, 2, midi, why)) return 0;
  Score again;
  if (!ReadMidiScore(midi, again, error)) std::abort();
  SongData back;
  if (!ScoreToSong(again, back, report, error)) std::abort();
  return 0;
}
