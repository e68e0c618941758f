/*
 * Converts between the bytes of a song image and two in-memory forms. ReadSongImage checks the
 * bytes and fills a SongImage, a view that records where each track's block starts and still
 * points into the caller's bytes. The column readers then index that view without checks of their
 * own, so they need an image that was accepted and bytes that are still alive. DecodeSong copies
 * such a view into a self-contained SongData, and EncodeSong writes SongData back in the same
 * layout.
 */
#include "engine/song_format.h"

#include <cstring>

// A drum track stores its position in this table, so reordering entries would change which samples
// existing songs play.
const char* const DrumNameTable[kDrumNameCount] = {
    "Bass01", "Bass02", "Snare01", "Snare02", "Tom01", "HiClose",
    "HiOpen", "Crash",  "Per01",   "Per02",   "Bass03", "Tom02",
};

int DrumNameIndex(std::string_view name) {
  // Folds ASCII letters only, so the match does not depend on the locale.
  auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
  for (int i = 0; i < kDrumNameCount; ++i) {
    const std::string_view known = DrumNameTable[i];
    // Equal lengths keep known[c] in range below.
    if (known.size() != name.size()) continue;
    bool same = true;
    for (size_t c = 0; c < name.size(); ++c) same = same && lower(name[c]) == lower(known[c]);
    if (same) return i;
  }
  return -1;
}

int SongMagicVersion(std::span<const uint8_t> bytes) {
  if (bytes.size() < kMagicBytes) return 0;
  if (std::memcmp(bytes.data(), kMagicV1, kMagicBytes) == 0) return 1;
  if (std::memcmp(bytes.data(), kMagicV2, kMagicBytes) == 0) return 2;
  return 0;
}

SongFormatError ReadSongImage(std::span<const uint8_t> bytes, uint16_t note_capacity,
                              SongImage& image, bool check_drum_names) {
  using enum SongFormatErrorKind;
  // Tested before the magic because SongMagicVersion answers 0 for short input too, which would be
  // reported as bad_magic.
  if (bytes.size() < kMagicBytes) return {too_short, bytes.size(), "shorter than the magic"};
  const int version = SongMagicVersion(bytes);
  if (version == 0) return {bad_magic, 0, "magic is neither Zvo-01 nor Zvo-02"};
  if (bytes.size() < kSongHeadBytes)
    return {too_short, bytes.size(), "ends inside the 114-byte head"};

  SongImage out;
  out.version = version;
  // Borrowed, not copied.
  out.bytes = bytes;
  const uint8_t* head = bytes.data() + kMagicBytes;
  out.header = {ReadU16(head), head[2], head[3], ReadI32(head + 4), ReadI32(head + 8)};
  size_t block = kSongHeadBytes;
  for (int t = 0; t < kTrackCount; ++t) {
    // The records start after 6 magic and 12 header bytes: track 8, the first drum track, is at 18
    // + 48 = 66, and track 15 ends at 114.
    const size_t at = 18 + kTrackInfoBytes * t;
    const uint8_t* rec = bytes.data() + at;
    TrackInfo& info = out.tracks[t];
    info = {ReadU16(rec), rec[2], version == 2 ? rec[3] : uint8_t(0), ReadU16(rec + 4)};
    // ApplyImage writes this many events into a pool without checking again. The offset returned
    // is that of the count field, which DecodeError turns back into a track number.
    if (info.note_count > note_capacity)
      return {too_many_notes, at + 4, "a track holds more notes than a pool has slots"};
    // PrepareSongVoices indexes DrumNameTable with this value, so a player load needs the check.
    if (check_drum_names && t >= kMelodyTrackCount && info.instrument >= kDrumNameCount)
      return {drum_name_out_of_range, at + 2, "a drum track's instrument is above 11"};
    // An empty track gets the same offset as the track after it, which is harmless as it has no
    // events to read.
    out.block_offset[t] = block;
    block += kBytesPerEvent * info.note_count;
  }
  // One test after the loop covers all the blocks, since they lie back to back and block is now
  // the end of the last one.
  if (bytes.size() < block) return {too_short, bytes.size(), "ends inside the note blocks"};
  // Assigned only after every check, so a refused image leaves the caller's untouched.
  image = out;
  return {};
}

namespace {

// Columns of a track with n events: positions (4n), keys, durations, volumes, pans (n each).
uint8_t ByteColumn(const SongImage& image, int track, int column, size_t i) {
  const size_t n = image.tracks[track].note_count;
  // With n = 3, the duration (column 1) of event 2 is at 12 + 3 + 2 = 17 bytes into the block of
  // 24.
  return image.bytes[image.block_offset[track] + 4 * n + column * n + i];
}

}  // namespace

int32_t ImagePosition(const SongImage& image, int track, size_t i) {
  return ReadI32(image.bytes.data() + image.block_offset[track] + 4 * i);
}
uint8_t ImageKey(const SongImage& image, int track, size_t i) { return ByteColumn(image, track, 0, i); }
uint8_t ImageDuration(const SongImage& image, int track, size_t i) {
  return ByteColumn(image, track, 1, i);
}
uint8_t ImageVolumeLevel(const SongImage& image, int track, size_t i) {
  return ByteColumn(image, track, 2, i);
}
uint8_t ImagePanIndex(const SongImage& image, int track, size_t i) {
  return ByteColumn(image, track, 3, i);
}

namespace {

void PutU16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}

void PutI32(std::vector<uint8_t>& out, int32_t v) {
  // Shifting the unsigned value gives the two's complement bytes, low byte first: -2 becomes FE FF
  // FF FF.
  const uint32_t u = static_cast<uint32_t>(v);
  for (int shift = 0; shift < 32; shift += 8) out.push_back(uint8_t(u >> shift));
}

// DecodeSong's one-line reason for what ReadSongImage refused.
std::string DecodeError(std::span<const uint8_t> bytes, const SongFormatError& e) {
  const std::string at = "byte " + std::to_string(e.offset) + ": ";
  switch (e.kind) {
    case SongFormatErrorKind::bad_magic:
    case SongFormatErrorKind::too_short:
      // Input shorter than the magic gets the same text as a wrong magic, at byte 0 rather than at
      // its end.
      if (bytes.size() < kMagicBytes || e.kind == SongFormatErrorKind::bad_magic)
        return "byte 0: not a song (the magic is neither Zvo-01 nor Zvo-02)";
      if (bytes.size() < kSongHeadBytes) return at + "the image ends inside the 114-byte head";
      break;
    case SongFormatErrorKind::too_many_notes: {
      // Undoes at + 4 from ReadSongImage: offset 40 gives (40 - 22) / 6 = track 3.
      const size_t track = (e.offset - 4 - 18) / kTrackInfoBytes;
      return at + "track " + std::to_string(track) + " claims " + std::to_string(ReadU16(&bytes[e.offset])) +
             " events, at most " + std::to_string(kNoteCapacity) + " fit the player";
    }
    default:
      return at + e.message;
  }
  // Cut inside the note blocks: name the track whose events are cut.
  size_t block = kSongHeadBytes;
  // The block offsets are summed again from the raw counts, because a refused read hands back no
  // SongImage. The whole head is known to be present here.
  for (int t = 0; t < kTrackCount; ++t) {
    block += kBytesPerEvent * ReadU16(&bytes[18 + kTrackInfoBytes * t + 4]);
    if (bytes.size() < block) return at + "the image ends inside the events of track " + std::to_string(t);
  }
  return at + e.message;
}

}  // namespace

std::vector<uint8_t> EncodeSong(const SongData& song) {
  // Any version other than 1 is written as version 2.
  const char* magic = song.version == 1 ? kMagicV1 : kMagicV2;
  std::vector<uint8_t> out(magic, magic + kMagicBytes);
  PutU16(out, song.step_ms);
  out.push_back(song.meter_a);
  out.push_back(song.meter_b);
  PutI32(out, song.loop_begin);
  PutI32(out, song.loop_end);
  for (const SongTrackData& t : song.tracks) {
    PutU16(out, t.fine_tune);
    out.push_back(t.instrument);
    out.push_back(t.pizzicato);
    PutU16(out, uint16_t(t.events.size()));
  }
  for (const SongTrackData& t : song.tracks) {
    // One loop per field, because the format stores columns rather than whole events. The order
    // must match the column numbers ByteColumn is given.
    for (const SongEventData& e : t.events) PutI32(out, e.position);
    for (const SongEventData& e : t.events) out.push_back(e.key);
    for (const SongEventData& e : t.events) out.push_back(e.duration);
    for (const SongEventData& e : t.events) out.push_back(e.volume_level);
    for (const SongEventData& e : t.events) out.push_back(e.pan_index);
  }
  out.insert(out.end(), song.trailer.begin(), song.trailer.end());
  return out;
}

bool DecodeSong(std::span<const uint8_t> bytes, SongData& song, std::string& error) {
  SongImage image;
  // Drum names go unchecked so that a tool can still open a song with an unknown drum instrument.
  // On failure only error is changed.
  if (SongFormatError e = ReadSongImage(bytes, kNoteCapacity, image, false)) {
    error = DecodeError(bytes, e);
    return false;
  }
  SongData out;
  out.version = image.version;
  out.step_ms = image.header.step_ms;
  out.meter_a = image.header.meter_a;
  out.meter_b = image.header.meter_b;
  out.loop_begin = image.header.loop_begin;
  out.loop_end = image.header.loop_end;
  size_t end = kSongHeadBytes;
  for (int t = 0; t < kTrackCount; ++t) {
    SongTrackData& track = out.tracks[t];
    // Version 1 images store a byte where version 2 keeps the pizzicato flag: keep it as written.
    const uint8_t* rec = bytes.data() + 18 + kTrackInfoBytes * t;
    track.fine_tune = image.tracks[t].fine_tune;
    track.instrument = image.tracks[t].instrument;
    // Taken from the raw record because image.tracks holds 0 here for version 1, and encoding that
    // would lose the stored byte.
    track.pizzicato = rec[3];
    const size_t n = image.tracks[t].note_count;
    track.events.resize(n);
    for (size_t i = 0; i < n; ++i)
      track.events[i] = {ImagePosition(image, t, i), ImageKey(image, t, i), ImageDuration(image, t, i),
                         ImageVolumeLevel(image, t, i), ImagePanIndex(image, t, i)};
    end += kBytesPerEvent * n;
  }
  // ReadSongImage has verified that end is within the bytes; when they stop exactly there, the
  // trailer is empty.
  out.trailer.assign(bytes.begin() + end, bytes.end());
  song = std::move(out);
  return true;
}
