// The window thread and the timer thread together: song changes from the
// window while ticks run and a faded song hands over to the next from inside
// its own tick. Run under ThreadSanitizer by `make test-tsan`.
#include <atomic>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/engine_hooks.h"
#include "engine/sequencer.h"
#include "platform/audio/audio_output.h"
#include "platform/time/virtual_clock.h"
#include "sound/sound_output.h"
#include "tests/support/song_builder.h"
#include "tests/support/sound_fixture.h"

namespace {

std::atomic<int> handovers{0};
std::atomic<int> ticks{0};   // every tick steps the strip

void CountTick() { ticks.fetch_add(1); }

// What the shell does at the end of a fade, on the timer thread.
void NextSongOnTimerThread() {
  handovers.fetch_add(1);
  EngineStop();
  EngineLoadSong(handovers.load() % 2 ? "b" : "a");
  EngineSetBar(0);
  EXPECT_EQ(EnginePlay(), 1);
}

// Sets the fade's level from the window thread, as a fade far along would have
// it: with a song restarted every few rounds, this is what lets fades end and
// hand over while the window keeps changing songs.
void SetFadeLevel(int32_t level) {
  std::lock_guard lock(EngineLock());
  sequencer.master_volume = level;
}

void PlayFrom(const char* name) {
  EngineStop();
  EngineLoadSong(name);
  EngineSetBar(0);
  EXPECT_EQ(EnginePlay(), 1);
}

TEST(EngineThreadsTest, WindowCommandsAndHandoversFromInsideTicksNeitherRaceNorDeadlock) {
  SoundFixture sound;
  UseVirtualClock(false);                          // real timer threads
  UseAudioOutput(AudioOutputKind::null_output);    // a thread pulls the mix in real time
  ASSERT_EQ(OpenSoundDevice(), 1);
  // Two-step loops at 2 ms a step: a fade and a handover every ~130 ms.
  sound.resources.Add("a", "ZVO", SongBuilder().Step(2).Loop(0, 2).Note(0, 0, 40, 1, 200).Note(8, 1, 27, 0, 200).Bytes());
  sound.resources.Add("b", "ZVO", SongBuilder().Step(3).Loop(0, 2).Note(1, 0, 52, 0, 100).Bytes());
  const EngineHooks saved = engine_hooks;
  JoinEngineToProgram({.PlayNextSong = &NextSongOnTimerThread});
  ObserveEngineTicks(&CountTick);
  handovers = 0;

  PlayFrom("a");
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);  // only a hang fails
  for (int round = 0; handovers.load() < 3 || round < 40; ++round) {
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "handovers stalled";
    std::this_thread::sleep_for(std::chrono::milliseconds(round % 7));
    if (round % 5 == 0) PlayFrom(round % 2 ? "a" : "b");
    SetFadeLevel(round % 128);
    EngineGetPlayState();
  }
  EngineStop();
  const int ticks_at_stop = ticks.load();
  // Thirty steps of either song: a clock left running would tick in them.
  std::this_thread::sleep_for(std::chrono::milliseconds(90));
  EXPECT_EQ(ticks.load(), ticks_at_stop) << "no tick after the stop";
  EXPECT_GT(ticks_at_stop, 40);
  engine_hooks = saved;
  JoinEngineToProgram({});
  ObserveEngineTicks(nullptr);
}

}  // namespace
