// The four play semantics and stop, each as a script over a 100-frame ramp
// played at the output rate, so every output frame names the source frame
// it came from (or silence).
//
// What is heard ramps in where a buffer starts and out where it ends: the
// output runs at 4,000 Hz, where a ramp takes 8 frames of the hundred, and
// a constant buffer given the same script on the other channel shows the
// ramps' gains frame by frame, so each frame still names its source. (A
// stopped buffer is left stopped for longer than a ramp.)
#include <string>
#include <vector>

#include "mixer_fixture.h"

namespace {

constexpr int kFrames = 100;
constexpr uint32_t kOutputRate = 4000;
constexpr int16_t kFull = 20000;  // the constant buffer's level
int16_t RampValue(int frame) { return static_cast<int16_t>(100 + 10 * frame); }

struct Step {
  enum Kind { loop, once, stop, position, render } kind;
  int value;  // frames for position and render
};

struct Script {
  const char* name;
  std::vector<Step> steps;
  std::vector<int> expected;  // source frame per frame of the final render; -1 = silence
  bool playing_after;
  int position_after;  // frames
};

std::vector<int> Frames(std::initializer_list<std::pair<int, int>> runs) {
  std::vector<int> out;
  for (auto [first, count] : runs)
    for (int i = 0; i < count; ++i) out.push_back(first < 0 ? -1 : (first + i) % kFrames);
  return out;
}

const Script kScripts[] = {
    {"LoopStartsAtItsPositionAndRepeatsTheWholeBuffer",
     {{Step::position, 40}, {Step::loop, 0}, {Step::render, 150}},
     Frames({{40, 150}}), true, 90},
    {"OnceOnALoopingBufferFinishesThePassThenStops",
     {{Step::loop, 0}, {Step::render, 130}, {Step::once, 0}, {Step::render, 100}},
     Frames({{30, 70}, {-1, 30}}), false, 0},
    {"OnceStopsAtTheEndWithPositionBackAtTheStart",
     {{Step::once, 0}, {Step::render, 120}},
     Frames({{0, 100}, {-1, 20}}), false, 0},
    {"OnceAfterItEndedPlaysFromTheStartAgain",
     {{Step::once, 0}, {Step::render, 120}, {Step::once, 0}, {Step::render, 20}},
     Frames({{0, 20}}), true, 20},
    {"PlayOnAPlayingBufferOnlyChangesLooping",
     {{Step::once, 0}, {Step::render, 30}, {Step::loop, 0}, {Step::render, 100}},
     Frames({{30, 100}}), true, 30},
    {"LoopAgainOnALoopingBufferDoesNotRestart",
     {{Step::loop, 0}, {Step::render, 30}, {Step::loop, 0}, {Step::render, 10}},
     Frames({{30, 10}}), true, 40},
    {"StopKeepsThePositionAndLoopResumesThere",
     {{Step::loop, 0}, {Step::render, 30}, {Step::stop, 0}, {Step::render, 20}, {Step::loop, 0},
      {Step::render, 10}},
     Frames({{30, 10}}), true, 40},
    {"StoppedBufferIsSilent",
     {{Step::loop, 0}, {Step::render, 30}, {Step::stop, 0}, {Step::render, 30}},
     Frames({{-1, 30}}), false, 30},
};

class PlaySemantics : public MixerTest, public ::testing::WithParamInterface<Script> {};

TEST_P(PlaySemantics, OutputAndStateFollowTheScript) {
  ASSERT_EQ(SetSoundBufferFormat(primary_, Pcm(2, 16, kOutputRate)), 1);
  const uint32_t ramp_frames = RampFrames(kOutputRate);
  std::vector<int16_t> ramp;
  for (int i = 0; i < kFrames; ++i) ramp.push_back(RampValue(i));
  SoundBuffer* b = MonoBuffer(ramp, kOutputRate);
  SoundBuffer* gains = ConstantBuffer(kFrames, kFull, kOutputRate);
  ASSERT_EQ(SetSoundBufferPan(b, kPanLeft), 1);
  ASSERT_EQ(SetSoundBufferPan(gains, kPanRight), 1);
  std::vector<int16_t> last, gain;
  for (const Step& s : GetParam().steps) {
    for (SoundBuffer* x : {b, gains}) {
      switch (s.kind) {
        case Step::loop: ASSERT_EQ(PlaySoundBuffer(x, 1), 1); break;
        case Step::once: ASSERT_EQ(PlaySoundBuffer(x, 0), 1); break;
        case Step::stop: ASSERT_EQ(StopSoundBuffer(x), 1); break;
        case Step::position: ASSERT_EQ(SetSoundBufferPosition(x, 2 * s.value), 1); break;
        case Step::render: break;
      }
    }
    if (s.kind == Step::render) {
      const std::vector<int16_t> out = Render(s.value);
      last = Channel(out, 0);
      gain = Channel(out, 1);
    }
  }
  const std::vector<int>& expected = GetParam().expected;
  ASSERT_EQ(last.size(), expected.size());
  // A silence's first frames may hold the fade of what sounded before (or before this render).
  size_t sounding = 0, full = 0, fading = ramp_frames;
  for (size_t j = 0; j < expected.size(); ++j) {
    if (expected[j] >= 0) {
      ASSERT_NEAR(last[j], RampValue(expected[j]) * double(gain[j]) / kFull, 1.0) << "output frame " << j;
      ++sounding;
      full += gain[j] == kFull;
      fading = ramp_frames;
    } else if (fading > 0) {
      --fading;
      ASSERT_LE(gain[j], j > 0 ? gain[j - 1] : kFull) << "output frame " << j << ": fading out";
    } else {
      ASSERT_EQ(last[j], 0) << "output frame " << j;
      ASSERT_EQ(gain[j], 0) << "output frame " << j;
    }
  }
  EXPECT_GE(full + 2 * ramp_frames, sounding) << "the ramps take a few frames, not the sound";
  const SoundBufferState state = State(b);
  EXPECT_EQ(state.playing, GetParam().playing_after);
  EXPECT_EQ(state.position, 2u * GetParam().position_after);
  ReleaseSoundBuffer(b);
  ReleaseSoundBuffer(gains);
}

INSTANTIATE_TEST_SUITE_P(Buffers, PlaySemantics, ::testing::ValuesIn(kScripts),
                         [](const auto& info) { return std::string(info.param.name); });

// State callers see right after an operation, before any audio is rendered.
TEST_F(MixerTest, NewBufferStandsStoppedAtZeroFullVolumeCentre) {
  SoundBuffer* b = ConstantBuffer(10, 1000, 22050);
  const SoundBufferState s = State(b);
  EXPECT_FALSE(s.playing);
  EXPECT_EQ(s.position, 0u);
  EXPECT_EQ(s.volume, 0);
  EXPECT_EQ(s.pan, 0);
  EXPECT_EQ(s.frequency, 22050u);
  EXPECT_EQ(s.bytes, 20u);
  ASSERT_EQ(PlaySoundBuffer(b, 1), 1);
  EXPECT_TRUE(State(b).playing);
  EXPECT_TRUE(State(b).looping);
  ReleaseSoundBuffer(b);
}

}  // namespace
