// What the mixer does to the sound: rate, decibel volume and pan per
// channel, interpolation across the loop seam, clipping and quantisation.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <string>

#include "mixer_fixture.h"
#include "platform/audio/mixer_kernels.h"

namespace {

// Frames of a render that are not silent.
int SoundingFrames(const std::vector<int16_t>& channel) {
  int n = 0;
  for (int16_t v : channel) n += v != 0;
  return n;
}

struct RateCase {
  uint32_t frames;
  uint32_t rate;
};

class Rate : public MixerTest, public ::testing::WithParamInterface<RateCase> {};

// A buffer of N frames at rate R played once lasts N / R seconds of output.
TEST_P(Rate, OnceLastsFramesOverRate) {
  const RateCase c = GetParam();
  SoundBuffer* b = ConstantBuffer(c.frames, 8000, 22050);
  ASSERT_EQ(SetSoundBufferFrequency(b, c.rate), 1);
  ASSERT_EQ(PlaySoundBuffer(b, 0), 1);
  const double expected = static_cast<double>(c.frames) * 44100 / c.rate;
  const int sounding = SoundingFrames(Channel(Render(static_cast<uint32_t>(expected) + 500), 0));
  EXPECT_NEAR(sounding, expected, 1.0);
  ReleaseSoundBuffer(b);
}

INSTANTIATE_TEST_SUITE_P(Buffers, Rate,
                         ::testing::Values(RateCase{1000, 22050}, RateCase{1000, 44100},
                                           RateCase{256, 63232}, RateCase{8, 8384},
                                           RateCase{2205, 100}, RateCase{44100, 200000},
                                           RateCase{777, 21700}));

struct GainCase {
  int32_t volume;
  int32_t pan;
  double left_db;  // expected level of each channel in dB; -inf = silent
  double right_db;
};

class Gain : public MixerTest, public ::testing::WithParamInterface<GainCase> {};

double Expected(double db) { return std::isinf(db) ? 0.0 : 16384.0 * std::pow(10.0, db / 20.0); }

// Volume attenuates both channels; negative pan the right, positive the left.
TEST_P(Gain, EachChannelFollowsTheDecibels) {
  const GainCase c = GetParam();
  SoundBuffer* b = ConstantBuffer(64, 16384);
  ASSERT_EQ(SetSoundBufferVolume(b, c.volume), 1);
  ASSERT_EQ(SetSoundBufferPan(b, c.pan), 1);
  ASSERT_EQ(PlaySoundBuffer(b, 1), 1);
  const std::vector<int16_t> out = Render(Ramp() + 32);
  EXPECT_NEAR(out[2 * (Ramp() + 10)], Expected(c.left_db), 1.0);
  EXPECT_NEAR(out[2 * (Ramp() + 10) + 1], Expected(c.right_db), 1.0);
  ReleaseSoundBuffer(b);
}

constexpr double kSilent = -INFINITY;
INSTANTIATE_TEST_SUITE_P(Buffers, Gain,
                         ::testing::Values(GainCase{0, 0, 0, 0}, GainCase{-600, 0, -6, -6},
                                           GainCase{-10000, 0, kSilent, kSilent},
                                           GainCase{0, -2560, 0, -25.6}, GainCase{0, 2560, -25.6, 0},
                                           GainCase{-600, 2560, -31.6, -6},
                                           GainCase{-600, -2560, -6, -31.6},
                                           GainCase{0, -10000, 0, kSilent},
                                           GainCase{0, 10000, kSilent, 0}));

// A new output rate retunes the voices already there: the same buffer lasts
// the same time, in fewer frames.
TEST_F(MixerTest, OutputRateChangeKeepsDurations) {
  SoundBuffer* b = ConstantBuffer(100, 5000, 22050);
  EXPECT_EQ(PlaySoundBuffer(b, 0), 1);
  EXPECT_EQ(SoundingFrames(Channel(Render(400), 0)), 200);
  ASSERT_EQ(SetSoundBufferFormat(primary_, Pcm(2, 16, 11025)), 1);
  EXPECT_EQ(PlaySoundBuffer(b, 0), 1);
  EXPECT_EQ(SoundingFrames(Channel(Render(400), 0)), 50);
  ReleaseSoundBuffer(b);
}

// New data through Lock/Unlock reaches a playing buffer where it stands.
TEST_F(MixerTest, UnlockWhilePlayingKeepsThePosition) {
  SoundBuffer* b = ConstantBuffer(100, 1000);
  EXPECT_EQ(PlaySoundBuffer(b, 1), 1);
  const uint32_t played = Ramp() + 30;  // past the start's ramp
  Render(played);
  void* r;
  uint32_t n;
  ASSERT_EQ(LockSoundBuffer(b, &r, &n, nullptr, nullptr), 1);
  for (uint32_t i = 0; i < n / 2; ++i) static_cast<int16_t*>(r)[i] = static_cast<int16_t>(i);
  ASSERT_EQ(UnlockSoundBuffer(b, r, n, nullptr, 0), 1);
  EXPECT_EQ(Render(1)[0], played % 100);
  EXPECT_EQ(SoundBufferData(b)[2], 1);
  ReleaseSoundBuffer(b);
}

// The engine sets every track's volume each tick, mostly to the value it
// already has. Each call still reaches the listener (the trace prints them)
// and reads back; a value set again after another one, before any render,
// is the one heard.
TEST_F(MixerTest, RepeatedVolumeAndPanAreSeenAndHeard) {
  SoundBuffer* b = ConstantBuffer(64, 16384);
  int calls = 0;
  ListenToSoundBuffers([](const SoundBuffer*, SoundBufferOp, int32_t, void* user) { ++*static_cast<int*>(user); },
                       &calls);
  ASSERT_EQ(PlaySoundBuffer(b, 1), 1);
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(SetSoundBufferVolume(b, -600), 1);
    ASSERT_EQ(SetSoundBufferPan(b, 0), 1);
  }
  EXPECT_NEAR(Render(Ramp() + 32)[2 * (Ramp() + 10)], Expected(-6), 1.0);
  ASSERT_EQ(SetSoundBufferVolume(b, -600), 1);   // unchanged, nothing pending
  ASSERT_EQ(SetSoundBufferVolume(b, -1200), 1);
  ASSERT_EQ(SetSoundBufferVolume(b, -600), 1);   // back, with -1200 still pending
  ASSERT_EQ(SetSoundBufferPan(b, 2560), 1);
  ASSERT_EQ(SetSoundBufferPan(b, 0), 1);
  const std::vector<int16_t> out = Render(32);
  EXPECT_NEAR(out[20], Expected(-6), 1.0);
  EXPECT_NEAR(out[21], Expected(-6), 1.0);
  ListenToSoundBuffers(nullptr, nullptr);
  EXPECT_EQ(calls, 1 + 6 + 5);
  EXPECT_EQ(State(b).volume, -600);
  EXPECT_EQ(State(b).pan, 0);
  ReleaseSoundBuffer(b);
}

TEST_F(MixerTest, OutOfRangeValuesAreRefusedAndKeepTheOldOne) {
  SoundBuffer* b = ConstantBuffer(64, 100);
  EXPECT_EQ(SetSoundBufferVolume(b, 1), 0);
  EXPECT_EQ(SetSoundBufferVolume(b, -10001), 0);
  EXPECT_EQ(SetSoundBufferPan(b, 10001), 0);
  EXPECT_EQ(SetSoundBufferFrequency(b, 99), 0);
  EXPECT_EQ(SetSoundBufferFrequency(b, 200001), 0);
  EXPECT_EQ(SetSoundBufferPosition(b, 128), 0);
  const SoundBufferState s = State(b);
  EXPECT_EQ(s.volume, 0);
  EXPECT_EQ(s.pan, 0);
  EXPECT_EQ(s.frequency, 44100u);
  ReleaseSoundBuffer(b);
}

// One sine cycle looping at a rate that is no whole multiple of the output:
// every frame, the seam's included, is the linear interpolation of the
// periodic wave. A seam that restarts or reads past the end shows at once.
TEST_F(MixerTest, LoopSeamIsInterpolatedLikeAnyOtherFrame) {
  constexpr int kCycle = 32;
  std::vector<int16_t> wave;
  for (int i = 0; i < kCycle; ++i)
    wave.push_back(static_cast<int16_t>(std::lround(20000 * std::sin(2 * std::numbers::pi * i / kCycle))));
  SoundBuffer* b = MonoBuffer(wave, 63232);
  ASSERT_EQ(PlaySoundBuffer(b, 1), 1);
  const std::vector<int16_t> left = Channel(Render(4000), 0);
  const double step = 63232.0 / 44100.0;
  for (size_t j = Ramp(); j < left.size(); ++j) {  // from where the start's ramp is over
    const double x = std::fmod(j * step, kCycle);
    const int i = static_cast<int>(x);
    const double f = x - i;
    const double expected = wave[i] + f * (wave[(i + 1) % kCycle] - wave[i]);
    ASSERT_NEAR(left[j], expected, 2.0) << "frame " << j;
  }
  ReleaseSoundBuffer(b);
}

TEST_F(MixerTest, SumsClipInsteadOfWrapping) {
  SoundBuffer* a = ConstantBuffer(64, 30000);
  SoundBuffer* b = ConstantBuffer(64, 30000);
  SoundBuffer* c = ConstantBuffer(64, -30000);
  EXPECT_EQ(PlaySoundBuffer(a, 1), 1);
  EXPECT_EQ(PlaySoundBuffer(b, 1), 1);
  std::vector<int16_t> out = Render(Ramp() + 16);
  EXPECT_EQ(out[2 * (Ramp() + 5)], 32767);
  EXPECT_EQ(PlaySoundBuffer(c, 1), 1);
  EXPECT_EQ(StopSoundBuffer(a), 1);
  EXPECT_EQ(StopSoundBuffer(b), 1);
  EXPECT_EQ(SetSoundBufferVolume(c, 0), 1);
  out = Render(Ramp() + 16);
  EXPECT_EQ(out[2 * (Ramp() + 5)], -30000);
  for (SoundBuffer* x : {a, b, c}) ReleaseSoundBuffer(x);
}

// 8-bit unsigned sources and a stereo source keep their channels apart.
TEST_F(MixerTest, EightBitStereoSourceKeepsItsChannels) {
  const PcmFormat format = Pcm(2, 8, 44100);
  SoundBuffer* b = CreateSoundBuffer(device_, BufferDescription{0x80E2, 16, &format});
  ASSERT_NE(b, nullptr);
  void* r1;
  uint32_t n1;
  ASSERT_EQ(LockSoundBuffer(b, &r1, &n1, nullptr, nullptr), 1);
  for (uint32_t i = 0; i < n1; ++i) static_cast<uint8_t*>(r1)[i] = i % 2 ? 64 : 192;
  ASSERT_EQ(UnlockSoundBuffer(b, r1, n1, nullptr, 0), 1);
  EXPECT_EQ(PlaySoundBuffer(b, 1), 1);
  const std::vector<int16_t> out = Render(Ramp() + 8);
  EXPECT_EQ(out[2 * (Ramp() + 3)], 64 * 256);
  EXPECT_EQ(out[2 * (Ramp() + 3) + 1], -64 * 256);
  ReleaseSoundBuffer(b);
}

// The default output: 22,050 Hz, 8-bit unsigned stereo, 128 = silence.
TEST(MixerOutput, DefaultFormatIsEightBitStereoAt22050) {
  UseAudioOutput(AudioOutputKind::pulled);
  SoundDevice* d = CreateSoundDevice();
  ASSERT_NE(d, nullptr);
  PcmFormat f{};
  ASSERT_EQ(GetAudioOutputFormat(&f), 1);
  EXPECT_EQ(f.samples_per_sec, 22050u);
  EXPECT_EQ(f.bits_per_sample, 8);
  EXPECT_EQ(f.channels, 2);
  const PcmFormat mono = Pcm(1, 8, 22050);
  SoundBuffer* b = CreateSoundBuffer(d, BufferDescription{0x80E2, 4, &mono});
  void* r1;
  uint32_t n1;
  EXPECT_EQ(LockSoundBuffer(b, &r1, &n1, nullptr, nullptr), 1);
  std::memset(r1, 192, n1);
  EXPECT_EQ(UnlockSoundBuffer(b, r1, n1, nullptr, 0), 1);
  std::vector<uint8_t> out(2 * (RampFrames(22050) + 1));
  RenderAudio(out.data(), 2);
  EXPECT_EQ(out[0], 128);
  EXPECT_EQ(SetSoundBufferPan(b, -10000), 1);
  EXPECT_EQ(PlaySoundBuffer(b, 1), 1);
  RenderAudio(out.data(), RampFrames(22050) + 1);  // the last frame past the start's ramp
  EXPECT_EQ(out[out.size() - 2], 192);
  EXPECT_EQ(out.back(), 128);
  ReleaseSoundBuffer(b);
  ReleaseSoundDevice(d);
  UseAudioOutput(AudioOutputKind::device);
}

// Steps each loop must handle: at and around one, two and four source frames
// per output frame (where the loops change how they read), the melody's top
// rate at 44,100 and 22,050 Hz, slow and very fast ones.
constexpr uint64_t kSteps[] = {1ull << 32,       (1ull << 32) - 1, (1ull << 32) + 1, 0x16F3A8E00ull,
                               (2ull << 32) - 1, 2ull << 32,       (2ull << 32) + 1, 0x2DE751C00ull,
                               0x3A0000001ull,   (4ull << 32) - 1, 4ull << 32,       0x0C0000000ull,
                               0x91A2B3C4Dull,   0x00001234Full};
constexpr uint32_t kGuard = 64;  // the frames after a block's end that continue it

// A span of `frames` whose last frame lies in the block's last source frame,
// so a loop reading past the guard frames reads outside `samples`.
MixSpan SpanEndingAtBlockEnd(const std::vector<float>& samples, uint32_t channels, uint64_t step,
                             uint32_t frames, float* left, float* right) {
  const uint64_t last = ((samples.size() / channels - kGuard - 1) << 32) + 0x89ABCDEFull;
  return MixSpan{samples.data(), last - (frames - 1) * step, step, frames, 0.7f, 0.3f, left, right};
}

// Where a span's gains come from: the span's own pair; a ramp under way
// from other gains, ending inside the span or past it, or just begun; each
// frame's own gains. Every loop must take each of them.
struct GainSource {
  const char* name;
  void (*apply)(MixSpan& span, std::vector<float>& left, std::vector<float>& right);
};
const GainSource kGainSources[] = {
    {"span gains", [](MixSpan&, std::vector<float>&, std::vector<float>&) {}},
    {"ramp ending inside",
     [](MixSpan& s, std::vector<float>&, std::vector<float>&) {
       s.ramp_from_left = 0.05f;
       s.ramp_from_right = 0.9f;
       s.ramp_done = 40;
       s.ramp_length = 40 + s.frames / 2 + 1;
     }},
    {"ramp just begun",
     [](MixSpan& s, std::vector<float>&, std::vector<float>&) {
       s.ramp_from_left = 0.0f;
       s.ramp_from_right = 0.0f;
       s.ramp_length = 600;
     }},
    {"frame gains",
     [](MixSpan& s, std::vector<float>& left, std::vector<float>& right) {
       for (uint32_t j = 0; j < s.frames; ++j) {
         left.push_back(0.3f + 0.002f * float(j % 101));
         right.push_back(0.9f - 0.003f * float(j % 89));
       }
       s.frame_gains_left = left.data();
       s.frame_gains_right = right.data();
     }},
};

// Every loop the processor runs adds what the portable loop adds, to float
// rounding (the vector loops fuse multiply and add), for every step it takes,
// spans that end mid-pass and at the block's end, and every source of gains.
TEST(MixKernels, EveryLoopMatchesThePortableOne) {
  for (const MixKernelEntry& k : MixKernelsOnThisProcessor()) {
    std::vector<float> samples(k.channels * (1024 + kGuard));
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = std::sin(0.37 * i) * 0.8f;
    const MixKernel portable = FindPortableMixKernel(k.channels);
    for (const GainSource& gains : kGainSources)
      for (uint64_t step : kSteps) {
        if (step > k.max_step) continue;
        for (uint32_t frames : {1u, 7u, 8u, 9u, 15u, 16u, 17u, 63u, 255u}) {
          if ((frames - 1) * step > (1000ull << 32)) continue;  // starts before the block
          std::vector<float> l1(frames, 0.1f), r1(frames, -0.1f), l2 = l1, r2 = r1, gl, gr;
          MixSpan a = SpanEndingAtBlockEnd(samples, k.channels, step, frames, l1.data(), r1.data());
          MixSpan b = SpanEndingAtBlockEnd(samples, k.channels, step, frames, l2.data(), r2.data());
          gains.apply(a, gl, gr);
          b.ramp_from_left = a.ramp_from_left;
          b.ramp_from_right = a.ramp_from_right;
          b.ramp_done = a.ramp_done;
          b.ramp_length = a.ramp_length;
          b.frame_gains_left = a.frame_gains_left;
          b.frame_gains_right = a.frame_gains_right;
          k.kernel(a);
          portable(b);
          for (uint32_t j = 0; j < frames; ++j) {
            ASSERT_NEAR(l1[j], l2[j], 2e-6) << k.name << " " << gains.name << " step " << step << " frame " << j;
            ASSERT_NEAR(r1[j], r2[j], 2e-6) << k.name << " " << gains.name << " step " << step << " frame " << j;
          }
        }
      }
  }
}

// A ramp's gains: each frame between where it starts and where it goes, in
// order, and after its last frame exactly where it goes; a ramp from the
// gains it goes to changes no bit of any loop's frames.
TEST(MixKernels, RampsMoveFromTheirStartToTheSpanGainsAndNoFurther) {
  std::vector<float> samples(1024 + kGuard, 0.5f);
  for (const MixKernelEntry& k : MixKernelsOnThisProcessor()) {
    if (k.channels != 1) continue;
    for (uint32_t frames : {5u, 16u, 100u, 200u}) {
      std::vector<float> l(frames, 0.0f), r(frames, 0.0f);
      MixSpan s{samples.data(), 0, 1ull << 32, frames, 0.8f, 0.2f, l.data(), r.data()};
      s.ramp_from_left = 0.0f;
      s.ramp_from_right = 1.0f;
      s.ramp_done = 10;
      s.ramp_length = 100;
      k.kernel(s);
      for (uint32_t j = 0; j < frames; ++j) {
        SCOPED_TRACE(std::string(k.name) + " frame " + std::to_string(j));
        if (10 + j < 100) {
          const float w = RampWeight(10 + j, 100);
          ASSERT_NEAR(l[j], 0.5f * 0.8f * w, 1e-6);
          ASSERT_NEAR(r[j], 0.5f * (1.0f - 0.8f * w), 1e-6);
          ASSERT_TRUE(j == 0 || (l[j] > l[j - 1] && r[j] < r[j - 1]));
        } else {
          ASSERT_EQ(l[j], 0.5f * 0.8f);
          ASSERT_EQ(r[j], 0.5f * 0.2f);
        }
      }
      std::vector<float> l2(frames, 0.0f), r2(frames, 0.0f), l3 = l2, r3 = r2;
      MixSpan flat{samples.data(), 0, 1ull << 32, frames, 0.8f, 0.2f, l2.data(), r2.data()};
      k.kernel(flat);
      flat.left = l3.data();
      flat.right = r3.data();
      flat.ramp_from_left = 0.8f;
      flat.ramp_from_right = 0.2f;
      flat.ramp_length = 1000;
      k.kernel(flat);
      ASSERT_EQ(l2, l3) << k.name;
      ASSERT_EQ(r2, r3) << k.name;
    }
  }
}

// The vector loops differ only in how they read the source frames, so they
// add the same bits: a song renders the same bytes whichever loop a step picks.
TEST(MixKernels, VectorLoopsAgreeBitForBit) {
  std::vector<float> samples(1024 + kGuard);
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = std::sin(1.91 * i) * 0.9f;
  const std::vector<MixKernelEntry> all = MixKernelsOnThisProcessor();
  const MixKernelEntry* reference = nullptr;  // the loop that takes any step the slow way
  for (const MixKernelEntry& k : all)
    if (std::string(k.name) == "avx2 gather") reference = &k;
  if (reference == nullptr) GTEST_SKIP() << "no vector loops on this processor";
  for (const MixKernelEntry& k : all) {
    if (k.kernel == reference->kernel || std::string(k.name).rfind("portable", 0) == 0) continue;
    for (const GainSource& gains : kGainSources)
      for (uint64_t step : kSteps) {
        if (step > k.max_step) continue;
        for (uint32_t frames : {5u, 8u, 13u, 16u, 100u}) {
          if ((frames - 1) * step > (1000ull << 32)) continue;
          std::vector<float> l1(frames, 0.25f), r1(frames, 0.5f), l2 = l1, r2 = r1, gl, gr;
          MixSpan a = SpanEndingAtBlockEnd(samples, 1, step, frames, l1.data(), r1.data());
          gains.apply(a, gl, gr);
          MixSpan b = a;
          b.left = l2.data();
          b.right = r2.data();
          k.kernel(a);
          reference->kernel(b);
          ASSERT_EQ(std::memcmp(l1.data(), l2.data(), frames * sizeof(float)), 0)
              << k.name << " " << gains.name << " step " << step;
          ASSERT_EQ(std::memcmp(r1.data(), r2.data(), frames * sizeof(float)), 0)
              << k.name << " " << gains.name << " step " << step;
        }
      }
  }
}

// Writing over the accumulators gives the bits adding into zeros gives, for
// every loop, step and length (vector tails included), whatever the
// accumulators held before (here NaN and a huge value): a stem's first voice
// writes over its rows instead of the rows being cleared after each block.
TEST(MixKernels, EveryLoopWritingOverGivesTheBitsOfAddingToZeros) {
  for (const MixKernelEntry& k : MixKernelsOnThisProcessor()) {
    std::vector<float> samples(k.channels * (1024 + kGuard));
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = std::sin(0.53 * i) * 0.7f;
    for (const GainSource& gains : kGainSources)
      for (uint64_t step : kSteps) {
        if (step > k.max_step) continue;
        for (uint32_t frames : {1u, 7u, 8u, 15u, 16u, 17u, 255u}) {
          if ((frames - 1) * step > (1000ull << 32)) continue;
          std::vector<float> l1(frames, std::numeric_limits<float>::quiet_NaN()), r1(frames, 1e30f);
          std::vector<float> l2(frames, 0.0f), r2(frames, 0.0f), gl, gr;
          MixSpan over = SpanEndingAtBlockEnd(samples, k.channels, step, frames, l1.data(), r1.data());
          gains.apply(over, gl, gr);
          MixSpan added = over;
          added.left = l2.data();
          added.right = r2.data();
          over.overwrite = true;
          k.kernel(over);
          k.kernel(added);
          ASSERT_EQ(std::memcmp(l1.data(), l2.data(), frames * sizeof(float)), 0)
              << k.name << " " << gains.name << " step " << step;
          ASSERT_EQ(std::memcmp(r1.data(), r2.data(), frames * sizeof(float)), 0)
              << k.name << " " << gains.name << " step " << step;
        }
      }
  }
}

// Samples that test a quantiser: rounding ties, both clip edges, values just
// inside them and far beyond, and a tail shorter than a vector.
void QuantiserCases(std::vector<float>& left, std::vector<float>& right) {
  for (float scale : {128.0f, 32768.0f})
    for (int k = -140; k <= 140; ++k)
      for (float d : {-0.5f, -0.25f, 0.0f, 0.25f, 0.5f, 1.5f}) {
        left.push_back((k * 1.0f + d) / scale);
        right.push_back((-k * 1.0f + d) / scale);
      }
  for (float x : {1.0f, -1.0f, 0.99999f, -0.99999f, 2.5f, -7.0f, 1e-9f, -0.0f, 1e6f, -1e6f,
                  std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()}) {
    left.push_back(x);
    right.push_back(-x * 0.5f);
  }
  left.resize(left.size() / 16 * 16 + 5, 0.3f);  // a tail of 5
  right.resize(left.size(), -0.3f);
}

// Each quantiser writes the portable one's bytes.
TEST(MixKernels, EveryQuantiserMatchesThePortableOne) {
  std::vector<float> left, right;
  QuantiserCases(left, right);
  const uint32_t frames = static_cast<uint32_t>(left.size());
  for (const QuantiserEntry& q : QuantisersOnThisProcessor()) {
    const QuantiseKernel portable = [&] {
      for (const QuantiserEntry& p : QuantisersOnThisProcessor())
        if (std::string(p.name) == "portable" && p.channels == q.channels && p.bits == q.bits) return p.kernel;
      return QuantiseKernel{nullptr};
    }();
    ASSERT_NE(portable, nullptr) << q.name;
    const size_t bytes = size_t(frames) * q.channels * q.bits / 8;
    std::vector<uint8_t> a(bytes + 1, 0xA5), b(bytes + 1, 0xA5);
    q.kernel(left.data(), right.data(), frames, a.data());
    portable(left.data(), right.data(), frames, b.data());
    EXPECT_EQ(a, b) << q.name << " " << q.channels << " channels, " << q.bits << " bits";
  }
}

// A group's one-pass loop does what quantising each stem and adding them into
// the mix do one after the other: the quantiser's bytes for each stem, the
// same float sums in the group's order (the first group starting from its
// first stem, the last one's quantised instead of stored, a muted group's
// left out), the stems' rows as they were, and each one's largest magnitude.
TEST(MixKernels, EveryStemLoopQuantisesAndAddsAsTheSeparateStepsDo) {
  std::vector<float> cases_left, cases_right;
  QuantiserCases(cases_left, cases_right);
  const uint32_t frames = static_cast<uint32_t>(cases_left.size());
  // Four stems of different sound: the cases turned about and scaled.
  std::vector<float> left[kStemGroupSize], right[kStemGroupSize];
  float expected_peak[kStemGroupSize] = {};
  for (uint32_t k = 0; k < kStemGroupSize; ++k) {
    for (uint32_t i = 0; i < frames; ++i) {
      const uint32_t at = (i + 37 * k) % frames;
      const float scale = k % 2 ? -0.75f : 1.0f;
      left[k].push_back(cases_left[at] * scale);
      right[k].push_back(cases_right[(at + 11 * k) % frames] * scale);
      expected_peak[k] = std::max({expected_peak[k], std::fabs(left[k][i]), std::fabs(right[k][i])});
    }
  }
  std::vector<float> mix_left(frames), mix_right(frames);
  for (uint32_t i = 0; i < frames; ++i) {
    mix_left[i] = 0.001f * float(i % 97) - 0.03f;
    mix_right[i] = 0.3f - 0.0007f * float(i % 89);
  }
  using Mix = StemGroup::Mix;
  const struct {
    Mix mix;
    const char* name;
  } kModes[] = {{Mix::none, "muted"}, {Mix::add, "adding"}, {Mix::first, "first"},
                {Mix::last, "last"}, {Mix::only, "first and last"}};
  for (const StemKernelEntry& k : StemKernelsOnThisProcessor()) {
    ASSERT_EQ(FindStemKernel(k.channels, k.bits), k.kernel) << k.name;
    const QuantiseKernel quantise = FindQuantiser(k.channels, k.bits);
    const size_t bytes = size_t(frames) * k.channels * k.bits / 8;
    for (uint32_t count = 1; count <= kStemGroupSize; ++count)
      for (const auto& mode : kModes) {
        SCOPED_TRACE(std::string(k.name) + " " + std::to_string(k.bits) + " bits, " + std::to_string(count) +
                     " stems, " + mode.name);
        const bool adds = mode.mix != Mix::none;
        const bool first = mode.mix == Mix::first || mode.mix == Mix::only;
        const bool last = mode.mix == Mix::last || mode.mix == Mix::only;
        // What the separate steps give.
        std::vector<float> expected_ml = mix_left, expected_mr = mix_right;
        for (uint32_t i = 0; adds && i < frames; ++i)
          for (uint32_t s = 0; s < count; ++s) {
            expected_ml[i] = first && s == 0 ? left[s][i] : expected_ml[i] + left[s][i];
            expected_mr[i] = first && s == 0 ? right[s][i] : expected_mr[i] + right[s][i];
          }
        std::vector<uint8_t> expected_mix_out(bytes + 1, 0xA5);
        if (last) quantise(expected_ml.data(), expected_mr.data(), frames, expected_mix_out.data());

        std::vector<float> l[kStemGroupSize], r[kStemGroupSize];
        std::vector<uint8_t> out[kStemGroupSize];
        StemGroup group{};
        for (uint32_t s = 0; s < count; ++s) {
          l[s] = left[s];
          r[s] = right[s];
          out[s].assign(bytes + 1, 0xA5);
          group.left[s] = l[s].data();
          group.right[s] = r[s].data();
          group.out[s] = out[s].data();
        }
        std::vector<float> ml = mix_left, mr = mix_right;
        std::vector<uint8_t> mix_out(bytes + 1, 0xA5);
        group.count = count;
        group.mix = mode.mix;
        group.mix_left = ml.data();
        group.mix_right = mr.data();
        group.mix_out = mix_out.data();
        float peaks[kStemGroupSize] = {};
        k.kernel(group, frames, peaks);

        for (uint32_t s = 0; s < count; ++s) {
          std::vector<uint8_t> expected_out(bytes + 1, 0xA5);
          quantise(left[s].data(), right[s].data(), frames, expected_out.data());
          EXPECT_EQ(out[s], expected_out) << "stem " << s;
          EXPECT_EQ(std::memcmp(l[s].data(), left[s].data(), frames * sizeof(float)), 0) << "stem " << s;
          EXPECT_EQ(std::memcmp(r[s].data(), right[s].data(), frames * sizeof(float)), 0) << "stem " << s;
          EXPECT_EQ(peaks[s], expected_peak[s]) << "stem " << s;
        }
        EXPECT_EQ(mix_out, expected_mix_out);
        if (last) continue;  // the float mix is not stored: only its quantised bytes count
        EXPECT_EQ(std::memcmp(ml.data(), expected_ml.data(), frames * sizeof(float)), 0);
        EXPECT_EQ(std::memcmp(mr.data(), expected_mr.data(), frames * sizeof(float)), 0);
      }
  }
}

}  // namespace
