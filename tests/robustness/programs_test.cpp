// The headless program, the single-instance lock and the timing tool as a
// hostile user or a shared machine would try them.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/system/instance.h"
#include "tests/robustness/zvo_process.h"
#include "tests/zvo/zvo_run.h"

using zvo_test::Shell;
using zvo_test::ZvoRun;
using robustness::kSanitized;
namespace fs = std::filesystem;

namespace {

struct Scratch {
  fs::path dir = fs::path(::testing::TempDir()) / ("plinkat-programs-" + std::to_string(getpid()));
  Scratch() {
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  ~Scratch() { fs::remove_all(dir); }
};

// Sets an environment variable (or unsets it, for null) for one scope.
struct EnvironmentVariable {
  std::string name;
  std::string old;
  bool had;
  EnvironmentVariable(const char* n, const char* value) : name(n), had(std::getenv(n) != nullptr) {
    if (had) old = std::getenv(n);
    if (value) setenv(n, value, 1);
    else unsetenv(n);
  }
  ~EnvironmentVariable() {
    if (had) setenv(name.c_str(), old.c_str(), 1);
    else unsetenv(name.c_str());
  }
};

// Without XDG_RUNTIME_DIR the lock lives in a directory of the user's own,
// never in the shared temporary directory where another user could hold it.
TEST(Programs, TheLockLivesInADirectoryOfTheUsersOwn) {
  Scratch s;
  EnvironmentVariable runtime("XDG_RUNTIME_DIR", nullptr), tmp("TMPDIR", s.dir.c_str());
  const std::string name = "plinkat-lock-test-" + std::to_string(getpid());
  const fs::path own = s.dir / ("plinkat-" + std::to_string(getuid()));
  ASSERT_EQ(AcquireSingleInstance(name.c_str()), 1);
  EXPECT_TRUE(fs::exists(own / (name + "-" + std::to_string(getuid()) + ".lock")));
  EXPECT_FALSE(fs::exists(s.dir / (name + "-" + std::to_string(getuid()) + ".lock")));
  EXPECT_EQ(fs::status(own).permissions() & fs::perms::all, fs::perms::owner_all);
  ReleaseSingleInstance(name.c_str());
  EXPECT_TRUE(fs::is_empty(own));

  // A directory of that name that others may write in is not used: the lock
  // cannot work there, and the program starts rather than be kept out.
  fs::permissions(own, fs::perms::all);
  ASSERT_EQ(AcquireSingleInstance(name.c_str()), 1);
  EXPECT_TRUE(fs::is_empty(own));
  ReleaseSingleInstance(name.c_str());
  // Nor one that belongs to another user.
  if (geteuid() == 0) {
    fs::permissions(own, fs::perms::owner_all, fs::perm_options::replace);
    ASSERT_EQ(chown(own.c_str(), 12345, 12345), 0);
    ASSERT_EQ(AcquireSingleInstance(name.c_str()), 1);
    EXPECT_TRUE(fs::is_empty(own));
    ReleaseSingleInstance(name.c_str());
  }
}

// A later copy learns who holds the guard: the holder's line and process,
// with nothing in it that a terminal would take for a control sequence.
TEST(Programs, ALaterCopyLearnsWhoHoldsTheGuard) {
  Scratch s;
  EnvironmentVariable runtime("XDG_RUNTIME_DIR", nullptr), tmp("TMPDIR", s.dir.c_str());
  const std::string name = "plinkat-holder-test-" + std::to_string(getpid());
  EXPECT_EQ(SingleInstanceHolder(name.c_str()), "") << "no holder yet";
  ASSERT_EQ(AcquireSingleInstance(name.c_str()), 1);
  EXPECT_EQ(SingleInstanceHolder(name.c_str()), "") << "held, not described";
  DescribeSingleInstance(name.c_str(), "Plinkat 44khz, edition 2004-12-14\x1b[2J");
  const std::string process = " (process " + std::to_string(getpid()) + ")";
  EXPECT_EQ(SingleInstanceHolder(name.c_str()), "Plinkat 44khz, edition 2004-12-14[2J" + process);
  DescribeSingleInstance(name.c_str(), "shorter");
  EXPECT_EQ(SingleInstanceHolder(name.c_str()), "shorter" + process) << "a new line replaces the old whole";
  ReleaseSingleInstance(name.c_str());
  DescribeSingleInstance(name.c_str(), "not held");
  EXPECT_EQ(SingleInstanceHolder(name.c_str()), "");
}

// A headless run leaves no lock file, and a line of any length is refused short.
TEST(Programs, HeadlessLeavesNoLockAndCapsItsLines) {
  Scratch s;
  const std::string runtime = (s.dir / "run").string();
  fs::create_directory(runtime);
  fs::permissions(runtime, fs::perms::owner_all);
  // 16 MiB on one line: it was read whole into memory (a 256 MiB line took 509 MB).
  const ZvoRun run = Shell("{ { head -c 16777216 /dev/zero | tr '\\0' 'x'; printf '\\ncommand 40001\\nticks 3\\n'; } | "
                           "XDG_RUNTIME_DIR=" + runtime + " " + PLINKAT_HEADLESS + " 2>&1 >/dev/null; }");
  EXPECT_EQ(run.status, 0) << run.out.substr(0, 200);
  EXPECT_EQ(run.out, "error " + std::string(80, 'x') + "...\n");
  EXPECT_TRUE(fs::is_empty(runtime)) << fs::directory_iterator(runtime)->path();
  // Control bytes in an unknown line are shown escaped.
  const ZvoRun escaped = Shell("{ printf 'tick\\033[2J\\n' | XDG_RUNTIME_DIR=" + runtime + " " + PLINKAT_HEADLESS +
                               " 2>&1 >/dev/null; }");
  EXPECT_EQ(escaped.out, "error tick\\x1B[2J\n");
}

// The timing tool refuses a rate or a length it cannot run at (they crashed it),
// and after a normal run prints its latency line.
TEST(Programs, TimingChecksItsSettings) {
  const std::string timing = PLINKAT_TIMING;
  for (const std::string& setting : {"PLINKAT_TIMING_RATE=0 " + timing, "PLINKAT_TIMING_RATE=1 " + timing,
                                     "PLINKAT_TIMING_RATE=-1 " + timing, "PLINKAT_TIMING_RATE=abc " + timing,
                                     timing + " 0", timing + " 1 0", timing + " x"}) {
    SCOPED_TRACE(setting);
    const ZvoRun run = Shell(setting);
    EXPECT_EQ(run.status, 2) << run.out;
    EXPECT_EQ(run.out.rfind("timing: ", 0), 0u) << run.out;
  }
  // The latency line always appears. On a starved machine the marker may not
  // reach the capture within the run ("not measured", said honestly), so a
  // few runs are allowed; a marker looked for in the wrong place is never found.
  Scratch s;
  bool measured = false;
  for (int attempt = 0; attempt < 5 && !measured; ++attempt) {
    const ZvoRun run = Shell("SDL_DISKAUDIOFILE=" + (s.dir / "capture.raw").string() + " " + timing + " 1 100");
    EXPECT_EQ(run.status, 0) << run.out;
    ASSERT_NE(run.out.find("play request to first frame rendered: "), std::string::npos) << run.out;
    measured = run.out.find("not measured") == std::string::npos;
  }
  EXPECT_TRUE(measured) << "the marker never reached the capture in five runs";
}

// Short of memory at any point of its run, the headless program ends in one
// line and status 1 (it aborted before), or runs to the end.
TEST(Programs, HeadlessShortOfMemoryEndsInOneLine) {
  if (kSanitized) GTEST_SKIP() << "a sanitized program cannot start under an address-space limit";
  int failed = 0;
  for (int limit = 11000; limit <= 20000; limit += 1000) {
    SCOPED_TRACE(limit);
    const ZvoRun run = Shell("{ printf 'ticks 5\\ncommand 40007\\nticks 50\\n' | sh -c 'ulimit -v " + std::to_string(limit) +
                             "; exec " + PLINKAT_HEADLESS + "' 2>&1 >/dev/null; }");
    if (run.status == 127) continue;   // too little for the loader to map the C library: not the program yet
    if (run.status == 0) {
      EXPECT_EQ(run.out, "") << "a run that ends well says nothing on stderr";
      continue;
    }
    ++failed;
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_TRUE(run.out == "plinkat-headless: out of memory\n") << run.out;
  }
  EXPECT_GT(failed, 0) << "no limit was low enough: the case tests nothing";
}

}  // namespace
