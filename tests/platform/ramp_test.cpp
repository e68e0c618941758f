// Where a voice starts, stops, jumps or changes volume or pan, the mixer
// ramps instead of cutting the waveform: no broadband click at a note
// change, exact silence once a stopped voice has faded, and the same bytes
// however the output is cut into pulls.
#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <functional>
#include <numbers>
#include <string>

#include "mixer_fixture.h"
#include "platform/audio/stem_mix.h"
#include "platform/time/timer.h"
#include "platform/time/virtual_clock.h"

namespace {

constexpr uint32_t kRate = 44100;  // the fixture's output; the buffers play at it, one sample a frame
const uint32_t kRamp = RampFrames(kRate);

// `cycles` cycles of a cosine of `period` frames: its first sample is its
// peak, as a melody waveform's may be, so a start or an end there is a step.
std::vector<int16_t> Cosine(int period, int cycles = 1, double level = 16000) {
  std::vector<int16_t> out(size_t(period) * cycles);
  for (size_t i = 0; i < out.size(); ++i)
    out[i] = int16_t(std::lround(level * std::cos(2 * std::numbers::pi * double(i) / period)));
  return out;
}

// Energy above `cutoff` Hz of `signal` in a Hann window of `width` frames centred on `centre`.
double HighBandEnergy(const std::vector<double>& signal, size_t centre, size_t width, double cutoff) {
  std::vector<double> x(width);
  for (size_t i = 0; i < width; ++i) {
    const double hann = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * double(i) / double(width));
    x[i] = hann * signal.at(centre - width / 2 + i);
  }
  double energy = 0;
  for (size_t k = size_t(std::ceil(cutoff * double(width) / kRate)); k <= width / 2; ++k) {
    std::complex<double> sum = 0;
    for (size_t i = 0; i < width; ++i)
      sum += x[i] * std::polar(1.0, -2 * std::numbers::pi * double(k) * double(i) / double(width));
    energy += std::norm(sum);
  }
  return energy;
}

std::vector<double> AsDoubles(const std::vector<int16_t>& samples) { return {samples.begin(), samples.end()}; }

// A change made at frame kAt of a render: what the mixer plays (`change`,
// on buffers made by `make`), and what a hard cut plays, sample by sample
// from the same raw samples (`cut`, the frame's sample or 0). The window
// is centred `centre` frames after the change.
constexpr uint32_t kAt = 4450;  // half way through a 100-frame cycle

class Ramps : public MixerTest {
 public:
  SoundBuffer* MonoBufferFor(const std::vector<int16_t>& samples) { return MonoBuffer(samples, kRate); }
};

struct ChangeCase {
  const char* name;
  int centre;
  std::function<void(Ramps&, std::vector<SoundBuffer*>&)> make, change;
  std::function<double(uint32_t frame)> cut;
};

const std::vector<int16_t> kLow = Cosine(100), kHigh = Cosine(67), kPluck = Cosine(100, 4);
double Looping(const std::vector<int16_t>& wave, uint32_t frame) { return wave[frame % wave.size()]; }

const ChangeCase kChanges[] = {
    // As a melody track changes note: the old buffer finishes its pass, the other starts.
    {"note change", 25,
     [](Ramps& t, std::vector<SoundBuffer*>& b) {
       b = {t.MonoBufferFor(kLow), t.MonoBufferFor(kHigh)};
       EXPECT_EQ(PlaySoundBuffer(b[0], 1), 1);
     },
     [](Ramps&, std::vector<SoundBuffer*>& b) {
       EXPECT_EQ(PlaySoundBuffer(b[0], 0), 1);
       EXPECT_EQ(PlaySoundBuffer(b[1], 1), 1);
     },
     [](uint32_t f) {
       return (f < kAt + 50 ? Looping(kLow, f) : 0.0) + (f >= kAt ? Looping(kHigh, f - kAt) : 0.0);
     }},
    {"stop", 0,
     [](Ramps& t, std::vector<SoundBuffer*>& b) {
       b = {t.MonoBufferFor(kLow)};
       EXPECT_EQ(PlaySoundBuffer(b[0], 1), 1);
     },
     [](Ramps&, std::vector<SoundBuffer*>& b) { EXPECT_EQ(StopSoundBuffer(b[0]), 1); },
     [](uint32_t f) { return f < kAt ? Looping(kLow, f) : 0.0; }},
    {"position jump", 0,
     [](Ramps& t, std::vector<SoundBuffer*>& b) {
       b = {t.MonoBufferFor(kLow)};
       EXPECT_EQ(PlaySoundBuffer(b[0], 1), 1);
     },
     [](Ramps&, std::vector<SoundBuffer*>& b) { EXPECT_EQ(SetSoundBufferPosition(b[0], 2 * 20), 1); },
     [](uint32_t f) { return f < kAt ? Looping(kLow, f) : Looping(kLow, f - kAt + 20); }},
    {"release while playing", 0,
     [](Ramps& t, std::vector<SoundBuffer*>& b) {
       b = {t.MonoBufferFor(kLow)};
       EXPECT_EQ(PlaySoundBuffer(b[0], 1), 1);
     },
     [](Ramps&, std::vector<SoundBuffer*>& b) {
       ReleaseSoundBuffer(b[0]);
       b.clear();
     },
     [](uint32_t f) { return f < kAt ? Looping(kLow, f) : 0.0; }},
    // A buffer played once from its start, to its end.
    {"pluck", 200,
     [](Ramps& t, std::vector<SoundBuffer*>& b) { b = {t.MonoBufferFor(kPluck)}; },
     [](Ramps&, std::vector<SoundBuffer*>& b) { EXPECT_EQ(PlaySoundBuffer(b[0], 0), 1); },
     [](uint32_t f) { return f >= kAt && f < kAt + 400 ? double(kPluck[f - kAt]) : 0.0; }},
};

// The mixer's output leaves at least 30 dB less energy above 8 kHz around
// each change than cutting the same samples does.
TEST_F(Ramps, ChangesLeaveFarLessHighBandEnergyThanAHardCut) {
  constexpr size_t kWindow = 1024;
  for (const ChangeCase& c : kChanges) {
    SCOPED_TRACE(c.name);
    std::vector<SoundBuffer*> buffers;
    c.make(*this, buffers);
    std::vector<int16_t> left = Channel(Render(kAt), 0);
    c.change(*this, buffers);
    const std::vector<int16_t> after = Channel(Render(4000), 0);
    left.insert(left.end(), after.begin(), after.end());
    std::vector<double> cut(left.size());
    for (uint32_t f = 0; f < cut.size(); ++f) cut[f] = std::lround(c.cut(f));
    const size_t centre = kAt + c.centre;
    // Before the change, both are the same samples.
    for (uint32_t f = kRamp; f < kAt; ++f) ASSERT_EQ(left[f], cut[f]) << "frame " << f;
    const double ramped = HighBandEnergy(AsDoubles(left), centre, kWindow, 8000);
    const double hard = HighBandEnergy(cut, centre, kWindow, 8000);
    const double db = 10 * std::log10(hard / ramped);
    std::printf("%-22s %5.1f dB less energy above 8 kHz than a hard cut (ramp %u frames)\n", c.name, db, kRamp);
    EXPECT_GE(db, 30.0);
    for (SoundBuffer* b : buffers) ReleaseSoundBuffer(b);
    Render(4 * kRamp);
  }
}

// However a sound ends, what follows its ramp is exact silence, and nothing in
// the ramp is louder than the sound was: a stop and a release (a tail), a
// pass played once (its fade ends at the pass's end, so it sounds as long as
// ever), and a loop played once, fading to its pass's end, or, less than a
// ramp from it, through a tail.
TEST_F(Ramps, EndsReachExactSilenceAfterTheirRamp) {
  constexpr int16_t kLevel = 16000;
  const struct {
    const char* name;
    bool looping;
    uint32_t played;  // frames before the end call
    std::function<void(SoundBuffer*&)> end;
    uint32_t silent_from;  // frames after the end call
  } kEnds[] = {
      {"stop", true, 300, [](SoundBuffer*& b) { EXPECT_EQ(StopSoundBuffer(b), 1); }, kRamp},
      {"release", true, 300, [](SoundBuffer*& b) { ReleaseSoundBuffer(b); b = nullptr; }, kRamp},
      {"pass played once", false, 300, [](SoundBuffer*&) {}, 1000 - 300},
      {"loop played once", true, 300, [](SoundBuffer*& b) { EXPECT_EQ(PlaySoundBuffer(b, 0), 1); }, 1000 - 300},
      {"loop played once near its end", true, 950, [](SoundBuffer*& b) { EXPECT_EQ(PlaySoundBuffer(b, 0), 1); }, kRamp},
  };
  for (const auto& e : kEnds) {
    SCOPED_TRACE(e.name);
    SoundBuffer* b = ConstantBuffer(1000, kLevel);
    ASSERT_EQ(PlaySoundBuffer(b, e.looping ? 1 : 0), 1);
    EXPECT_EQ(Channel(Render(e.played), 0).back(), kLevel);
    e.end(b);
    const std::vector<int16_t> out = Channel(Render(2000), 0);
    for (uint32_t f = 0; f < e.silent_from; ++f) {
      ASSERT_GT(out[f], 0) << "frame " << f << ": fading, not cut";
      ASSERT_LE(out[f], f == 0 ? kLevel : out[f - 1]) << "frame " << f;
    }
    EXPECT_LE(out[e.silent_from - 1], kLevel / int(kRamp) + 1) << "the last frame is the ramp's quietest";
    for (uint32_t f = e.silent_from; f < out.size(); ++f) ASSERT_EQ(out[f], 0) << "frame " << f;
    if (b != nullptr) {
      EXPECT_FALSE(State(b).playing);
      ReleaseSoundBuffer(b);
    }
  }
}

// A stop keeps the buffer's own play semantics: stopped at once where it
// stood, however long its sound takes to fade; played again, it resumes there.
TEST_F(Ramps, AStoppedBufferReportsItsPositionWhileItsSoundFades) {
  std::vector<int16_t> ramp(1000);
  for (int i = 0; i < 1000; ++i) ramp[i] = int16_t(10 * i + 100);
  SoundBuffer* b = MonoBuffer(ramp);
  EXPECT_EQ(PlaySoundBuffer(b, 1), 1);
  Render(500);
  EXPECT_EQ(StopSoundBuffer(b), 1);
  EXPECT_FALSE(State(b).playing);
  EXPECT_EQ(State(b).position, 2u * 500);
  Render(kRamp / 2);
  EXPECT_EQ(State(b).position, 2u * 500) << "the fading sound is not the buffer's";
  EXPECT_EQ(PlaySoundBuffer(b, 1), 1);
  const std::vector<int16_t> out = Channel(Render(2 * kRamp), 0);
  EXPECT_EQ(out.back(), ramp[500 + 2 * kRamp - 1]) << "resumed where it stopped";
  ReleaseSoundBuffer(b);
}

// A volume or pan change moves each channel from the old gain to the new one
// over the ramp, a little at a time, and then stays there.
TEST_F(Ramps, VolumeAndPanJumpsAreRamped) {
  const struct {
    int32_t volume, pan;
  } kJumps[] = {{-2000, 0}, {-600, -2560}, {0, 10000}, {-10000, 0}};
  for (const auto& j : kJumps) {
    SCOPED_TRACE(std::to_string(j.volume) + " " + std::to_string(j.pan));
    SoundBuffer* b = ConstantBuffer(64, 16384);
    EXPECT_EQ(PlaySoundBuffer(b, 1), 1);
    Render(2 * kRamp);
    EXPECT_EQ(SetSoundBufferVolume(b, j.volume), 1);
    EXPECT_EQ(SetSoundBufferPan(b, j.pan), 1);
    const std::vector<int16_t> out = Render(2 * kRamp);
    for (int channel : {0, 1}) {
      const std::vector<int16_t> c = Channel(out, channel);
      const double db = j.volume - (channel == 0 ? std::max(j.pan, 0) : -std::min(j.pan, 0));
      const double target = db <= -10000 ? 0 : 16384 * std::pow(10.0, db / 2000);
      const double most = (16384 - target) / kRamp + 1;
      for (uint32_t f = 0; f < c.size(); ++f) {
        const int16_t before = f == 0 ? 16384 : c[f - 1];
        ASSERT_LE(before - c[f], most) << "channel " << channel << " frame " << f;
        ASSERT_GE(before, c[f]) << "channel " << channel << " frame " << f;
      }
      EXPECT_NEAR(c[kRamp], target, 1.0) << "channel " << channel;
      EXPECT_NEAR(c.back(), target, 1.0) << "channel " << channel;
    }
    ReleaseSoundBuffer(b);
  }
}

// Tails and ramps under way fall across pulls: the same calls at the same
// frames render the same bytes whether pulled in blocks or in odd pieces,
// with stem mixing on or off (the tails go to their voices' stems).
TEST_F(Ramps, TheSameCallsRenderTheSameBytesHoweverTheOutputIsPulled) {
  struct Scene {
    std::vector<SoundBuffer*> b;
    int ticks = 0;
    static void Tick(uint32_t, void* user) {
      auto* s = static_cast<Scene*>(user);
      const int k = ++s->ticks;
      SoundBuffer* melody = s->b[k % 2];
      EXPECT_EQ(PlaySoundBuffer(s->b[(k + 1) % 2], 0), 1);  // the old note runs out
      EXPECT_EQ(SetSoundBufferFrequency(melody, 30000 + 911 * (k % 7)), 1);
      EXPECT_EQ(PlaySoundBuffer(melody, 1), 1);
      EXPECT_EQ(SetSoundBufferVolume(melody, -(k * 130) % 1500), 1);
      EXPECT_EQ(SetSoundBufferPan(s->b[2], (k * 977) % 4000 - 2000), 1);
      if (k % 3 == 0) EXPECT_EQ(StopSoundBuffer(s->b[2]), 1);
      if (k % 3 == 1) EXPECT_EQ(PlaySoundBuffer(s->b[2], 1), 1);
      EXPECT_EQ(SetSoundBufferPosition(s->b[3], 2 * ((k * 37) % 300)), 1);
      EXPECT_EQ(PlaySoundBuffer(s->b[3], 0), 1);
    }
  };
  UseVirtualClock(true);
  const auto run = [&](const std::vector<uint32_t>& pulls, bool stems) {
    Scene scene;
    scene.b = {MonoBuffer(Cosine(37), 22050), MonoBuffer(Cosine(53), 22050), MonoBuffer(Cosine(91)),
               MonoBuffer(Cosine(100, 6))};
    for (int s = 0; s < 4; ++s) EXPECT_EQ(SetSoundBufferStem(scene.b[s], s % 2 ? 3 : -1), 1);
    if (stems) EXPECT_EQ(UseStemMixing(device_, true, 8192), 1);
    const uint32_t timer = StartPeriodicTimer(7, 1, Scene::Tick, &scene);  // 308.7 frames: ticks fall mid-pull
    std::vector<int16_t> all;
    for (size_t i = 0; all.size() < 2 * 30000; ++i) {
      const std::vector<int16_t> part = Render(pulls[i % pulls.size()]);
      all.insert(all.end(), part.begin(), part.end());
    }
    EXPECT_EQ(KillPeriodicTimer(timer), 1);
    EXPECT_EQ(UseStemMixing(device_, false), 1);
    for (SoundBuffer* b : scene.b) ReleaseSoundBuffer(b);
    Render(4 * kRamp);
    all.resize(2 * 30000);
    return all;
  };
  const std::vector<int16_t> blocks = run({1024}, false);
  ASSERT_GT(std::count_if(blocks.begin(), blocks.end(), [](int16_t v) { return v != 0; }), 50000);
  EXPECT_EQ(run({37, 1000, 1, 129, 4096}, false), blocks);
  EXPECT_EQ(run({5000, 3}, true), run({1024}, true));
  UseVirtualClock(false);
}

// More voices end at once than the renderer keeps tails for, some released
// with their data: the oldest tails give way, every sample block is freed
// once (the sanitisers watch), and silence follows.
TEST_F(Ramps, ManyVoicesEndingAtOnceFadeAndFreeTheirData) {
  std::vector<SoundBuffer*> buffers;
  for (int i = 0; i < 100; ++i) {
    buffers.push_back(MonoBuffer(Cosine(40 + i, 1, 300)));
    EXPECT_EQ(PlaySoundBuffer(buffers.back(), 1), 1);
  }
  Render(1000);
  for (int i = 0; i < 100; ++i) {
    if (i % 2) {
      EXPECT_EQ(StopSoundBuffer(buffers[i]), 1);
    } else {
      ReleaseSoundBuffer(buffers[i]);
      buffers[i] = nullptr;
    }
  }
  const std::vector<int16_t> out = Render(1000);
  EXPECT_NE(out[0], 0);
  for (size_t i = 2 * kRamp; i < out.size(); ++i) ASSERT_EQ(out[i], 0) << "sample " << i / 2;
  for (SoundBuffer* b : buffers) ReleaseSoundBuffer(b);
  SoundBuffer* next = ConstantBuffer(10, 1);  // collects what the renderer retired
  ReleaseSoundBuffer(next);
}

}  // namespace
