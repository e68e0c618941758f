#pragma once
// The pieces ScoreToSong builds tracks from: notes timed on the grid, a
// track's events built in order, the drum tracks, the loop, and the count
// of everything given up on the way.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/import/score.h"
#include "tools/import/score_grid.h"

// What an import gave up or changed, counted for the report.
struct ImportLosses {
  size_t starts_rounded = 0;        // notes that started between steps
  size_t short_notes_dropped = 0;   // shorter than a step, beside a longer note at that step
  size_t short_notes_lengthened = 0;
  size_t chord_notes_dropped = 0;   // no free track left for another voice
  size_t notes_cut_short = 0;       // a later note of the part took its track
  size_t moved_by_octaves = 0;      // outside c0 to b7
  size_t held_too_long = 0;         // more than 255 steps
  size_t parts_dropped = 0;         // more melody parts than tracks
  size_t notes_of_dropped_parts = 0;
  size_t drum_hits_doubled = 0;     // two hits on one drum at one step
  size_t drum_hits_dropped = 0;     // drums beyond eight drum tracks
  size_t past_track_capacity = 0;   // more than a track holds
  size_t past_loop_end = 0;         // after the loop's end, never heard
};

// A note on the grid: step, length in steps (1..255), MIDI key, volume level
// and pan index. Key -1: a change of volume or pan at a step without a note.
struct TimedNote {
  int64_t step = 0;
  int length = 1;
  int key = 60;
  uint8_t level = 200;
  uint8_t pan = 6;
};

// The part's notes on the grid, in order of step and, in a chord, highest
// first; with its controller changes at steps where it starts no note.
std::vector<TimedNote> TimeNotes(const ScorePart& part, const SongGrid& grid, ImportLosses& losses);

// One track's events, built in order of step; volume and pan are written only where they change.
class TrackBuilder {
 public:
  // Nothing sounds at `step` on this track any more (the last note has ended).
  bool FreeAt(int64_t step) const { return last_step_ < step && last_end_ <= step; }
  // A note may start at `step`, cutting one that still sounds.
  bool OpenAt(int64_t step) const { return last_step_ < step; }
  void AddNote(int64_t step, int key, int length, uint8_t level, uint8_t pan, ImportLosses& losses);
  // A control event: it starts nothing, but sets what changed and lets the
  // fade reach the track until then. `level` -1 leaves the volume alone.
  void AddControl(int64_t step, int level, uint8_t pan, ImportLosses& losses);
  std::vector<SongEventData> Take() { return std::move(events_); }

 private:
  std::vector<SongEventData> events_;
  int64_t last_step_ = -1;
  int64_t last_end_ = -1;
  int level_ = -1;
  int pan_ = -1;
};

// Fills drum tracks 8..15 from the score's drum parts.
void PlaceDrumParts(const Score& score, const SongGrid& grid, SongData& song, ImportLosses& losses,
                    std::vector<std::string>& names);
// The loop from the score's markers, or the whole song in whole bars; drops
// what lies past a marked loop end and gives drum hits their lengths. False
// when no track has an event.
bool SetLoop(const Score& score, const SongGrid& grid, SongData& song, ImportLosses& losses);
// "track 0: wave 30, 120 notes, from 'Flute'".
std::string DescribeTrack(const SongData& song, int track, const std::string& name);
// One line for each kind of loss that happened.
void ReportLosses(const ImportLosses& losses, ImportReport& report);
