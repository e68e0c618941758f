// Stem mixing: tagged voices kept apart per stem, muted stems left out of the
// mix, levels per stem, and the limits of the stem outputs.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "mixer_fixture.h"
#include "platform/audio/stem_mix.h"
#include "platform/time/timer.h"
#include "platform/time/virtual_clock.h"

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
  Render(Ramp());  // the starts' ramps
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

// The mix with stems on is the sum of the unmuted stems and the untagged
// voices, whichever stems are muted: more stems than one pass ends at a time,
// an untagged voice that stops inside the first block, none after it; and so
// where the stems' outputs are not kept.
// (Sums of these values are exact, so their order cannot show. The stems'
// voices start a ramp before; the untagged one ramps in and out, so it is
// whole only between its ramps.)
TEST_F(StemMixTest, TheMixIsItsUnmutedStemsAndUntaggedVoicesWhateverIsMuted) {
  const int kStems[] = {0, 1, 3, 4, 6, 9};
  const struct {
    uint32_t muted;
    const char* name;
  } kCases[] = {
      {0, "none muted"},
      {1u << 3, "one inside the first pass"},
      {1u << 0 | 1u << 1 | 1u << 3 | 1u << 4, "the first four"},
      {1u << 9, "the last"},
      {1u << 0 | 1u << 1 | 1u << 3 | 1u << 4 | 1u << 6 | 1u << 9, "all"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    std::vector<SoundBuffer*> buffers;
    int expected_after = 0;  // once the untagged voice has stopped
    for (int s : kStems) {
      const int16_t value = static_cast<int16_t>(100 * (s + 1));
      SoundBuffer* b = ConstantBuffer(4096, value);
      ASSERT_EQ(SetSoundBufferStem(b, s), 1);
      ASSERT_EQ(PlaySoundBuffer(b, 1), 1);
      buffers.push_back(b);
      if (!(c.muted >> s & 1u)) expected_after += value;
    }
    Render(Ramp());
    constexpr uint32_t kUntagged = 700;
    SoundBuffer* untagged = ConstantBuffer(kUntagged, 7);
    ASSERT_EQ(PlaySoundBuffer(untagged, 0), 1);
    buffers.push_back(untagged);
    ASSERT_EQ(UseStemMixing(device_, true, 1024), 1);
    SetMutedStems(device_, c.muted);

    const std::vector<int16_t> mix = Render(1024);
    ASSERT_EQ(mix.size(), 2048u);
    for (size_t i = 0; i < mix.size(); ++i) {
      const uint32_t frame = uint32_t(i / 2);
      if (frame >= Ramp() && frame < kUntagged - Ramp())
        ASSERT_EQ(mix[i], expected_after + 7) << "frame " << frame;
      else if (frame >= kUntagged)
        ASSERT_EQ(mix[i], expected_after) << "frame " << frame;
      else
        ASSERT_TRUE(mix[i] >= expected_after && mix[i] <= expected_after + 7) << "frame " << frame;
    }
    for (int s : kStems) EXPECT_TRUE(AllEqual(Stem(device_, s, 1024), int16_t(100 * (s + 1)))) << "stem " << s;
    // Longer than the stems' outputs: the other way of ending stems, the same mix.
    EXPECT_TRUE(AllEqual(Render(2048), int16_t(expected_after)));

    ASSERT_EQ(UseStemMixing(device_, false), 1);
    for (SoundBuffer* b : buffers) ReleaseSoundBuffer(b);
    Render(Ramp());  // their sound fades out before the next case
  }
}

// Voices that start and stop inside blocks, at ticks between block edges: a
// stem with two voices, the first ending before the second; a stem silent in
// some blocks and starting mid-block in others; one playing throughout. Each
// stem's output must be exactly the plain render of its voices alone.
struct StemScene {
  SoundBuffer* click = nullptr;   // stem 2, every tick, ends mid-block
  SoundBuffer* burst = nullptr;   // stem 2, every other tick, longer
  SoundBuffer* tone = nullptr;    // stem 5, loops between some ticks
  SoundBuffer* drone = nullptr;   // stem 0, loops throughout
  int ticks = 0;
  uint32_t playing = 0;  // the stems whose voices play

  static void Tick(uint32_t, void* user) {
    auto* s = static_cast<StemScene*>(user);
    ++s->ticks;
    if (s->playing >> 2 & 1u) {
      EXPECT_EQ(SetSoundBufferPosition(s->click, 0), 1);
      EXPECT_EQ(PlaySoundBuffer(s->click, 0), 1);
      if (s->ticks % 2 == 0) {
        EXPECT_EQ(SetSoundBufferPosition(s->burst, 0), 1);
        EXPECT_EQ(PlaySoundBuffer(s->burst, 0), 1);
      }
    }
    if (s->playing >> 5 & 1u) {
      if (s->ticks % 4 == 1) {
        EXPECT_EQ(PlaySoundBuffer(s->tone, 1), 1);
      }
      if (s->ticks % 4 == 3) {
        EXPECT_EQ(StopSoundBuffer(s->tone), 1);
      }
    }
  }
};

std::vector<int16_t> Wave(size_t frames, double speed, double level) {
  std::vector<int16_t> out(frames);
  for (size_t i = 0; i < frames; ++i) out[i] = int16_t(std::lround(level * std::sin(speed * double(i))));
  return out;
}

TEST_F(StemMixTest, EachStemEqualsItsVoicesAloneWhereVoicesStartAndStopInsideBlocks) {
  constexpr uint32_t kCall = 1024, kCalls = 40;
  UseVirtualClock(true);
  // Renders the scene with the voices of `playing` stems; with stems on, also each stem's output.
  auto run = [&](uint32_t playing, bool stems, std::vector<std::vector<int16_t>>* stem_out) {
    StemScene scene;
    scene.playing = playing;
    scene.click = MonoBuffer(Wave(50, 0.9, 9000));
    scene.burst = MonoBuffer(Wave(700, 0.05, 7000));
    scene.tone = MonoBuffer(Wave(333, 0.3, 5000), 30000);
    scene.drone = MonoBuffer(Wave(1000, 0.011, 3000));
    EXPECT_EQ(SetSoundBufferStem(scene.click, 2), 1);
    EXPECT_EQ(SetSoundBufferStem(scene.burst, 2), 1);
    EXPECT_EQ(SetSoundBufferStem(scene.tone, 5), 1);
    EXPECT_EQ(SetSoundBufferStem(scene.drone, 0), 1);
    if (playing & 1u) {
      EXPECT_EQ(PlaySoundBuffer(scene.drone, 1), 1);
    }
    if (stems) {
      EXPECT_EQ(UseStemMixing(device_, true, kCall), 1);
    }
    const uint32_t timer = StartPeriodicTimer(71, 10, StemScene::Tick, &scene);  // 3131.1 frames: mid-block
    std::vector<int16_t> mix;
    for (uint32_t c = 0; c < kCalls; ++c) {
      const std::vector<int16_t> part = Render(kCall);
      mix.insert(mix.end(), part.begin(), part.end());
      if (stem_out)
        for (int s = 0; s < kMaxStems; ++s) {
          const std::vector<int16_t> got = Stem(device_, s, kCall);
          (*stem_out)[s].insert((*stem_out)[s].end(), got.begin(), got.end());
        }
    }
    EXPECT_EQ(KillPeriodicTimer(timer), 1);
    EXPECT_EQ(UseStemMixing(device_, false), 1);
    for (SoundBuffer* b : {scene.click, scene.burst, scene.tone, scene.drone}) ReleaseSoundBuffer(b);
    Render(Ramp());  // their sound fades out before the next run
    return mix;
  };
  std::vector<std::vector<int16_t>> stems(kMaxStems);
  run(1u << 0 | 1u << 2 | 1u << 5, true, &stems);
  for (int s : {0, 2, 5}) {
    SCOPED_TRACE("stem " + std::to_string(s));
    const std::vector<int16_t> alone = run(1u << s, false, nullptr);
    ASSERT_EQ(stems[s].size(), alone.size());
    EXPECT_TRUE(stems[s] == alone);
    EXPECT_FALSE(AllEqual(alone, 0)) << "the scene plays this stem";
  }
  EXPECT_TRUE(AllEqual(stems[1], 0));
  UseVirtualClock(false);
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
