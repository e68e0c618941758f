// zvo render: passes with the fade, exact lengths, loop files and stems,
// checked on the files the real program writes (44,100 Hz 16-bit stereo, the
// newest edition; 50 ms steps are exactly 2,205 frames, so passes repeat to the frame).
#include <unistd.h>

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

// Per process: ctest runs the cases of this file side by side.
std::string Temp(const std::string& name) { return ::testing::TempDir() + std::to_string(getpid()) + "-" + name; }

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

// The tick that ends the fade goes on to play its step (the program's next
// song by then): a render, which has no next song, must not start that step's
// notes and drums after the fade, where they would ring through the tail at
// the fade's last volume. A note and a drum on every step put some on that
// tick; the tail's last half second is then silent, whatever the passes and
// with stems too.
TEST(ZvoRenderPassesTest, NothingStartsAfterTheFadeEnds) {
  SongBuilder every_step;
  every_step.Step(50).Loop(0, 4).Track(8, 2);
  for (int step = 0; step < 4; ++step) every_step.Note(0, step, 40 + step, 1, 200).Note(8, step, 27, 0, 200);
  const std::string song = WriteSong("every-step.zvo", every_step.Bytes());
  const std::string out = Temp("every-step.wav"), dir = Temp("every-step-stems");
  struct Case {
    std::string args, file;
  };
  for (const Case& c : {Case{"-o " + out, out}, Case{"-o " + out + " --passes 3", out},
                        Case{"--stems " + dir, dir + "/mix.wav"}, Case{"--stems " + dir, dir + "/track-00.wav"}}) {
    SCOPED_TRACE(c.args + ": " + c.file);
    ASSERT_EQ(Zvo("render " + song + " " + c.args).status, 0);
    const std::vector<int16_t> samples = WavSamples(c.file);
    const size_t half_second = 44100 / 2 * kChannels;
    ASSERT_GT(samples.size(), half_second);
    EXPECT_TRUE(std::all_of(samples.end() - half_second, samples.end(), [](int16_t v) { return v == 0; }));
  }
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

// Four steps of intro (a melody phrase, released before the loop), then an
// eight-step loop whose last drum rings on over the loop's start.
std::string SongWithIntro() {
  return WriteSong("intro.zvo", SongBuilder().Step(50).Loop(4, 12)
                                    .Note(1, 0, 50, 2, 220).Note(1, 2, 52, 1, 220)
                                    .Note(0, 4, 40, 3, 200).Note(0, 8, 45, 3, 200)
                                    .Track(8, 1).Note(8, 6, 27, 0, 230).Note(8, 11, 20, 0, 240)
                                    .Bytes());
}

struct Sampler {
  uint32_t cue_id, start, end;
};

Sampler ReadSampler(const std::vector<uint8_t>& file) {
  const std::vector<uint8_t> smpl = WavChunk(file, "smpl");
  EXPECT_EQ(smpl.size(), 60u);
  if (smpl.size() < 60) return {};
  EXPECT_EQ(U32(smpl, 28), 1u) << "one loop";
  EXPECT_EQ(U32(smpl, 40), 0u) << "forward";
  return {U32(smpl, 36), U32(smpl, 44), U32(smpl, 48)};
}

TEST(ZvoRenderLoopTest, TheLoopTwiceOverIsTheStraightRenderOfTheSecondAndThirdPasses) {
  const std::string song = SongWithIntro(), straight = Temp("straight.wav");
  const std::string loop = Temp("loop.wav"), intro = Temp("intro.wav");
  ASSERT_EQ(Zvo("render " + song + " -o " + straight + " --repeat-one --passes 3").status, 0);
  const ZvoRun r = Zvo("render " + song + " --loop -o " + loop + " --intro " + intro);
  ASSERT_EQ(r.status, 0) << r.out;
  const std::vector<int16_t> all = WavSamples(straight), looped = WavSamples(loop);
  // First tick of step 4 (loop_begin) is tick 4; the second pass runs ticks 12 to 19, the third 20 to 27.
  EXPECT_EQ(WavSamples(intro), Prefix(all, 5 * kStepFrames * kChannels));
  ASSERT_EQ(looped.size(), 8 * kStepFrames * kChannels);
  std::vector<int16_t> twice = looped;
  twice.insert(twice.end(), looped.begin(), looped.end());
  EXPECT_EQ(twice, Ticks(all, 12, 28));
  EXPECT_NE(Ticks(all, 4, 12), looped) << "the first pass hears the intro's end, not the loop's";

  const Sampler points = ReadSampler(ReadFile(loop));
  EXPECT_EQ(points.start, 0u);
  EXPECT_EQ(points.end, 8 * kStepFrames - 1) << "the loop's last frame";
  EXPECT_EQ(points.cue_id, 1u);
  EXPECT_EQ(WavChunk(ReadFile(loop), "cue ").size(), 28u);
}

TEST(ZvoRenderLoopTest, WithoutAnIntroFileTheIntroLeadsIntoTheLoopInOneFile) {
  const std::string song = SongWithIntro(), together = Temp("together.wav");
  const std::string loop = Temp("loop2.wav"), intro = Temp("intro2.wav");
  ASSERT_EQ(Zvo("render " + song + " --loop -o " + loop + " --intro " + intro).status, 0);
  ASSERT_EQ(Zvo("render " + song + " --loop -o " + together).status, 0);
  std::vector<int16_t> expected = WavSamples(intro);
  const std::vector<int16_t> looped = WavSamples(loop);
  expected.insert(expected.end(), looped.begin(), looped.end());
  EXPECT_EQ(WavSamples(together), expected);
  const std::vector<uint8_t> file = ReadFile(together);
  const Sampler points = ReadSampler(file);
  EXPECT_EQ(points.start, 5 * kStepFrames);
  EXPECT_EQ(points.end, 13 * kStepFrames - 1);
  const std::vector<uint8_t> cue = WavChunk(file, "cue ");
  ASSERT_EQ(cue.size(), 28u);
  EXPECT_EQ(U32(cue, 0), 1u);
  EXPECT_EQ(U32(cue, 24), 5 * kStepFrames) << "the cue marks where the loop starts";

  // A song that loops from its start has no intro: no cue, the loop from frame 0.
  ASSERT_EQ(Zvo("render " + LoopingSong() + " --loop -o " + together).status, 0);
  EXPECT_TRUE(WavChunk(ReadFile(together), "cue ").empty());
  EXPECT_EQ(ReadSampler(ReadFile(together)).start, 0u);
  // A song whose loop is empty has no loop to write.
  const std::string no_loop = WriteSong("noloop.zvo", SongBuilder().Loop(8, 8).Note(0, 0, 40, 1).Bytes());
  const ZvoRun r = Zvo("render " + no_loop + " --loop -o " + together);
  EXPECT_EQ(r.status, 1);
  EXPECT_THAT(r.out, ::testing::HasSubstr("no loop to write"));
}

TEST(ZvoRenderStemsTest, TheTracksAddUpToTheMix) {
  // Quiet enough that the mix never clips, so every sample can add up. (A track's
  // volume reaches its voice only while more events follow: two notes each.)
  const std::string song = WriteSong("stems.zvo", SongBuilder().Step(50).Loop(0, 8)
                                                      .Note(0, 0, 40, 3, 120).Note(0, 4, 43, 3, 120)
                                                      .Note(3, 2, 55, 3, 110, 2).Note(3, 6, 57, 1, 110, 2)
                                                      .Track(8, 2).Note(8, 0, 27, 0, 120).Note(8, 4, 27, 0, 120)
                                                      .Track(13, 5).Note(13, 3, 30, 0, 130, 10)
                                                      .Note(13, 7, 30, 0, 130, 10)
                                                      .Bytes());
  const std::string dir = Temp("stems"), plain = Temp("plain-stems.wav");
  ASSERT_EQ(Zvo("render " + song + " --stems " + dir).status, 0);
  ASSERT_EQ(Zvo("render " + song + " -o " + plain).status, 0);
  const std::vector<int16_t> mix = WavSamples(dir + "/mix.wav"), alone = WavSamples(plain);
  ASSERT_EQ(mix.size(), alone.size());
  std::vector<int> sum(mix.size(), 0);
  for (int t = 0; t < 16; ++t) {
    char name[32];
    std::snprintf(name, sizeof name, "/track-%02d.wav", t);
    const std::vector<int16_t> track = WavSamples(dir + name);
    ASSERT_EQ(track.size(), mix.size()) << name;
    const bool used = t == 0 || t == 3 || t == 8 || t == 13;
    EXPECT_EQ(std::any_of(track.begin(), track.end(), [](int16_t s) { return s != 0; }), used) << name;
    for (size_t i = 0; i < track.size(); ++i) sum[i] += track[i];
  }
  int worst_sum = 0, worst_plain = 0;
  for (size_t i = 0; i < mix.size(); ++i) {
    worst_sum = std::max(worst_sum, std::abs(sum[i] - mix[i]));
    worst_plain = std::max(worst_plain, std::abs(alone[i] - mix[i]));
  }
  EXPECT_LE(worst_sum, 2) << "four tracks, each rounded once";
  EXPECT_LE(worst_plain, 1) << "the stems' mix is the plain mix but for float rounding";
}

}  // namespace
