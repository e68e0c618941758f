// Song changes and the process's memory: every change frees the voices'
// buffers and builds as many again, which must reuse the freed memory rather
// than take every page anew from the system (that made offline renders up to
// twice as slow in some processes).
#include <sys/resource.h>

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "platform/system/process_memory.h"
#include "sound/sound_output.h"
#include "tests/support/song_builder.h"
#include "tests/support/sound_fixture.h"

namespace {

long MinorFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

TEST(SongChangeMemory, ASongLoadedAgainTakesNoNewPages) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizers' allocators hold freed memory back on purpose";
#endif
  if (!KeepFreedMemory()) GTEST_SKIP() << "this C library has no such setting";
  SoundFixture sound;
  sound.resources.Add("a", "ZVO", SongBuilder().Note(0, 0, 40, 1).Bytes());
  const auto change = [] {
    ASSERT_EQ(OpenSoundDevice(), 1);
    EngineLoadSong("a");
    CloseSoundDevice();
  };
  const long start = MinorFaults();
  change();
  const long first = MinorFaults() - start;
  ASSERT_GT(first, 100) << "the first load takes its buffers' pages";
  change();
  const long before = MinorFaults();
  for (int i = 0; i < 5; ++i) change();
  const long again = MinorFaults() - before;
  EXPECT_LT(again, first / 4) << "five loads after the first two took " << again << " new pages; the first "
                              << first;
}

}  // namespace
