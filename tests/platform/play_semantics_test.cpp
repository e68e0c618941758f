// The four play semantics and stop, each as a script over a 100-frame ramp
// played at the output rate, so every output frame names the source frame
// it came from (or silence).
#include <string>
#include <vector>

#include "mixer_fixture.h"

namespace {

constexpr int kFrames = 100;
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
     {{Step::loop, 0}, {Step::render, 30}, {Step::stop, 0}, {Step::render, 5}, {Step::loop, 0},
      {Step::render, 10}},
     Frames({{30, 10}}), true, 40},
    {"StoppedBufferIsSilent",
     {{Step::loop, 0}, {Step::render, 30}, {Step::stop, 0}, {Step::render, 10}},
     Frames({{-1, 10}}), false, 30},
};

class PlaySemantics : public MixerTest, public ::testing::WithParamInterface<Script> {};

TEST_P(PlaySemantics, OutputAndStateFollowTheScript) {
  std::vector<int16_t> ramp;
  for (int i = 0; i < kFrames; ++i) ramp.push_back(RampValue(i));
  SoundBuffer* b = MonoBuffer(ramp);
  std::vector<int16_t> last;
  for (const Step& s : GetParam().steps) {
    switch (s.kind) {
      case Step::loop: ASSERT_EQ(PlaySoundBuffer(b, 1), 1); break;
      case Step::once: ASSERT_EQ(PlaySoundBuffer(b, 0), 1); break;
      case Step::stop: ASSERT_EQ(StopSoundBuffer(b), 1); break;
      case Step::position: ASSERT_EQ(SetSoundBufferPosition(b, 2 * s.value), 1); break;
      case Step::render: last = Channel(Render(s.value), 0); break;
    }
  }
  const std::vector<int>& expected = GetParam().expected;
  ASSERT_EQ(last.size(), expected.size());
  for (size_t j = 0; j < expected.size(); ++j)
    ASSERT_EQ(last[j], expected[j] < 0 ? 0 : RampValue(expected[j])) << "output frame " << j;
  const SoundBufferState state = State(b);
  EXPECT_EQ(state.playing, GetParam().playing_after);
  EXPECT_EQ(state.position, 2u * GetParam().position_after);
  ReleaseSoundBuffer(b);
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
