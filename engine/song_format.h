#pragma once
// The song format: a 114-byte head (magic, SongHeader, sixteen TrackInfo)
// and one note block per non-empty track, columns per track: positions
// (4 bytes each), keys, durations, volume levels, pan indices. Little-endian.
//
// The one module that reads and writes song images, for the engine, the song
// language and the tests. ReadSongImage is the one reader: it checks the
// whole image before anyone changes a Song, so a bad image never leaves a
// song half loaded. SongData is the same song as plain data for tools;
// EncodeSong and DecodeSong convert exactly, so bytes read and written back
// are the same bytes.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/system/byte_order.h"

constexpr int kTrackCount = 16;
constexpr int kMelodyTrackCount = 8;
constexpr int kDrumTrackCount = 8;
constexpr size_t kMagicBytes = 6;
constexpr size_t kHeadBlockBytes = 108;   // SongHeader + 16 TrackInfo
constexpr size_t kSongHeadBytes = 114;    // magic + head block
constexpr size_t kTrackInfoBytes = 6;
constexpr size_t kBytesPerEvent = 8;
constexpr uint8_t kNone = 255;            // no key, no volume change, no pan change
constexpr uint8_t kDrumNameCount = 12;
// Events a track's pool holds in the player: the most a track of a song may claim.
constexpr uint16_t kNoteCapacity = 4096;

inline constexpr char kMagicV1[kMagicBytes + 1] = "Zvo-01";
inline constexpr char kMagicV2[kMagicBytes + 1] = "Zvo-02";

// Offsets 6 to 17 of the image.
struct SongHeader {
  uint16_t step_ms;     // step length in ms: the clock period
  uint8_t meter_a;
  uint8_t meter_b;      // a bar is meter_a × meter_b steps
  int32_t loop_begin;   // step where every later pass begins
  int32_t loop_end;     // reaching it jumps back to loop_begin
};

// 6 bytes per track at offset 18 + 6 × track.
struct TrackInfo {
  uint16_t fine_tune;   // 1000 = no detune
  uint8_t instrument;   // melody: waveform 0..99; drums: DrumNameTable index 0..11
  uint8_t pizzicato;    // version 2 only; version 1 images are read as 0
  uint16_t note_count;  // 0 = empty track, no note block
};

enum class SongFormatErrorKind {
  none,
  too_short,            // fewer bytes than the head or the note blocks need
  bad_magic,            // neither "Zvo-01" nor "Zvo-02"
  too_many_notes,       // a track's note_count is above the receiving pool's capacity
  drum_name_out_of_range,  // a drum track's instrument names no DrumNameTable entry
};

// What is wrong with an image, where, and a one-line explanation.
struct SongFormatError {
  SongFormatErrorKind kind = SongFormatErrorKind::none;
  size_t offset = 0;
  const char* message = "";
  explicit operator bool() const { return kind != SongFormatErrorKind::none; }
};

// A checked image: the head read out, and where each track's columns start.
struct SongImage {
  int version = 0;                       // 1 or 2
  SongHeader header{};
  TrackInfo tracks[kTrackCount]{};
  std::span<const uint8_t> bytes;
  size_t block_offset[kTrackCount]{};    // offset of the track's positions column
};

// 1 when the first six bytes are "Zvo-01", 2 for "Zvo-02", 0 otherwise.
int SongMagicVersion(std::span<const uint8_t> bytes);

// Drum sample resource names, indexed by a drum track's instrument.
extern const char* const DrumNameTable[kDrumNameCount];
// The DrumNameTable index of `name`, in any case; -1 when it names no drum.
int DrumNameIndex(std::string_view name);

// Reads and checks `bytes` for a Song whose pools hold `note_capacity` events.
// Bytes after the last note block are ignored. `check_drum_names` false lets
// a drum track name an instrument past the table (tools that only show it).
[[nodiscard]] SongFormatError ReadSongImage(std::span<const uint8_t> bytes, uint16_t note_capacity,
                                            SongImage& image, bool check_drum_names = true);

// Column readers for a checked image; `i` counts events within the track.
int32_t ImagePosition(const SongImage& image, int track, size_t i);
uint8_t ImageKey(const SongImage& image, int track, size_t i);
uint8_t ImageDuration(const SongImage& image, int track, size_t i);
uint8_t ImageVolumeLevel(const SongImage& image, int track, size_t i);
uint8_t ImagePanIndex(const SongImage& image, int track, size_t i);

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
  uint8_t instrument = 0;     // melody: waveform; drums: DrumNameTable index
  uint8_t pizzicato = 0;      // stored as written, even in version 1 images
  std::vector<SongEventData> events;
  bool operator==(const SongTrackData&) const = default;
};

// A song as plain data, close to the format: head fields, sixteen tracks with
// their events in list order, and any bytes that follow the last note block.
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

// The song image of `song`: head, note blocks, then the trailer.
std::vector<uint8_t> EncodeSong(const SongData& song);
// Reads any image whose magic, head and note blocks are complete and whose
// tracks hold at most kNoteCapacity events (any drum instrument). On failure
// returns false and sets `error` to a one-line reason with the byte offset.
[[nodiscard]] bool DecodeSong(std::span<const uint8_t> bytes, SongData& song, std::string& error);
