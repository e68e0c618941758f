// Damaged songs: thousands of random mutations of a valid image go through
// the loader. Each is either refused (the song unchanged) or loaded with every
// list inside its own pool, and ticking it never reads or writes outside.
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "engine/sequencer.h"
#include "tests/support/hook_recorder.h"
#include "tests/support/song_builder.h"

namespace {

// True when every track's list is linked within its pool and as long as its count says.
bool ListsAreSound(const Song& s, const SongImage& image) {
  for (int t = 0; t < kTrackCount; ++t) {
    const NoteEvent* pool = s.tracks[t].note_pool.get();
    size_t n = 0;
    for (const NoteEvent* e = s.tracks[t].first_note; e; e = e->next, ++n) {
      if (e < pool || e >= pool + s.note_capacity) return false;
      if (n > s.note_capacity) return false;
    }
    if (n != image.tracks[t].note_count) return false;
  }
  return true;
}

TEST(SongMutationTest, DamagedImagesAreRefusedOrLoadSoundly) {
  HookRecorder hooks;
  ResetEngineState();
  song.ResetToDefaults();
  SongBuilder b;
  b.Step(80).Loop(2, 40).Track(3, 50, 990, 1).Track(9, 7);
  for (int i = 0; i < 24; ++i) {
    b.Note(i % 8, i * 3, uint8_t(20 + i), uint8_t(i % 5), uint8_t(100 + i), uint8_t(i % 13));
    b.Note(8 + i % 8, i * 2, uint8_t(10 + i), 0, 200, 6);
  }
  const std::vector<uint8_t> valid = b.Bytes();
  std::mt19937 random(20261216);
  int loaded = 0, refused = 0;
  for (int round = 0; round < 4000; ++round) {
    std::vector<uint8_t> bytes = valid;
    const int edits = 1 + int(random() % 6);
    for (int e = 0; e < edits; ++e) {
      switch (random() % 4) {
        case 0: bytes[random() % bytes.size()] = uint8_t(random()); break;   // any byte
        case 1:                                                              // the track records
          if (bytes.size() >= kSongHeadBytes) bytes[18 + random() % 96] = uint8_t(random());
          break;
        case 2: bytes.resize(random() % (bytes.size() + 1)); break;          // cut short
        case 3: bytes.push_back(uint8_t(random())); break;                   // trailing bytes
      }
      if (bytes.size() < 6) break;
    }
    const uint16_t step_before = song.step_ms;
    SongImage image;
    const bool readable = !ReadSongImage(bytes, song.note_capacity, image);
    ASSERT_EQ(song.LoadFromImage(bytes), readable ? 1 : 0) << "round " << round;
    if (!readable) {
      ASSERT_EQ(song.step_ms, step_before) << "round " << round;
      ++refused;
      continue;
    }
    ++loaded;
    ASSERT_TRUE(ListsAreSound(song, image)) << "round " << round;
    for (int tick = 0; tick < 8; ++tick) song.Tick();
    hooks.Take();
  }
  // Both outcomes must really have been exercised.
  EXPECT_GT(loaded, 400);
  EXPECT_GT(refused, 400);
  song.FreePools();
}

}  // namespace
