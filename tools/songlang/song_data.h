#pragma once
// A song as plain data, close to the song format: head fields, sixteen tracks
// with their events in list order, and any bytes that follow the last note
// block. Encoding and decoding are exact, so a song read from bytes and
// written back gives the same bytes.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/song_format.h"

// Most events a track may hold: the player's pool size.
constexpr size_t kMaxTrackEvents = 4096;

// One note event as stored; 255 in key, volume_level or pan_index means none.
struct SongEventData {
  int32_t position = 0;       // step of the event
  uint8_t key = kNone;        // melody 0..95, drums the rate key, 255 = no note
  uint8_t duration = 0;       // steps until release
  uint8_t volume_level = kNone;
  uint8_t pan_index = kNone;
  bool operator==(const SongEventData&) const = default;
};

struct SongTrackData {
  uint16_t fine_tune = 1000;  // 1000 = no detune
  uint8_t instrument = 0;     // melody: waveform; drums: drum name index
  uint8_t pizzicato = 0;      // stored as written, even in version 1 images
  std::vector<SongEventData> events;
  bool operator==(const SongTrackData&) const = default;
};

struct SongData {
  int version = 2;            // 1: "Zvo-01", 2: "Zvo-02"
  uint16_t step_ms = 128;
  uint8_t meter_a = 4;
  uint8_t meter_b = 4;
  int32_t loop_begin = 0;
  int32_t loop_end = 0;
  SongTrackData tracks[kTrackCount];
  std::vector<uint8_t> trailer;   // bytes after the last note block, kept verbatim
  bool operator==(const SongData&) const = default;
};

// Drum name (lower case, e.g. "bass01") of a drum instrument 0..11, or null.
const char* DrumInstrumentName(int instrument);
// The drum instrument of a name, any case; -1 when unknown.
int DrumInstrumentByName(std::string_view name);

// The song image of `song`: head, note blocks, then the trailer.
std::vector<uint8_t> EncodeSong(const SongData& song);

// Reads any image whose magic, head and note blocks are complete and whose
// tracks hold at most kMaxTrackEvents events. On failure returns false and
// sets `error` to a one-line reason with the byte offset.
bool DecodeSong(std::span<const uint8_t> bytes, SongData& song, std::string& error);
