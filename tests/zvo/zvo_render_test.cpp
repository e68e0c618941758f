// zvo render: passes with the fade and exact lengths,
// checked on the files the real program writes (44,100 Hz 16-bit stereo, the
// newest edition; 50 ms steps are exactly 2,205 frames, so passes repeat to the frame).
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/song_builder.h"
#include "tests/zvo/zvo_run.h"

using namespace zvo_test;

namespace {

constexpr size_t kStepFrames = 2205;   // 50 ms at 44,100 Hz
constexpr size_t kChannels = 2;

// Samples (both channels) from the first tick of `from` to the first tick of `to`.
std::vector<int16_t> Ticks(const std::vector<int16_t>& all, size_t from, size_t to) {
  const size_t a = (from + 1) * kStepFrames * kChannels, b = (to + 1) * kStepFrames * kChannels;
  EXPECT_LE(b, all.size());
  return {all.begin() + std::min(a, all.size()), all.begin() + std::min(b, all.size())};
}

std::vector<int16_t> Prefix(const std::vector<int16_t>& all, size_t samples) {
  return {all.begin(), all.begin() + std::min(samples, all.size())};
}

std::string Temp(const std::string& name) { return ::testing::TempDir() + name; }

// An eight-step loop of a melody track and a drum track.
std::string LoopingSong() {
  return WriteSong("passes.zvo", SongBuilder().Step(50).Loop(0, 8)
                                     .Note(0, 0, 40, 4, 200).Note(0, 4, 43, 4, 200)
                                     .Track(8, 2).Note(8, 0, 27, 0, 200).Note(8, 4, 27, 0, 200)
                                     .Bytes());
}

TEST(ZvoRenderPassesTest, PlaysThePassesThenTheProgramsFade) {
  const std::string song = LoopingSong();
  const std::string faded = Temp("faded.wav"), cut = Temp("cut.wav"), plain = Temp("plain.wav");
  ASSERT_EQ(Zvo("render " + song + " -o " + faded + " --passes 3").status, 0);
  ASSERT_EQ(Zvo("render " + song + " -o " + cut + " --passes 3 --repeat-one").status, 0);
  const std::vector<int16_t> with_fade = WavSamples(faded), three_passes = WavSamples(cut);
  // Three whole passes without fade, then the fade (64 steps) and the tail.
  ASSERT_EQ(three_passes.size(), (3 * 8 + 1) * kStepFrames * kChannels);
  EXPECT_EQ(Prefix(with_fade, three_passes.size()), three_passes) << "the fade began before the fourth pass";
  EXPECT_NEAR(double(with_fade.size()) / kChannels / 44100, (3 * 8 + 64) * 0.05 + 1.0, 0.1);
  EXPECT_NE(Ticks(with_fade, 24, 32), Ticks(three_passes, 8, 16)) << "the fourth pass is fading";

  // One pass with the fade is the program's default render, byte for byte;
  // --no-fade is the exact cut that --repeat-one makes.
  ASSERT_EQ(Zvo("render " + song + " -o " + plain).status, 0);
  ASSERT_EQ(Zvo("render " + song + " -o " + faded + " --passes 1").status, 0);
  EXPECT_EQ(ReadFile(faded), ReadFile(plain));
  ASSERT_EQ(Zvo("render " + song + " -o " + faded + " --passes 3 --no-fade").status, 0);
  EXPECT_EQ(ReadFile(faded), ReadFile(cut));
}

TEST(ZvoRenderPassesTest, SecondsFillTheirLengthWithSilenceAfterTheFade) {
  const std::string song = LoopingSong(), plain = Temp("plain.wav"), ten = Temp("ten.wav");
  ASSERT_EQ(Zvo("render " + song + " -o " + plain).status, 0);
  ASSERT_EQ(Zvo("render " + song + " -o " + ten + " --seconds 10").status, 0);
  const std::vector<int16_t> faded = WavSamples(plain), filled = WavSamples(ten);
  ASSERT_EQ(filled.size(), 10 * 44100 * kChannels);
  EXPECT_EQ(Prefix(filled, faded.size()), faded);
  EXPECT_TRUE(std::all_of(filled.begin() + faded.size(), filled.end(), [](int16_t s) { return s == 0; }));
}

}  // namespace
