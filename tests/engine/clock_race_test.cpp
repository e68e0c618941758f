// The playback clock when two starts overlap: the window thread starts a
// clock while a hand-over tick starts its successor, and the older start
// finishes last. A stop must still leave no clock ticking. The overlap is
// forced through the clock's start seam, so the test needs no luck.
#include <gtest/gtest.h>

#include "engine/clock.h"
#include "engine/engine.h"
#include "engine/engine_hooks.h"
#include "sound/sound_output.h"
#include "tests/support/song_builder.h"
#include "tests/support/sound_fixture.h"

namespace {

int ticks = 0;   // the virtual clock ticks on the rendering (test) thread
void CountTick() { ++ticks; }

bool starting_successor = false;
// Between the first start's timer and the publication of its id: the successor starts in full.
void StartSuccessorNow() {
  if (starting_successor) return;
  starting_successor = true;
  EXPECT_EQ(EnginePlay(), 1);
}

TEST(ClockRaceTest, AStartThatFinishesAfterItsSuccessorLeavesNoClockRunningAfterTheStop) {
  SoundFixture sound;
  sound.resources.Add("a", "ZVO", SongBuilder().Step(10).Loop(0, 64).Note(0, 0, 40, 4, 200).Bytes());
  ASSERT_EQ(OpenSoundDevice(), 1);
  EngineLoadSong("a");
  EngineSetBar(0);
  const EngineHooks saved = engine_hooks;
  ObserveEngineTicks(&CountTick);

  starting_successor = false;
  clock_start_seam = &StartSuccessorNow;
  EXPECT_EQ(EnginePlay(), 1);
  clock_start_seam = nullptr;
  ASSERT_TRUE(starting_successor);

  ticks = 0;
  sound.Render(441 * 10 + 1);   // tick k is due at frame 441 k
  EXPECT_EQ(ticks, 10) << "one clock ticks, every 10 ms";
  EngineStop();
  ticks = 0;
  sound.Render(44100);
  EXPECT_EQ(ticks, 0) << "a clock went on ticking after the stop";
  engine_hooks = saved;
  ObserveEngineTicks(nullptr);
}

}  // namespace
