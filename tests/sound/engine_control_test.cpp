// Engine control over real voices and the mixer, on the virtual clock.
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/clock.h"
#include "engine/engine.h"
#include "engine/engine_hooks.h"
#include "engine/sequencer.h"
#include "platform/audio/audio_output.h"
#include "sound/sound_output.h"
#include "tests/support/song_builder.h"
#include "tests/support/sound_fixture.h"

using ::testing::IsEmpty;

namespace {

class EngineControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_hooks_ = engine_hooks;
    EngineSetRepeatOne(0);
  }
  void TearDown() override {
    EngineStop();
    engine_hooks = saved_hooks_;
    JoinEngineToProgram({});
    EngineSetRepeatOne(0);
  }
  void Open() { ASSERT_EQ(OpenSoundDevice(), 1); }
  void AddSong(const std::string& name, const SongBuilder& b) { sound.resources.Add(name, "ZVO", b.Bytes()); }
  static int32_t Position() { return EngineGetPlayState().play_position; }

  SoundFixture sound;
  EngineHooks saved_hooks_;
};

TEST_F(EngineControlTest, WithoutADeviceEveryOperationIsANoOp) {
  UseAudioOutput(AudioOutputKind::none);
  EXPECT_EQ(OpenSoundDevice(), 0);
  EXPECT_EQ(EngineStart(nullptr), 0);
  AddSong("a", SongBuilder().Note(0, 0, 40, 1));
  EngineLoadSong("a");
  EngineSetBar(3);
  EXPECT_EQ(Position(), 0);
  sequencer.master_volume = 5;
  EXPECT_EQ(EnginePlay(), 1) << "without a device the program runs silently";
  EXPECT_EQ(sequencer.master_volume, 127) << "play resets the fade even without a device";
  EXPECT_FALSE(EngineIsPlaying());
  SongLoadFailure why;
  EXPECT_EQ(EngineLoadSongFile("/nonexistent.zvo", &why), 0);
  EXPECT_EQ(why.kind, SongLoadFailure::Kind::no_pools) << "no engine, no song record to load into";
  EngineStop();
  EngineEnd();
  EXPECT_THAT(sound.Take(), IsEmpty());
}

TEST_F(EngineControlTest, MissingWaveformTableLeavesTheEngineInert) {
  sound.resources.Add("WAVEDATA", "NOTWAVE", {});
  TestResources empty;   // no resources at all
  EXPECT_EQ(OpenSoundDevice(), 0) << "the device opened, the engine did not start";
  EXPECT_NE(CurrentSoundDevice(), nullptr);
  EXPECT_EQ(engine_device.load(), nullptr);
  AddSong("a", SongBuilder());
  EngineLoadSong("a");   // must not touch a song without pools
  EXPECT_EQ(Position(), 0);
}

TEST_F(EngineControlTest, SetBarMovesThePosition) {
  Open();
  AddSong("a", SongBuilder().Meter(4, 3).Loop(0, 100));
  EngineLoadSong("a");
  EngineSetBar(2);
  EXPECT_EQ(Position(), 24);
  EngineSetBar(0x7FFFFFFF);   // far past any song: clamped, not overflowed
  EXPECT_EQ(Position(), 0x7FFFFFFF);
}

TEST_F(EngineControlTest, StopThenPlayResumesAtTheNextStepWithTheFadeReset) {
  Open();
  AddSong("a", SongBuilder().Step(50).Loop(0, 4));
  EngineLoadSong("a");
  EngineSetBar(0);
  EXPECT_EQ(EnginePlay(), 1);
  sound.Render(44100 * 50 * 6 / 1000 + 10);   // six ticks: one wrap, fade begun
  EXPECT_EQ(sequencer.loop_count, 1);
  EXPECT_LT(sequencer.master_volume, 127);
  EngineStop();
  const int32_t stopped_at = Position();
  sound.Render(44100);
  EXPECT_EQ(Position(), stopped_at) << "no tick after stop";
  EXPECT_EQ(EnginePlay(), 1);
  EXPECT_EQ(sequencer.master_volume, 127);
  EXPECT_EQ(sequencer.loop_count, 0);
  sound.Render(44100 * 50 / 1000 + 5);
  EXPECT_EQ(Position(), (stopped_at + 1) % 4);
}

TEST_F(EngineControlTest, PlayWithoutStopLeavesOneClockTicking) {
  // A song chosen at the moment a fade hands over can start a second clock;
  // the older one must not tick on beside it.
  Open();
  AddSong("a", SongBuilder().Step(100).Loop(0, 1000));
  EngineLoadSong("a");
  EngineSetBar(0);
  EXPECT_EQ(EnginePlay(), 1);
  EXPECT_EQ(EnginePlay(), 1);
  sound.Render(4410 * 10 + 100);
  EXPECT_EQ(Position(), 10);
  EngineStop();
  sound.Render(44100);
  EXPECT_EQ(Position(), 10) << "no clock survives the stop";
}

// A step of 0 ms is legal song text, but no timer takes it: play refuses, and
// leaves no clock behind, whether a song played before it or not.
TEST_F(EngineControlTest, ASongWhoseClockCannotStartIsRefusedAndNothingTicks) {
  Open();
  AddSong("a", SongBuilder().Step(50).Loop(0, 1000).Note(0, 0, 40, 2));
  AddSong("zero", SongBuilder().Step(0).Loop(0, 16).Note(0, 0, 40, 2));
  for (bool after_a_song : {false, true}) {
    SCOPED_TRACE(after_a_song ? "while a song plays" : "from stopped");
    if (after_a_song) {
      EngineLoadSong("a");
      EngineSetBar(0);
      ASSERT_EQ(EnginePlay(), 1);
      sound.Render(44100 / 10);
      ASSERT_TRUE(EngineIsPlaying());
    }
    EngineLoadSong("zero");
    EngineSetBar(0);
    EXPECT_EQ(EnginePlay(), 0);
    EXPECT_FALSE(EngineIsPlaying());
    sound.Take();
    sound.Render(44100);
    EXPECT_EQ(Position(), 0) << "a tick ran";
    EXPECT_THAT(sound.Take(), IsEmpty());
    EngineStop();
  }
  // The next playable song plays as ever.
  EngineLoadSong("a");
  EngineSetBar(0);
  EXPECT_EQ(EnginePlay(), 1);
  sound.Render(44100 * 50 * 3 / 1000 + 5);
  EXPECT_EQ(Position(), 3);
}

TEST_F(EngineControlTest, FailedLoadReplaysThePreviousSongFromItsStart) {
  Open();
  AddSong("a", SongBuilder().Step(50).Loop(0, 32).Note(0, 0, 40, 2));
  EngineLoadSong("a");
  EngineSetBar(0);
  EXPECT_EQ(EnginePlay(), 1);
  sound.Render(44100);
  EngineStop();
  sound.Take();
  EngineLoadSong("missing");
  EngineSetBar(0);
  EXPECT_EQ(Position(), 0);
  EXPECT_EQ(song.step_ms, 50);
  EXPECT_EQ(EnginePlay(), 1);
  sound.Render(44100 * 50 / 1000 + 5);
  // Step 0 of the old song again: E (330 Hz, 10560 samples per second at octave 0) starts.
  std::vector<std::string> ops = sound.Take();
  EXPECT_THAT(ops, ::testing::Contains("m0.0.0 frequency 10560"));
  EXPECT_THAT(ops, ::testing::Contains(::testing::MatchesRegex("m0\\.3\\.[01] play-loop")));
}

// Frames of the 44 kHz stereo output where the mix first leaves silence (a
// note ramps in, so its first frames are quiet: any sound counts).
size_t FirstSound(const std::vector<int16_t>& frames) {
  for (size_t i = 0; i < frames.size() / 2; ++i)
    if (frames[2 * i] != 0 || frames[2 * i + 1] != 0) return i;
  return frames.size();
}

int next_song_requests = 0;
int64_t next_song_frame = -1;

// What the shell's next-song routine does first: stop the clock whose tick is running.
void RecordNextSong() {
  ++next_song_requests;
  next_song_frame = int64_t(RenderedAudioFrames());
  EngineStop();
}

int Peak(const std::vector<int16_t>& frames, size_t first_frame, size_t count) {
  int peak = 0;
  for (size_t i = 2 * first_frame; i < 2 * (first_frame + count) && i < frames.size(); ++i)
    peak = std::max(peak, std::abs(int(frames[i])));
  return peak;
}

TEST_F(EngineControlTest, NoteOnsetsFallOnTheStepGridAndTheFadeEndsInTheNextSongRequest) {
  Open();
  // A note on step 3 held for the whole song, and control events after it so the
  // track's volume (and with it the fade) reaches the note on every step.
  // 125 ms steps are 5512.5 frames, not a whole number.
  SongBuilder b;
  b.Step(125).Loop(0, 16).Note(0, 3, 45, 250, 254, 6);
  for (int step = 4; step < 16; ++step) b.Event(0, {step, 255, 0, 254, 255});
  AddSong("a", b);
  EngineLoadSong("a");
  EngineSetBar(0);
  next_song_requests = 0;
  JoinEngineToProgram({.PlayNextSong = &RecordNextSong});
  const uint64_t start = RenderedAudioFrames();
  EXPECT_EQ(EnginePlay(), 1);
  // Tick k (processing step k) comes k + 1 steps after the start.
  std::vector<int16_t> sound_out = sound.Render(44100 * 14);
  EXPECT_NEAR(double(FirstSound(sound_out)), 4 * 125 * 44.1, 1.0) << "onset of step 3";
  // First pass 16 steps, then a 64-tick fade; the request comes on the 64th fade tick.
  ASSERT_EQ(next_song_requests, 1);
  const double fade_end = (16 + 64) * 125 * 44.1;
  EXPECT_NEAR(double(next_song_frame - int64_t(start)), fade_end, 1.0);
  EXPECT_EQ(sequencer.master_volume, 0);
  // Two steps before the request the note plays at about a tenth of its level in the first pass.
  const int full = Peak(sound_out, size_t(8 * 125 * 44.1), 4000);
  const int faded = Peak(sound_out, size_t(fade_end - 2 * 5512.5), 4000);
  EXPECT_GT(full, 1000);
  EXPECT_LT(faded, full / 6);
}

}  // namespace
