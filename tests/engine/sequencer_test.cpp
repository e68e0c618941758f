// Seek and Tick: note starts and releases, control events, wraps and the fade.
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/sequencer.h"
#include "tests/support/hook_recorder.h"
#include "tests/support/song_builder.h"
#include "tests/support/test_resources.h"

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;

namespace {

// Ticks are called by hand, with no clock running, so a test decides exactly how many steps pass.
// The recorder turns the engine's calls into strings, and the tests compare those with the
// sequencer's own state.
class SequencerTest : public ::testing::Test {
 protected:
  // The song and the sequencer are globals, so position, fade, repeat flag and pools must be put
  // back before a test starts.
  void SetUp() override {
    ResetEngineState();
    EngineSetRepeatOne(0);
    song.ResetToDefaults();
  }
  void TearDown() override {
    EngineSetRepeatOne(0);
    song.FreePools();
  }

  // The load itself prepares the voices and so makes calls; they are dropped here so that a test
  // sees only what its ticks do.
  void Load(const SongBuilder& b) {
    resources.Add("song", "ZVO", b.Bytes());
    ASSERT_EQ(song.LoadFromResource("song"), 1);
    hooks.Take();
  }

  // Runs ticks until play_position has processed `step`; returns that tick's calls with `prefix`.
  std::vector<std::string> TickThrough(int32_t step, const std::string& prefix) {
    std::vector<std::string> last;
    while (true) {
      const int32_t processing = sequencer.play_position;
      song.Tick();
      last = hooks.Take(prefix);
      if (processing == step) return last;
    }
  }

  // The calls with `prefix` of each of the next n ticks, one string per tick.
  // Only calls that also end with `suffix` count.
  std::vector<std::string> Ticks(int n, const std::string& prefix, const std::string& suffix = "") {
    // A tick with no matching call still adds an empty string, so the index in the result is the
    // number of the tick. Several calls in one tick are joined with "; " in the order they were
    // made.
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) {
      song.Tick();
      std::string line;
      for (const std::string& c : hooks.Take(prefix))
        if (c.ends_with(suffix)) line += (line.empty() ? "" : "; ") + c;
      out.push_back(line);
    }
    return out;
  }

  HookRecorder hooks;
  TestResources resources;
};

TEST_F(SequencerTest, NoteDurationsDecideTheReleaseStep) {
  struct Case {
    const char* why;
    SongBuilder song;
    std::vector<std::string> melody_calls;   // ticks 10 to 14, PlayMelodyNote only
  };
  // A start carries the key and -1, a release carries key 0 and 2; then come the voice and its
  // fine tune.
  const std::string start40 = "PlayMelodyNote 40 -1 0 1000", release = "PlayMelodyNote 0 2 0 1000";
  // With duration 1, the note starts at step 10 and is released at 11, and the release is asked
  // for again on later ticks while nothing sounds. With duration 0 both calls fall in step 10. In
  // the last case ticks 11 and 13 make no call, because a note is still being counted down.
  Case cases[] = {
      {"duration 1: released on the next step", SongBuilder().Note(0, 10, 40, 1),
       {start40, release, release, release, release}},
      {"duration 0: started and released on one tick", SongBuilder().Note(0, 10, 40, 0),
       {start40 + "; " + release, release, release, release, release}},
      {"a second note replaces the first and reloads the count",
       SongBuilder().Note(0, 10, 40, 4).Note(0, 12, 43, 2),
       {start40, "", "PlayMelodyNote 43 -1 0 1000", "", release}},
  };
  for (Case& c : cases) {
    // The framework runs SetUp once per test, not once per case, so the state left by the previous
    // case is cleared by hand.
    SetUp();
    Load(c.song.Loop(0, 100));
    while (sequencer.play_position < 10) song.Tick();
    // Drops the calls of steps 0 to 9, so the first string compared belongs to step 10.
    hooks.Take();
    EXPECT_EQ(Ticks(5, "PlayMelodyNote", " 0 1000"), c.melody_calls) << c.why;
  }
}

TEST_F(SequencerTest, EveryTickBeforeAnyNoteAsksEachMelodyVoiceToRelease) {
  Load(SongBuilder().Loop(0, 16));
  song.Tick();
  std::vector<std::string> calls = hooks.Take();
  // One strip step and one release for each of the eight melody voices. Drum voices are not asked
  // to release.
  ASSERT_EQ(calls.size(), 9u);
  EXPECT_EQ(calls[0], "StepScanStrip");
  for (int i = 0; i < 8; ++i) EXPECT_EQ(calls[1 + i], "PlayMelodyNote 0 2 " + std::to_string(i) + " 1000");
}

TEST_F(SequencerTest, OneTickInOrderVolumeComesAfterTheStart) {
  // Track 1 is set to pizzicato with fine tune 1010; track 9 is drum voice 1. The later notes at
  // steps 5 and 4 matter: a track whose last event has been taken gets no volume call, so without
  // them the order could not be seen.
  Load(SongBuilder().Track(1, 3, 1010, 1).Note(1, 0, 50, 2, 100, 3).Note(1, 5, 50, 1)
           .Track(9, 4).Note(9, 0, 27, 0, 254, 12).Note(9, 4, 27, 0));
  song.Tick();
  EXPECT_THAT(hooks.Take("PlayPizzicato"), ElementsAre("PlayPizzicatoNote 50 -1 1 1010"));
  // Step 0 has been consumed, so the cursors are rewound to play it a second time and look at all
  // of its calls.
  song.Seek(0);
  song.Tick();
  std::vector<std::string> calls = hooks.Take();
  std::vector<std::string> track1, drum1;
  for (const std::string& c : calls) {
    // Pan and volume calls end with the voice number alone, while a note call ends with the voice
    // and the fine tune, so the two need different filters.
    if (c.ends_with(" 1 1010") || (c.ends_with(" 1") && c.starts_with("SetMelody"))) track1.push_back(c);
    if (c.find("Drum") != std::string::npos) drum1.push_back(c);
  }
  EXPECT_THAT(track1, ElementsAre("PlayPizzicatoNote 50 -1 1 1010", "SetMelodyPan 3 1", "SetMelodyVolume 100 1"));
  EXPECT_THAT(drum1, ElementsAre("PlayDrum 27 1 1", "SetDrumPan 12 1", "SetDrumVolume 254 1"));
}

TEST_F(SequencerTest, ControlEventsStartNothing) {
  Load(SongBuilder().Loop(0, 40)
           .Note(0, 0, 36, 20)
           .Event(0, {3, 255, 9, 100, 0})   // volume and pan only: the sounding note moves left
           .Note(0, 30, 36, 1));
  // Steps 0 to 2 pass, leaving the control event at step 3 for the next tick.
  for (int i = 0; i < 3; ++i) song.Tick();
  hooks.Take();
  const int32_t left_before = sequencer.steps_left[0];
  song.Tick();
  EXPECT_THAT(hooks.Take("Set"), ElementsAre("SetMelodyPan 0 0", "SetMelodyVolume 100 0"));
  EXPECT_THAT(hooks.Take("PlayMelodyNote"), IsEmpty());
  // The event's own duration of 9 must not be loaded: only a real key sets the count.
  EXPECT_EQ(sequencer.steps_left[0], left_before - 1) << "a control event leaves the count running";
  // No wrap has happened yet, so the fade leaves this value alone and the next tick scales by it.
  sequencer.master_volume = 64;
  song.Tick();
  EXPECT_THAT(hooks.Take("SetMelodyVolume"), ElementsAre("SetMelodyVolume 50 0"));   // 100 × 64 / 127
}

TEST_F(SequencerTest, TrackPastItsLastEventGetsNoMoreVolume) {
  // The only event is taken on the first tick and leaves the cursor empty, so even the tick that
  // starts the note sends no volume.
  Load(SongBuilder().Loop(0, 40).Note(0, 0, 36, 30, 80));
  song.Tick();
  EXPECT_THAT(hooks.Take("SetMelodyVolume"), IsEmpty());
  song.Tick();
  EXPECT_THAT(hooks.Take("SetMelodyVolume"), IsEmpty());
}

TEST_F(SequencerTest, SilencedTrackTakesControlButStartsNothing) {
  // The second note on track 2 keeps its cursor alive past step 0. Track 12 is drum voice 4.
  Load(SongBuilder().Note(2, 0, 36, 1, 90, 2).Note(2, 1, 36, 1).Note(12, 0, 30, 0, 70));
  song.silenced[2] = 1;
  song.silenced[12] = 1;
  song.Tick();
  std::vector<std::string> calls = hooks.Take();
  EXPECT_THAT(calls, ::testing::Not(::testing::Contains("PlayMelodyNote 36 -1 2 1000")));
  EXPECT_THAT(calls, ::testing::Contains("SetMelodyPan 2 2"));
  EXPECT_THAT(calls, ::testing::Not(::testing::Contains("PlayDrum 30 1 4")));
  // The level is stored although the drum was not started.
  EXPECT_EQ(sequencer.track_volume[12], 70);
}

TEST_F(SequencerTest, SeekLandsOnTheFirstEventAtOrAfterTheTarget) {
  // Track 0 has events on both sides of step 20 and one exactly on it, which must not be skipped.
  // Track 8 has only an event before it, so its cursor ends up empty.
  Load(SongBuilder().Note(0, 16, 30, 1).Note(0, 20, 32, 1).Note(0, 24, 34, 1).Note(8, 0, 20, 0));
  song.Seek(20);
  EXPECT_EQ(sequencer.play_position, 20);
  EXPECT_EQ(sequencer.track_cursor[0]->position, 20);
  EXPECT_EQ(sequencer.track_cursor[8], nullptr);
  song.Tick();
  EXPECT_THAT(hooks.Take("PlayMelodyNote 32"), ElementsAre("PlayMelodyNote 32 -1 0 1000"));
}

TEST_F(SequencerTest, SamePositionTwiceBlocksTheTrackUntilTheWrap) {
  // An event is taken only when its position equals the current step. After key 30 the cursor
  // rests on key 31, also at step 2, while the song is already at step 3. It can match again only
  // after the wrap, so key 32 is not reached either. Track 1 has its own cursor and plays on.
  Load(SongBuilder().Loop(0, 12).Note(0, 2, 30, 0).Note(0, 2, 31, 0).Note(0, 5, 32, 0).Note(1, 5, 40, 0));
  std::vector<std::string> starts;
  for (int i = 0; i < 24; ++i) {
    const int32_t step = sequencer.play_position;
    song.Tick();
    // The -1 marks a start; the releases that fill the other ticks are left out.
    for (const std::string& c : hooks.Take("PlayMelodyNote"))
      if (c.find(" -1 ") != std::string::npos) starts.push_back(std::to_string(step) + ": " + c);
  }
  EXPECT_THAT(starts, ElementsAre("2: PlayMelodyNote 30 -1 0 1000", "5: PlayMelodyNote 40 -1 1 1000",
                                  "2: PlayMelodyNote 30 -1 0 1000", "5: PlayMelodyNote 40 -1 1 1000"));
}

TEST_F(SequencerTest, WrapRewindsCursorsToLoopBegin) {
  // The loop end is exclusive: step 8 does not run and key 33 is not played. The rewind goes to
  // the first event at or after step 4, so key 30 is heard in the first pass only.
  Load(SongBuilder().Loop(4, 8).Note(0, 1, 30, 0).Note(0, 4, 31, 0).Note(0, 6, 32, 0).Note(0, 8, 33, 0));
  std::vector<int32_t> steps;
  for (int i = 0; i < 12; ++i) {
    steps.push_back(sequencer.play_position);
    song.Tick();
  }
  EXPECT_THAT(steps, ElementsAre(0, 1, 2, 3, 4, 5, 6, 7, 4, 5, 6, 7));
  // Eight ticks reach the first wrap and four more the second. The last tick has just wrapped,
  // which is why the cursor stands on the event at step 4.
  EXPECT_EQ(sequencer.loop_count, 2);
  EXPECT_EQ(sequencer.track_cursor[0]->position, 4);
}

TEST_F(SequencerTest, LoopEndNotAboveLoopBeginWrapsEveryTick) {
  // The end is tested after the step has run and moved on. Step 2 moves to 3, which has reached
  // the end, so the song jumps to 5; from there 6 is past the end again. Wraps follow ticks 3, 4,
  // 5 and 6, which makes four.
  Load(SongBuilder().Loop(5, 3).Note(0, 5, 30, 0));
  std::vector<int32_t> steps;
  for (int i = 0; i < 6; ++i) {
    steps.push_back(sequencer.play_position);
    song.Tick();
  }
  EXPECT_THAT(steps, ElementsAre(0, 1, 2, 5, 5, 5));
  EXPECT_EQ(sequencer.loop_count, 4);
  Load(SongBuilder().Loop(0, 0));
  song.Tick();
  EXPECT_EQ(sequencer.play_position, 0);   // step 0 runs at least once
}

TEST_F(SequencerTest, FadeRunsSixtyFourTicksThenAsksForTheNextSong) {
  Load(SongBuilder().Step(100).Loop(0, 16).Note(3, 0, 40, 255, 127));
  // Sixteen ticks complete one loop. The fade starts on the tick after the wrap, so the volume is
  // still full here.
  for (int i = 0; i < 16; ++i) song.Tick();
  ASSERT_EQ(sequencer.loop_count, 1);
  EXPECT_EQ(sequencer.master_volume, 127);
  std::vector<int32_t> levels;
  for (int i = 0; i < 63; ++i) {
    song.Tick();
    levels.push_back(sequencer.master_volume);
  }
  // The fade takes 2 a tick: 127 - 2 = 125 after the first and 127 - 126 = 1 after the 63rd. The
  // 64th stops at 0 instead of going below it, and asks for the next song.
  EXPECT_EQ(levels.front(), 125);
  EXPECT_EQ(levels.back(), 1);
  EXPECT_THAT(hooks.Take("PlayNextSong"), IsEmpty());
  song.Tick();
  EXPECT_EQ(sequencer.master_volume, 0);
  EXPECT_THAT(hooks.Take("PlayNextSong"), ElementsAre("PlayNextSong"));
}

TEST_F(SequencerTest, RepeatOneFreezesTheFadeAndClearingItResumes) {
  Load(SongBuilder().Loop(0, 4));
  // Four ticks reach the wrap and two fade: 127, 125, 123.
  for (int i = 0; i < 6; ++i) song.Tick();
  EXPECT_EQ(sequencer.master_volume, 123);
  EngineSetRepeatOne(1);
  for (int i = 0; i < 200; ++i) song.Tick();
  EXPECT_EQ(sequencer.master_volume, 123);
  EXPECT_THAT(hooks.Take("PlayNextSong"), IsEmpty());
  EngineSetRepeatOne(0);
  song.Tick();
  // The fade goes on from the level it was held at, not from full volume.
  EXPECT_EQ(sequencer.master_volume, 121);
}

TEST_F(SequencerTest, NextSongLoadedInsideTheTickPlaysItsStepZeroInThatTick) {
  resources.Add("next", "ZVO", SongBuilder().Loop(0, 32).Note(5, 0, 60, 2).Bytes());
  Load(SongBuilder().Loop(0, 2).Note(0, 0, 30, 0));
  hooks.on_next_song = [] {
    // What the shell does: stop, load, rewind, play (fade and wrap count reset).
    ASSERT_EQ(song.LoadFromResource("next"), 1);
    // The load replaces the events, so the cursors must be set on the new song before the tick
    // goes on to read them. Without the two resets below, the new song would start with the old
    // one's finished fade.
    song.Seek(0);
    sequencer.loop_count = 0;
    sequencer.master_volume = 127;
  };
  int ticks = 0;
  while (hooks.Take("PlayNextSong").empty()) {
    song.Tick();
    // Two ticks to the wrap and 64 of fade bring the request on tick 66. The limit turns a request
    // that never comes into a failure instead of an endless loop.
    ASSERT_LT(++ticks, 200);
  }
  // That tick went on after the load: step 0 of the new song played, and the position moved on.
  EXPECT_EQ(sequencer.play_position, 1);
  EXPECT_EQ(sequencer.loop_count, 0);
  EXPECT_EQ(sequencer.track_cursor[5], nullptr) << "step 0 of the new song was played in the same tick";
  // The note's duration of 2 has already been counted down once, by the tick that started it.
  EXPECT_EQ(sequencer.steps_left[5], 1);
}

// The calls a tick had made when the observer ran.
std::vector<std::string> calls_before_observer;
// The observer is a plain function without captures, so it can reach the test's recorder only
// through a global.
HookRecorder* observed_recorder = nullptr;

TEST_F(SequencerTest, TheTickObserverRunsRightAfterTheStripStepBeforeAnyNote) {
  Load(SongBuilder().Loop(0, 16).Note(0, 0, 40, 4));
  observed_recorder = &hooks;
  // Taking the calls also empties the recorder, so what the test reads after the tick was made
  // after the observer ran.
  ObserveEngineTicks([] { calls_before_observer = observed_recorder->Take(); });
  song.Tick();
  ObserveEngineTicks(nullptr);
  EXPECT_THAT(calls_before_observer, ElementsAre("StepScanStrip"));
  EXPECT_THAT(hooks.Take("PlayMelodyNote 40"), ElementsAre("PlayMelodyNote 40 -1 0 1000"));
  song.Tick();
  EXPECT_THAT(calls_before_observer, ElementsAre("StepScanStrip")) << "not called once it is taken away";
}

TEST_F(SequencerTest, WithNoProgramJoinedTheStripAndTheFadesEndAskNobody) {
  Load(SongBuilder().Loop(0, 2).Note(0, 0, 30, 0));
  JoinEngineToProgram({});
  // Two ticks to the wrap, 64 for the whole fade and four more, to show that the song keeps
  // running at volume 0 when nobody answers the request.
  for (int i = 0; i < 2 + 64 + 4; ++i) song.Tick();
  EXPECT_EQ(sequencer.master_volume, 0);
  const std::vector<std::string> calls = hooks.Take();
  EXPECT_THAT(calls, Not(Contains("StepScanStrip")));
  EXPECT_THAT(calls, Not(Contains("PlayNextSong")));
  EXPECT_THAT(calls, Contains("PlayMelodyNote 30 -1 0 1000")) << "the song goes on, silent";
}

}  // namespace
