// Drum voices and the sample layout they load.
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/audio/audio_output.h"
#include "sound/drum_voice.h"
#include "sound/sample_resource.h"
#include "sound/sound_output.h"
#include "tests/support/sound_fixture.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

class DrumVoiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(OpenSoundDevice(), 1);
    sound.Take();
  }
  static SoundBufferState State(int drum) {
    SoundBufferState s{};
    EXPECT_EQ(GetSoundBufferState(DrumBuffer(drum), &s), 1);
    return s;
  }
  SoundFixture sound;
};

TEST_F(DrumVoiceTest, EachNoteCutsAndRestartsTheSample) {
  PlayDrum(27, kDrumTrigger, 3);
  EXPECT_THAT(sound.Take(), ElementsAre("d3 stop", "d3 rewind", "d3 frequency 21700", "d3 play-once"));
  PlayDrum(27, kDrumTrigger, 3);
  EXPECT_THAT(sound.Take(), ElementsAre("d3 stop", "d3 rewind", "d3 frequency 21700", "d3 play-once"));
  PlayDrum(27, kDrumStop, 3);
  EXPECT_THAT(sound.Take(), ElementsAre("d3 stop", "d3 rewind"));
  PlayDrum(27, 5, 3);
  EXPECT_THAT(sound.Take(), IsEmpty());
}

TEST_F(DrumVoiceTest, RateFromKeyPanAndVolume) {
  const std::pair<int, uint32_t> rates[] = {{0, 100}, {27, 21700}, {74, 59300}};
  for (auto [key, rate] : rates) {
    SetDrumFrequency(uint8_t(key), 0);
    EXPECT_EQ(State(0).frequency, rate) << key;
  }
  SetDrumPan(12, 0);
  EXPECT_EQ(State(0).pan, 2560);
  SetDrumPan(13, 0);
  SetDrumPan(255, 0);
  EXPECT_EQ(State(0).pan, 2560) << "pans beyond the table change nothing";
  SetDrumVolume(100, 0);
  EXPECT_EQ(State(0).volume, 100 * 8 - 2040);
}

TEST_F(DrumVoiceTest, LoadingReplacesTheBufferOrKeepsTheOld) {
  SoundBuffer* before = DrumBuffer(1);
  EXPECT_EQ(LoadDrumSample("Crash", 1), 1);
  EXPECT_NE(DrumBuffer(1), before);
  before = DrumBuffer(1);
  EXPECT_EQ(LoadDrumSample("crash", 1), 1) << "names match without regard to case";
  EXPECT_NE(DrumBuffer(1), before) << "the same name again gives a new buffer";
  EXPECT_EQ(State(1).bytes, 400u);
  before = DrumBuffer(1);
  EXPECT_EQ(LoadDrumSample("Cowbell", 1), 0);
  EXPECT_EQ(DrumBuffer(1), before);
}

TEST_F(DrumVoiceTest, SamplesThatClaimMoreThanTheyHoldAreRefused) {
  struct Case {
    const char* why;
    std::vector<uint8_t> bytes;
  };
  const std::vector<uint8_t> data(100, 140);
  const std::vector<uint8_t> whole = SampleResourceBytes(data);
  const Case cases[] = {
      {"data length one past the end", SampleResourceBytes(data, 22050, 18, 101)},
      {"data length near 4 GiB", SampleResourceBytes(data, 22050, 18, 0xFFFFFFF0)},
      {"header cut short", std::vector<uint8_t>(whole.begin(), whole.begin() + 57)},
  };
  SoundBuffer* before = DrumBuffer(4);
  for (const Case& c : cases) {
    sound.resources.Add("BROKEN", "WAVE", c.bytes);
    EXPECT_EQ(LoadDrumSample("BROKEN", 4), 0) << c.why;
    EXPECT_EQ(DrumBuffer(4), before) << c.why;
  }
}

TEST_F(DrumVoiceTest, FormatLengthSixteenReadsLikeEighteen) {
  const std::vector<uint8_t> data = {1, 2, 3, 250};
  sound.resources.Add("F16", "WAVE", SampleResourceBytes(data, 11025, 16));
  ASSERT_EQ(LoadDrumSample("F16", 2), 1);
  EXPECT_EQ(State(2).bytes, 4u);
  EXPECT_EQ(State(2).format.samples_per_sec, 11025u);
  EXPECT_EQ(SoundBufferData(DrumBuffer(2))[3], 250);
}

TEST_F(DrumVoiceTest, FileLoaderChecksRiffAndLength) {
  const std::string dir = ::testing::TempDir();
  auto write = [&](const char* name, const std::vector<uint8_t>& bytes) {
    std::string path = dir + name;
    FILE* f = fopen(path.c_str(), "wb");
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
    return path;
  };
  std::vector<uint8_t> good = SampleResourceBytes(std::vector<uint8_t>(300, 100));
  std::vector<uint8_t> not_riff = good;
  not_riff[0] = 'X';
  EXPECT_EQ(LoadDrumSampleFile(write("good.wav", good).c_str(), 5), 1);
  EXPECT_EQ(State(5).bytes, 300u);
  SoundBuffer* before = DrumBuffer(5);
  EXPECT_EQ(LoadDrumSampleFile(write("bad.wav", not_riff).c_str(), 5), 0);
  EXPECT_EQ(LoadDrumSampleFile((dir + "missing.wav").c_str(), 5), 0);
  good.resize(200);
  EXPECT_EQ(LoadDrumSampleFile(write("short.wav", good).c_str(), 5), 0);
  EXPECT_EQ(DrumBuffer(5), before);
}

class SampleSlotTest : public ::testing::Test {
 protected:
  SoundFixture sound{"2004-12-07"};
};

TEST_F(SampleSlotTest, SlotValuesAndPlayModes) {
  ASSERT_EQ(OpenSoundDevice(), 1);
  ASSERT_EQ(LoadSlotSample("DUMMY", 0), 1);
  SoundBuffer* slot = SlotBuffer(0);
  SoundBufferState s{};
  for (auto [value, pan] : {std::pair{0, -2560}, {256, 0}, {512, 2560}}) {
    SetSlotPan(0, value);
    EXPECT_EQ(GetSoundBufferState(slot, &s), 1);
    EXPECT_EQ(s.pan, pan) << value;
  }
  for (auto [value, volume] : {std::pair{0, -2400}, {300, 0}}) {
    SetSlotVolume(0, value);
    EXPECT_EQ(GetSoundBufferState(slot, &s), 1);
    EXPECT_EQ(s.volume, volume) << value;
  }
  SetSlotFrequency(0, 0);
  EXPECT_EQ(GetSoundBufferState(slot, &s), 1);
  EXPECT_EQ(s.frequency, 100u);
  SetSlotFrequency(0, 2195);
  sound.Take();

  PlaySlot(0, kSlotLoop);
  sound.Render(300);
  PlaySlot(0, kSlotStop);
  EXPECT_EQ(GetSoundBufferState(slot, &s), 1);
  const uint32_t stopped_at = s.position;
  EXPECT_GT(stopped_at, 0u);
  EXPECT_FALSE(s.playing);
  PlaySlot(0, kSlotLoop);
  EXPECT_EQ(GetSoundBufferState(slot, &s), 1);
  EXPECT_EQ(s.position, stopped_at) << "loop resumes where it stopped";
  EXPECT_TRUE(s.looping);
  PlaySlot(0, kSlotRestartOnce);
  EXPECT_EQ(GetSoundBufferState(slot, &s), 1);
  EXPECT_EQ(s.position, 0u);
  EXPECT_FALSE(s.looping);
  PlaySlot(7, kSlotLoop);   // empty slot: nothing
  EXPECT_EQ(LoadSlotSample("NOSUCH", 1), 0);
  EXPECT_EQ(SlotBuffer(1), nullptr);
}

TEST(SoundOutputTest, WithoutADeviceEverythingStaysSilentAndHarmless) {
  SoundFixture sound;
  UseAudioOutput(AudioOutputKind::none);
  EXPECT_EQ(OpenSoundDevice(), 0);
  EXPECT_EQ(LoadSlotSample("DUMMY", 0), 1);
  PlaySlot(0, kSlotLoop);
  EXPECT_EQ(LoadDrumSample("BASS01", 0), 0);
  PlayDrum(30, kDrumTrigger, 0);
  EXPECT_THAT(sound.Take(), IsEmpty());
}

}  // namespace
