// Melody voices: banks, alternating copies, normal and pizzicato notes,
// rate, pan and volume, and keys or pans beyond the tables.
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "sound/melody_voice.h"
#include "sound/sound_output.h"
#include "tests/support/sound_fixture.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

class MelodyVoiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(OpenSoundDevice(), 1);
    sound.Take();
  }
  // The trace lines of a call, frequency lines left out.
  std::vector<std::string> Plays() {
    std::vector<std::string> out;
    for (std::string& l : sound.Take())
      if (l.find("frequency") == std::string::npos) out.push_back(l);
    return out;
  }
  static SoundBufferState State(int track, int octave, int copy) {
    SoundBufferState s{};
    EXPECT_EQ(GetSoundBufferState(MelodyBuffer(track, octave, copy), &s), 1);
    return s;
  }

  SoundFixture sound;
};

TEST_F(MelodyVoiceTest, SameKeyAlternatesCopiesAndTheOldOneFinishesItsPass) {
  PlayMelodyNote(36, kNoteStart, 0, 1000);
  std::vector<std::string> first = sound.Take();
  ASSERT_EQ(first.size(), 17u);
  EXPECT_EQ(first[0], "m0.0.0 frequency 8384");
  EXPECT_EQ(first[2], "m0.1.0 frequency 16768");
  EXPECT_EQ(first[6], "m0.3.0 frequency 33536");
  EXPECT_EQ(first[15], "m0.7.1 frequency 33536");
  EXPECT_EQ(first[16], "m0.3.0 play-loop");
  PlayMelodyNote(36, kNoteStart, 0, 1000);
  EXPECT_THAT(sound.Take(), ElementsAre("m0.3.0 play-once", "m0.3.1 play-loop")) << "the rate is not set again";
  PlayMelodyNote(36, kNoteStart, 0, 1000);
  EXPECT_THAT(sound.Take(), ElementsAre("m0.3.1 play-once", "m0.3.0 play-loop"));
  EXPECT_TRUE(State(0, 3, 1).playing) << "the released copy plays out its pass";
  EXPECT_FALSE(State(0, 3, 1).looping);
}

TEST_F(MelodyVoiceTest, KeyChangesWithinAndAcrossOctaves) {
  PlayMelodyNote(36, kNoteStart, 2, 1000);
  sound.Take();
  PlayMelodyNote(45, kNoteStart, 2, 1000);   // A of the same octave
  EXPECT_THAT(Plays(), ElementsAre("m2.3.0 play-once", "m2.3.1 play-loop"));
  EXPECT_EQ(State(2, 3, 1).frequency, 56320u) << "440 Hz from a 128-sample cycle";
  PlayMelodyNote(0, kNoteStart, 2, 1000);    // C of octave 0: the flipped copy there
  EXPECT_THAT(Plays(), ElementsAre("m2.3.1 play-once", "m2.0.0 play-loop"));
  EXPECT_EQ(State(2, 0, 0).frequency, 8384u) << "32.75 Hz from a 256-sample cycle";
  PlayMelodyNote(0, kNoteRelease, 2, 1000);
  EXPECT_THAT(Plays(), ElementsAre("m2.0.0 play-once"));
  EXPECT_EQ(MelodyState(2).last_key, 255);
}

TEST_F(MelodyVoiceTest, ReleaseStopPanAndVolumeOnASilentTrackDoNothing) {
  PlayMelodyNote(0, kNoteRelease, 1, 1000);
  PlayMelodyNote(0, kNoteStop, 1, 1000);
  PlayPizzicatoNote(0, kNoteRelease, 1, 1000);
  SetMelodyPan(0, 1);
  SetMelodyVolume(200, 1);
  PlayMelodyNote(40, 7, 1, 1000);            // not a mode
  EXPECT_THAT(sound.Take(), IsEmpty());
}

TEST_F(MelodyVoiceTest, StopHaltsAndRewindsButKeepsTheKey) {
  PlayMelodyNote(60, kNoteStart, 3, 1000);
  sound.Take();
  PlayMelodyNote(0, kNoteStop, 3, 1000);
  EXPECT_THAT(sound.Take(), ElementsAre("m3.5.0 stop", "m3.5.0 rewind"));
  EXPECT_EQ(MelodyState(3).last_key, 60);
}

TEST_F(MelodyVoiceTest, KeysAndPansBeyondTheTablesDoNothing) {
  for (int key : {96, 120, 200, 254}) PlayMelodyNote(uint8_t(key), kNoteStart, 0, 1000);
  EXPECT_THAT(sound.Take(), IsEmpty());
  EXPECT_EQ(MelodyState(0).last_key, 255);
  PlayMelodyNote(40, kNoteStart, 0, 1000);
  sound.Take();
  for (int pan : {13, 100, 254}) SetMelodyPan(uint8_t(pan), 0);
  EXPECT_THAT(sound.Take(), IsEmpty());
}

TEST_F(MelodyVoiceTest, PanAndVolumeInHundredthsOfADecibel) {
  PlayMelodyNote(40, kNoteStart, 4, 1000);
  sound.Take();
  const int expected_pan[13] = {-2560, -2130, -1700, -1270, -840, -410, 0, 410, 840, 1270, 1700, 2130, 2560};
  for (int i = 0; i < 13; ++i) {
    SetMelodyPan(uint8_t(i), 4);
    EXPECT_EQ(State(4, 3, 0).pan, expected_pan[i]) << i;
  }
  SetMelodyVolume(0, 4);
  EXPECT_EQ(State(4, 3, 0).volume, -2040);
  SetMelodyVolume(255, 4);
  EXPECT_EQ(State(4, 3, 0).volume, 0);
}

TEST_F(MelodyVoiceTest, PanLivesInTheBufferSoANewCopyKeepsItsOwn) {
  PlayMelodyNote(40, kNoteStart, 5, 1000);
  SetMelodyPan(0, 5);                         // copy 0 hard left
  PlayMelodyNote(40, kNoteStart, 5, 1000);    // now copy 1, never panned: centre
  EXPECT_EQ(State(5, 3, 1).pan, 0);
  EXPECT_EQ(State(5, 3, 0).pan, -2560);
}

TEST_F(MelodyVoiceTest, TuneShiftsEveryRateBySamplesPerSecond) {
  PlayMelodyNote(45, kNoteStart, 6, 1003);
  EXPECT_EQ(State(6, 0, 0).frequency, 256u * 440 / 8 + 3);
  EXPECT_EQ(State(6, 7, 1).frequency, 8u * 440 * 128 / 8 + 3);
}

TEST_F(MelodyVoiceTest, BuffersHoldOneCycleOrThePizzicatoRepeats) {
  const std::vector<uint8_t> table = SineWaveformTable();
  // Octave 5 takes every 8th sample of the 256 as one 32-sample cycle.
  SoundBufferState s = State(0, 5, 0);
  EXPECT_EQ(s.bytes, 32u);
  const uint8_t* data = SoundBufferData(MelodyBuffer(0, 5, 0));
  for (int i = 0; i < 32; ++i) EXPECT_EQ(data[i], uint8_t(int8_t(table[i * 8]) + 128)) << i;
  ASSERT_EQ(MakeMelodyInstrument(1, 3, 1), 1);
  EXPECT_EQ(State(1, 7, 0).bytes, 256u) << "8 samples × 32 repeats";
  EXPECT_EQ(State(1, 0, 1).bytes, 1024u) << "256 samples × 4 repeats";
  EXPECT_EQ(State(1, 2, 0).bytes, 128u * 12);
}

TEST_F(MelodyVoiceTest, WaveformOutsideTheTableKeepsTheOldInstrument) {
  SoundBuffer* before = MelodyBuffer(2, 4, 1);
  EXPECT_EQ(MakeMelodyInstrument(2, 100, 0), 0);
  EXPECT_EQ(MakeMelodyInstrument(2, -1, 0), 0);
  EXPECT_EQ(MelodyBuffer(2, 4, 1), before);
  EXPECT_EQ(MakeMelodyInstrument(2, 99, 0), 1);
  EXPECT_NE(MelodyBuffer(2, 4, 1), nullptr);
}

TEST_F(MelodyVoiceTest, PizzicatoNotesPlayOnceAndOverlap) {
  ASSERT_EQ(MakeMelodyInstrument(7, 0, 1), 1);
  sound.Take();
  PlayPizzicatoNote(48, kNoteStart, 7, 1000);
  EXPECT_THAT(Plays(), ElementsAre("m7.4.0 play-once"));
  PlayPizzicatoNote(48, kNoteStart, 7, 1000);
  EXPECT_THAT(Plays(), ElementsAre("m7.4.1 play-once")) << "the previous note is left to play out";
  PlayPizzicatoNote(50, kNoteStart, 7, 1000);
  EXPECT_THAT(Plays(), ElementsAre("m7.4.0 play-once"));
  PlayPizzicatoNote(0, kNoteRelease, 7, 1000);
  EXPECT_THAT(sound.Take(), IsEmpty()) << "a pizzicato release only forgets the key";
  EXPECT_EQ(MelodyState(7).last_key, 255);
}

TEST(MelodyVoiceWithoutDeviceTest, EveryOperationIsHarmless) {
  SoundFixture sound;
  EXPECT_EQ(LoadWaveformTable(), 0);
  EXPECT_EQ(MakeMelodyInstrument(0, 0, 0), 0);
  PlayMelodyNote(40, kNoteStart, 0, 1000);
  SetMelodyVolume(100, 0);
  EXPECT_THAT(sound.Take(), IsEmpty());
  EXPECT_EQ(MelodyBuffer(0, 0, 0), nullptr);
}

}  // namespace
