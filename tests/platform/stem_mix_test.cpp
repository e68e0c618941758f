// Stem mixing: tagged voices kept apart per stem, muted stems left out of the
// mix, levels per stem, and the limits of the stem outputs.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "mixer_fixture.h"
#include "platform/stem_mix.h"

namespace {

using StemMixTest = MixerTest;

// The 16-bit stereo samples of stem `s` from the last render of `frames` frames.
std::vector<int16_t> Stem(SoundDevice* device, int s, uint32_t frames) {
  const uint8_t* bytes = StemAudio(device, s);
  std::vector<int16_t> samples(bytes ? frames * 2 : 0);
  if (bytes) std::memcpy(samples.data(), bytes, samples.size() * 2);
  return samples;
}

bool AllEqual(const std::vector<int16_t>& samples, int16_t value) {
  return !samples.empty() && std::all_of(samples.begin(), samples.end(), [&](int16_t v) { return v == value; });
}

TEST_F(StemMixTest, KeepsStemsApartMutesThemAndMeasuresThem) {
  SoundBuffer* loud = ConstantBuffer(4096, 4000);
  SoundBuffer* soft = ConstantBuffer(4096, -1000);
  SoundBuffer* untagged = ConstantBuffer(4096, 300);
  ASSERT_EQ(SetSoundBufferStem(loud, 0), 1);
  ASSERT_EQ(SetSoundBufferStem(soft, 3), 1);
  for (SoundBuffer* b : {loud, soft, untagged}) ASSERT_EQ(PlaySoundBuffer(b, 1), 1);
  ASSERT_EQ(UseStemMixing(device_, true, 1024), 1);

  EXPECT_TRUE(AllEqual(Render(1024), 3300));
  EXPECT_TRUE(AllEqual(Stem(device_, 0, 1024), 4000));
  EXPECT_TRUE(AllEqual(Stem(device_, 3, 1024), -1000));
  EXPECT_TRUE(AllEqual(Stem(device_, 5, 1024), 0)) << "a stem without voices is silence";
  float peaks[kMaxStems];
  TakeStemPeaks(device_, peaks);
  EXPECT_NEAR(peaks[0], 4000 / 32768.0, 1e-4);
  EXPECT_NEAR(peaks[3], 1000 / 32768.0, 1e-4);
  EXPECT_EQ(peaks[5], 0.0f);
  TakeStemPeaks(device_, peaks);
  EXPECT_EQ(peaks[0], 0.0f) << "taking the peaks starts them again";

  // Muted: out of the mix, still in its own output and measured.
  SetMutedStems(device_, 1u << 0);
  EXPECT_TRUE(AllEqual(Render(1024), -700));
  EXPECT_TRUE(AllEqual(Stem(device_, 0, 1024), 4000));
  TakeStemPeaks(device_, peaks);
  EXPECT_NEAR(peaks[0], 4000 / 32768.0, 1e-4);

  // Longer than the outputs hold: the mix as ever, no stem outputs.
  EXPECT_TRUE(AllEqual(Render(2048), -700));
  EXPECT_EQ(StemAudio(device_, 0), nullptr);
  // Off: the plain mix again, mutes and all outputs gone.
  ASSERT_EQ(UseStemMixing(device_, false), 1);
  EXPECT_TRUE(AllEqual(Render(512), 3300));
  EXPECT_EQ(StemAudio(device_, 3), nullptr);
}

TEST_F(StemMixTest, RefusesWhatIsNoStem) {
  SoundBuffer* b = ConstantBuffer(64, 100);
  EXPECT_EQ(SetSoundBufferStem(b, kMaxStems), 0);
  EXPECT_EQ(SetSoundBufferStem(b, -2), 0);
  EXPECT_EQ(SetSoundBufferStem(primary_, 0), 0);
  EXPECT_EQ(SetSoundBufferStem(nullptr, 0), 0);
  EXPECT_EQ(SetSoundBufferStem(b, -1), 1);
  EXPECT_EQ(UseStemMixing(nullptr, true), 0);
}

}  // namespace
