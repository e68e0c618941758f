// The soak: every edition's whole catalogue auto-advanced twice on the virtual
// clock with the real voices and mixer (zvo soak, the real program; under
// AddressSanitizer its leak check runs at the end). Each edition must come
// round its catalogue twice with no operation late, the same buffers held at
// each song's start in both passes, and no melody voice sounding after the stop.
#include <string>

#include <gtest/gtest.h>

#include "tests/robustness/zvo_process.h"

namespace {

TEST(Soak, EveryCatalogueTwice) {
#if defined(__SANITIZE_THREAD__)
  // The soak plays on the virtual clock, on one thread: the plain run and the
  // AddressSanitizer run (leaks) check it; under ThreadSanitizer it would take minutes.
  GTEST_SKIP() << "one thread only";
#endif
  const zvo_test::ZvoRun run = robustness::Shell(std::string(PLINKAT_ZVO) + " soak --no-compare");
  ASSERT_FALSE(run.out.empty());
  int editions = 0;
  for (const std::string& line : run.Lines()) {
    if (line.find(": 2 passes, ") != std::string::npos || line.find(" songs, 2 passes") != std::string::npos) {
      ++editions;
      EXPECT_NE(line.find(" 0 late operations"), std::string::npos) << line;
      continue;
    }
    EXPECT_NE(line.rfind("zvo: soak ", 0), 0u) << line;   // a fault
  }
  EXPECT_EQ(editions, 15) << run.out;
  EXPECT_NE(run.out.find("soaked "), std::string::npos) << run.out;
  EXPECT_EQ(run.status, 0) << run.out;
}

}  // namespace
