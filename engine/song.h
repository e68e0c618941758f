#pragma once
// The one song in memory: settings, per-track settings and, per track, a fixed
// pool of NoteEvent slots whose first n form the loaded song's event list.
// Pools are allocated once and reused by every load; a load never allocates
// events. A load that fails leaves the previous song exactly as it was.
//
// Thread contract: loads, ResetToDefaults and FreePools run on the window
// thread or, during auto-advance, on the timer thread inside a tick; the
// engine serialises them with the tick (see engine/engine.h).
#include <cstdint>
#include <memory>
#include <span>

#include "engine/song_format.h"
#include "platform/system/file_read.h"

struct NoteEvent {
  NoteEvent* next;
  int32_t position;      // step of the event
  uint8_t duration;      // steps until release (melody)
  uint8_t key;           // 255 = no note
  uint8_t volume_level;  // 0..254; 255 = no change
  uint8_t pan_index;     // 0..12; 255 = no change
};

struct SongTrack {
  uint16_t fine_tune = 0;   // detune for every melody note start and release; 1000 = none
  uint8_t instrument = 0;   // waveform 0..99 (melody) or DrumNameTable index 0..11 (drums)
  uint8_t pizzicato = 0;    // melody track plays short non-looping notes
  std::unique_ptr<NoteEvent[]> note_pool;
  NoteEvent* first_note = nullptr;   // none for an empty track
};

// Why a load was refused, for callers that say so (the program's loader
// shows its message box whatever the reason).
struct SongLoadFailure {
  enum class Kind {
    none,
    no_pools,           // the song has no pools (allocation failed, freed, or the engine is not started)
    no_such_resource,   // no "ZVO" resource of that name
    cannot_read,        // the file could not be read: file_error, and the system's file_errno where there is one
    not_a_song,         // the bytes are no usable song: format says what is wrong and at which byte
  };
  Kind kind = Kind::none;
  FileReadError file_error = FileReadError::none;
  int file_errno = 0;
  SongFormatError format;
};

class Song {
 public:
  Song() = default;
  Song(const Song&) = delete;
  Song& operator=(const Song&) = delete;

  // Default settings, pools allocated, voices on waveform 0 and "Bass01".
  void ResetToDefaults();
  // Allocates `capacity` events per track and readies the voices; 0 when an
  // allocation fails (the song then refuses loads until pools exist).
  [[nodiscard]] int AllocatePools(uint16_t capacity);
  // Each loader returns 1 loaded, or 0 with the previous song kept and, when
  // `why` is given, the reason in it.
  // Loads the "ZVO" resource `name`; 0 (silently) when missing or not a usable song.
  [[nodiscard]] int LoadFromResource(const char* name, SongLoadFailure* why = nullptr);
  // Loads a song file; 0 with a message box when it cannot be read or used.
  [[nodiscard]] int LoadFromFile(const char* path, SongLoadFailure* why = nullptr);
  // Loads a checked-or-not image; 0 when it is not a usable song. Shared by both loaders.
  [[nodiscard]] int LoadFromImage(std::span<const uint8_t> bytes, SongLoadFailure* why = nullptr);
  // Releases every pool; the song refuses loads afterwards.
  void FreePools();
  // True while all sixteen pools exist.
  bool HasPools() const;

  // Puts every track cursor on its first event at or after `target` and the play position there.
  void Seek(int32_t target);
  // One step of the sequencer (engine/sequencer.cpp).
  void Tick();

  uint16_t step_ms = 0;
  uint8_t meter_a = 0;
  uint8_t meter_b = 0;
  uint16_t note_capacity = 0;
  int32_t loop_begin = 0;
  int32_t loop_end = 0;
  SongTrack tracks[kTrackCount];
  uint8_t silenced[kTrackCount] = {};   // a set flag suppresses note starts on the track

 private:
  void ApplyImage(const SongImage& image);
  void PrepareSongVoices();
};

// Test seam: how AllocatePools obtains a pool (null = out of memory).
using NotePoolAllocator = NoteEvent* (*)(uint16_t capacity);
void SetNotePoolAllocator(NotePoolAllocator allocator);   // null restores the default
