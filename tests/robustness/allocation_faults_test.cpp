// Memory runs out while songs and samples are made: the song's pools and the
// sample buffers are refused cleanly through the allocation seams, and the
// song and samples already there stay and play.
#include <atomic>
#include <new>
#include <algorithm>

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/song.h"
#include "platform/audio/sound_buffers.h"
#include "sound/drum_voice.h"
#include "sound/melody_voice.h"
#include "sound/sound_output.h"
#include "tests/support/song_builder.h"
#include "tests/support/sound_fixture.h"

namespace {

// Allocations left before the seams refuse; negative: never refuse.
std::atomic<int> allocations_left{-1};

bool Allow() {
  int left = allocations_left.load();
  while (left > 0 && !allocations_left.compare_exchange_weak(left, left - 1)) {
  }
  return left != 0;
}

NoteEvent* CountedPool(uint16_t capacity) { return Allow() ? new (std::nothrow) NoteEvent[capacity] : nullptr; }
bool CountedSampleMemory(uint32_t) { return Allow(); }

class AllocationFaults : public ::testing::Test {
 protected:
  void TearDown() override {
    allocations_left = -1;
    SetNotePoolAllocator(nullptr);
    SetSampleMemoryGate(nullptr);
  }
};

// The pools for 16 tracks are taken one by one; whichever fails, the song
// keeps all its old pools and its notes, and loads on.
TEST_F(AllocationFaults, PoolsRefusedAtAnyTrackKeepTheSongLoaded) {
  SoundFixture sound;
  sound.resources.Add("a", "ZVO", SongBuilder().Note(0, 0, 36, 1).Note(8, 2, 20, 0).Bytes());
  sound.resources.Add("b", "ZVO", SongBuilder().Note(3, 5, 40, 2).Bytes());
  Song song;
  song.ResetToDefaults();
  ASSERT_EQ(song.LoadFromResource("a"), 1);
  SetNotePoolAllocator(&CountedPool);
  for (int fail_at : {0, 1, 7, 15}) {
    SCOPED_TRACE(fail_at);
    allocations_left = fail_at;
    EXPECT_EQ(song.AllocatePools(kNoteCapacity), 0);
    EXPECT_TRUE(song.HasPools());
    ASSERT_NE(song.tracks[0].first_note, nullptr) << "the loaded song's notes are gone";
    EXPECT_EQ(song.tracks[0].first_note->key, 36);
    EXPECT_EQ(song.tracks[8].first_note->position, 2);
  }
  allocations_left = 0;
  song.ResetToDefaults();   // the engine's reset, out of memory: old pools, their size kept
  EXPECT_TRUE(song.HasPools());
  EXPECT_EQ(song.note_capacity, kNoteCapacity);
  allocations_left = -1;
  EXPECT_EQ(song.LoadFromResource("b"), 1) << "a song without new pools still loads into the old ones";
  EXPECT_EQ(song.tracks[3].first_note->key, 40);
}

// A drum track, a sample slot and a buffer's new data: refused, the old sample
// plays on. Memory runs out at the new buffer (0 allocations left) or between
// making it and handing it its data (1 left: the unlock is refused); either
// way the load says so and leaves no half-made buffer behind.
TEST_F(AllocationFaults, SampleBuffersRefusedKeepTheSamplesTheyHad) {
  SoundFixture sound;
  ASSERT_EQ(OpenSoundDevice(), 1);
  ASSERT_EQ(LoadDrumSample("SNARE01", 2), 1);
  ASSERT_EQ(LoadSlotSample("DUMMY", 0), 1);
  SoundBuffer* drum = DrumBuffer(2);
  SoundBuffer* slot = SlotBuffer(0);
  ASSERT_NE(drum, nullptr);
  const uint32_t buffers = SoundBufferCount(CurrentSoundDevice());
  SetSampleMemoryGate(&CountedSampleMemory);
  for (int fail_at : {0, 1}) {
    SCOPED_TRACE(fail_at == 0 ? "the buffer refused" : "its data refused");
    allocations_left = fail_at;
    EXPECT_EQ(LoadDrumSample("BASS01", 2), 0);
    EXPECT_EQ(DrumBuffer(2), drum) << "the drum track lost its sample";
    allocations_left = fail_at;
    EXPECT_EQ(LoadSlotSample("SNARE01", 0), 0);
    EXPECT_EQ(SlotBuffer(0), slot);
    EXPECT_EQ(SoundBufferCount(CurrentSoundDevice()), buffers) << "a half-made buffer was kept";
  }
  allocations_left = 0;
  void* region;
  uint32_t bytes;
  ASSERT_EQ(LockSoundBuffer(drum, &region, &bytes, nullptr, nullptr), 1);
  EXPECT_EQ(UnlockSoundBuffer(drum, region, bytes, nullptr, 0), 0);
  // The old drum still sounds.
  PlayDrum(40, kDrumTrigger, 2);
  const std::vector<int16_t> out = sound.Render(400);
  EXPECT_NE(std::count(out.begin(), out.end(), 0), std::ptrdiff_t(out.size()));
  allocations_left = -1;
  EXPECT_EQ(LoadDrumSample("BASS01", 2), 1) << "memory back: loads work again";
}

// A melody track's sixteen buffers: memory that runs out at any buffer, or at
// any buffer's data, is reported, and no buffer is left in the bank without
// its waveform (one that would play silence as if it were the note).
TEST_F(AllocationFaults, MelodyBuffersRefusedAreReportedAndNoneIsLeftEmpty) {
  SoundFixture sound;
  ASSERT_EQ(OpenSoundDevice(), 1);
  // What each buffer holds when memory suffices.
  ASSERT_EQ(MakeMelodyInstrument(1, 3, 0), 1);
  std::vector<std::vector<uint8_t>> whole;
  for (int octave = 0; octave < kOctaveCount; ++octave) {
    SoundBufferState state{};
    ASSERT_EQ(GetSoundBufferState(MelodyBuffer(1, octave, 0), &state), 1);
    const uint8_t* data = SoundBufferData(MelodyBuffer(1, octave, 0));
    whole.emplace_back(data, data + state.bytes);
  }
  SetSampleMemoryGate(&CountedSampleMemory);
  // Each buffer takes two: its memory, then its data at the unlock.
  for (int fail_at : {0, 1, 2, 3, 17, 31}) {
    SCOPED_TRACE(fail_at);
    allocations_left = fail_at;
    EXPECT_EQ(MakeMelodyInstrument(1, 3, 0), 0);
    int kept = 0;
    for (int octave = 0; octave < kOctaveCount; ++octave)
      for (int copy = 0; copy < 2; ++copy)
        if (SoundBuffer* b = MelodyBuffer(1, octave, copy)) {
          ++kept;
          const uint8_t* data = SoundBufferData(b);
          EXPECT_EQ(std::vector<uint8_t>(data, data + whole[size_t(octave)].size()), whole[size_t(octave)])
              << "octave " << octave << " copy " << copy << " does not hold its waveform";
        }
    EXPECT_EQ(kept, fail_at / 2) << "the buffers made whole stay";
  }
  allocations_left = -1;
  EXPECT_EQ(MakeMelodyInstrument(1, 3, 0), 1) << "memory back: the track builds again";
}

}  // namespace
