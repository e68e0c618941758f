#pragma once
// A score as the importers read it from a MIDI file or a MusicXML score,
// before it becomes a song: notes at ticks of a quarter note, per part.
// The readers only read; ScoreToSong makes every choice a song needs (the
// step, the tracks, what to drop or round) and says what it chose.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/song_format.h"

// A note as written: start and length in ticks, pitch as a MIDI key
// (60 = middle C, the song language's c3), velocity 1 to 127.
struct ScoreNote {
  int64_t start = 0;
  int64_t length = 0;
  int key = 60;
  int velocity = 100;
};

// A change of a part's volume or pan at a tick, each 0 to 127 as MIDI
// controllers 7 and 10 carry them (MusicXML dynamics arrive as volume).
struct ScoreControl {
  enum class Kind { volume, pan };
  int64_t at = 0;
  Kind kind = Kind::volume;
  int value = 0;
};

// One part of a score, or one channel of a MIDI file.
struct ScorePart {
  std::string name;            // as the source names it, UTF-8; may be empty
  bool drums = false;          // MIDI channel 10, or a MusicXML percussion part: keys are General MIDI drum keys
  int program = -1;            // General MIDI program 0 to 127, -1 when none given
  std::vector<ScoreNote> notes;        // in order of start; chords are notes sharing a start
  std::vector<ScoreControl> controls;  // in order of tick
};

// The tempo from a tick on: microseconds per quarter note.
struct ScoreTempo {
  int64_t at = 0;
  int64_t quarter_us = 500000;
};

// The meter from a tick on: beats of 1/beat_type each (3/4, 6/8).
struct ScoreMeter {
  int64_t at = 0;
  int beats = 4;
  int beat_type = 4;
};

// Loop points, in ticks, when the source marks them (MIDI markers
// "loopStart"/"loopEnd", as `zvo export --midi` writes them).
struct ScoreLoop {
  bool present = false;
  int64_t begin = 0;
  int64_t end = 0;
};

struct Score {
  int ticks_per_quarter = 480;
  int64_t pickup_ticks = 0;        // length of an opening partial bar, 0 when the first bar is whole
  std::vector<ScoreTempo> tempos;  // in order of tick; empty means 120 beats a minute
  std::vector<ScoreMeter> meters;  // in order of tick; empty means 4/4
  std::vector<ScorePart> parts;    // repeats already unrolled
  ScoreLoop loop;
  // True when the parts come in the score's own order, tune first (a
  // MusicXML score); false makes the highest busy part the melody (MIDI).
  bool first_part_is_melody = false;
};

// What a reader or ScoreToSong says went wrong, in one line.
struct ImportError {
  std::string message;
};

// What ScoreToSong chose and what it had to give up, one line each, for the
// command to print ("step 125 ms: a sixteenth note at 120 beats a minute").
struct ImportReport {
  std::vector<std::string> lines;
};

// The largest input any reader takes, so that a huge or hostile file is
// refused before it is read (and a compressed score before it is inflated).
constexpr size_t kLargestScoreInput = 16u << 20;

// Reads a Standard MIDI File (types 0 and 1). False with `error` set when
// the file is not one, is cut short, or asks for absurd values.
[[nodiscard]] bool ReadMidiScore(std::span<const uint8_t> bytes, Score& score, ImportError& error);

// Reads a MusicXML score: `compressed` for a .mxl zip archive, else the
// XML itself (partwise or timewise). False with `error` set likewise.
[[nodiscard]] bool ReadMusicXmlScore(std::span<const uint8_t> bytes, bool compressed, Score& score,
                                     ImportError& error);

// Makes `song` from `score`: the step, meter and loop, melody parts on
// tracks 0 to 7 (the melody on track 0), drum parts on tracks 8 to 15.
// Appends its choices and losses to `report`. False with `error` set when
// nothing playable is left; `song` is then unchanged.
[[nodiscard]] bool ScoreToSong(const Score& score, SongData& song, ImportReport& report, ImportError& error);
