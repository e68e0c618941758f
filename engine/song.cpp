// The song record, its defaults and its loaders.
#include "engine/song.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <new>
#include <vector>

#include "engine/engine_hooks.h"
#include "platform/system/file_read.h"
#include "platform/window/message_box.h"
#include "platform/system/resources.h"

namespace {

NoteEvent* AllocateWithNew(uint16_t capacity) { return new (std::nothrow) NoteEvent[capacity]; }

// Set by tests before the engine starts; memory must come from new[].
NotePoolAllocator pool_allocator = &AllocateWithNew;

// The largest image the counts of the format can ask for; a file is never read past it.
constexpr size_t kLargestImage = kSongHeadBytes + kBytesPerEvent * kTrackCount * 65535;

// Hands the reason to a caller that asked for it; 0, the loaders' refusal.
int Refuse(SongLoadFailure* why, SongLoadFailure::Kind kind, SongFormatError format = {},
           FileReadError file_error = FileReadError::none, int file_errno = 0) {
  if (why) {
    why->kind = kind;
    why->file_error = file_error;
    why->file_errno = file_errno;
    why->format = format;
  }
  return 0;
}

}  // namespace

void SetNotePoolAllocator(NotePoolAllocator allocator) {
  pool_allocator = allocator ? allocator : &AllocateWithNew;
}

void Song::ResetToDefaults() {
  const uint16_t pooled = note_capacity;
  note_capacity = kNoteCapacity;
  meter_b = 4;
  meter_a = 4;
  step_ms = 128;
  loop_begin = 0;
  loop_end = meter_b * meter_a * 255;
  for (SongTrack& t : tracks) {
    t.fine_tune = 1000;
    t.instrument = 0;
    t.pizzicato = 0;
  }
  // Without memory for new pools the old ones stay, and loads stay within their size.
  if (!AllocatePools(note_capacity) && HasPools()) note_capacity = pooled;
}

int Song::AllocatePools(uint16_t capacity) {
  // Every pool first: when one cannot be had the song keeps the pools, notes
  // and voices it has, rather than a few tracks without a pool.
  std::unique_ptr<NoteEvent[]> pools[kTrackCount];
  for (auto& pool : pools) {
    pool.reset(pool_allocator(capacity));
    if (!pool) return 0;
    for (uint16_t i = 0; i < capacity; ++i) pool[i] = {nullptr, 0, 0, kNone, kNone, kNone};
  }
  for (int t = 0; t < kTrackCount; ++t) {
    tracks[t].instrument = 0;
    tracks[t].first_note = nullptr;
    tracks[t].note_pool = std::move(pools[t]);
  }
  note_capacity = capacity;
  for (int8_t track = 0; track < kMelodyTrackCount; ++track)
    engine_hooks.MakeMelodyInstrument(track, int8_t(tracks[track].instrument), tracks[track].pizzicato);
  for (int drum = 0; drum < kDrumTrackCount; ++drum) engine_hooks.LoadDrumSample("Bass01", drum);
  return 1;
}

bool Song::HasPools() const {
  for (const SongTrack& t : tracks)
    if (!t.note_pool) return false;
  return true;
}

int Song::LoadFromImage(std::span<const uint8_t> bytes, SongLoadFailure* why) {
  // A song without pools (allocation failed, or freed) takes no events.
  if (!HasPools()) return Refuse(why, SongLoadFailure::Kind::no_pools);
  SongImage image;
  if (const SongFormatError e = ReadSongImage(bytes, note_capacity, image))
    return Refuse(why, SongLoadFailure::Kind::not_a_song, e);
  ApplyImage(image);
  PrepareSongVoices();
  Seek(0);
  return 1;
}

void Song::ApplyImage(const SongImage& image) {
  step_ms = image.header.step_ms;
  meter_a = image.header.meter_a;
  meter_b = image.header.meter_b;
  loop_begin = image.header.loop_begin;
  loop_end = image.header.loop_end;
  for (int t = 0; t < kTrackCount; ++t) {
    SongTrack& track = tracks[t];
    const TrackInfo& info = image.tracks[t];
    track.fine_tune = info.fine_tune;
    track.pizzicato = info.pizzicato;
    track.instrument = info.instrument;
    const size_t n = info.note_count;
    if (n == 0) {
      track.first_note = nullptr;
      continue;
    }
    NoteEvent* pool = track.note_pool.get();
    track.first_note = &pool[0];
    for (size_t i = 0; i < n; ++i) {
      NoteEvent& e = pool[i];
      e.next = i + 1 < n ? &pool[i + 1] : nullptr;
      e.position = ImagePosition(image, t, i);
      e.key = ImageKey(image, t, i);
      e.duration = ImageDuration(image, t, i);
      e.volume_level = ImageVolumeLevel(image, t, i);
      e.pan_index = ImagePanIndex(image, t, i);
    }
  }
}

void Song::PrepareSongVoices() {
  for (int8_t t = 0; t < kMelodyTrackCount; ++t)
    engine_hooks.MakeMelodyInstrument(t, int8_t(tracks[t].instrument), tracks[t].pizzicato);
  for (int d = 0; d < kDrumTrackCount; ++d)
    engine_hooks.LoadDrumSample(DrumNameTable[tracks[kMelodyTrackCount + d].instrument], d);
}

int Song::LoadFromResource(const char* name, SongLoadFailure* why) {
  auto bytes = FindResource(name, "ZVO");
  if (!bytes) return Refuse(why, SongLoadFailure::Kind::no_such_resource);
  return LoadFromImage(*bytes, why);
}

int Song::LoadFromFile(const char* path, SongLoadFailure* why) {
  // Read no further than the largest image the format allows; bytes after the
  // last note block are never looked at. A directory or a FIFO is no song file
  // (and a FIFO must not hold the window thread waiting for a writer).
  std::vector<uint8_t> bytes;
  if (const FileReadError e = ReadUserFile(path, kLargestImage, true, bytes); e != FileReadError::none) {
    const int saved = errno;   // before the box, which may use the system
    ShowMessageBox("ファイルにアクセスできません", "Error (Load)");
    return Refuse(why, SongLoadFailure::Kind::cannot_read, {}, e, saved);
  }
  if (!LoadFromImage(bytes, why)) {
    // Wrong magic, or a song cut short or beyond this record's pools.
    ShowMessageBox("このファイルは使えません", "Error (Load)");
    return 0;
  }
  return 1;
}

void Song::FreePools() {
  for (SongTrack& t : tracks) {
    t.first_note = nullptr;
    t.note_pool.reset();
  }
}
