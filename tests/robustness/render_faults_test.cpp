// zvo render when the file cannot be finished: a file-size limit, a full
// disk, a read-only directory, SIGINT and SIGTERM. Each gives one line of
// error and exit status 1, and leaves nothing under the asked name, nor a
// temporary beside it.
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "tests/support/song_builder.h"
#include <fstream>
#include "tests/robustness/zvo_process.h"
#include "tests/zvo/zvo_run.h"

using namespace zvo_test;
using namespace robustness;
namespace fs = std::filesystem;

namespace {

// A scratch directory of this process, removed with everything in it.
struct Scratch {
  fs::path dir;
  explicit Scratch(const std::string& name)
      : dir(fs::path(::testing::TempDir()) / ("plinkat-faults-" + std::to_string(getpid()) + "-" + name)) {
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  ~Scratch() {
    umount2(dir.c_str(), MNT_DETACH);   // when a case mounted a file system here
    std::error_code ec;
    fs::permissions(dir, fs::perms::owner_all, ec);
    fs::remove_all(dir, ec);
  }
  std::string operator/(const std::string& name) const { return (dir / name).string(); }
  // Names in the directory, the temporaries a render leaves included.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    return names;
  }
};

std::string TestSong(const Scratch& s) {
  const std::string path = s / "song.zvo";
  const std::vector<uint8_t> bytes =
      SongBuilder().Step(50).Loop(0, 16).Note(0, 0, 40, 4, 200).Note(0, 8, 43, 4, 200).Bytes();
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  return path;
}

void ExpectNothingWritten(const ZvoRun& run, const std::string& expected_error, const Scratch& out,
                          const std::string& asked) {
  EXPECT_EQ(run.status, 1) << run.out;
  ASSERT_EQ(run.Lines().size(), 1u) << run.out;
  EXPECT_NE(run.out.find(expected_error), std::string::npos) << run.out;
  EXPECT_FALSE(fs::exists(out / asked));
  for (const std::string& name : out.Names()) EXPECT_EQ(name.find(".part-"), std::string::npos) << name;
}

// Songs render in blocks of 256 KiB: a limit of 64 blocks of 512 bytes is
// passed by the first. SIGXFSZ would kill zvo; it is ignored, so the write fails.
TEST(RenderFaults, AFileSizeLimitLeavesNoShortFile) {
  Scratch s("limit");
  const std::string song = TestSong(s);
  const std::string zvo = std::string(PLINKAT_ZVO) + " render " + song + " --seconds 30 -o ";
  ExpectNothingWritten(Shell("sh -c 'ulimit -f 64; exec " + zvo + (s / "out.wav") + "'"),
                       "out.wav: File too large; nothing written", s, "out.wav");
  // Under the limit the same render is written whole.
  const ZvoRun small = Shell("sh -c 'ulimit -f 64; exec " + std::string(PLINKAT_ZVO) + " render " + song +
                             " --seconds 0.1 -o " + (s / "small.wav") + "'");
  EXPECT_EQ(small.status, 0) << small.out;
  EXPECT_EQ(fs::file_size(s / "small.wav"), 44u + 4410u * 4);
}

// A small file system of our own where the machine lets us mount one (root in a
// container); elsewhere the directory's permissions stand in for a read-only one.
bool MountSmallTmpfs(const Scratch& s, const char* options) {
  return mount("tmpfs", s.dir.c_str(), "tmpfs", 0, options) == 0;
}

TEST(RenderFaults, AFullDiskLeavesNoShortFile) {
  Scratch s("full");
  const std::string song = TestSong(s);
  Scratch disk("full-disk");
  if (!MountSmallTmpfs(disk, "size=256k")) GTEST_SKIP() << "cannot mount a small tmpfs here";
  ExpectNothingWritten(Zvo("render " + song + " --seconds 30 -o " + (disk / "out.wav")),
                       "out.wav: No space left on device; nothing written", disk, "out.wav");
}

// Makes `dir` unwritable: by its permissions, or for root (whom they do not
// stop) by a read-only mount. The reason a write then fails with; empty when
// neither can be done here.
std::string MakeUnwritable(const Scratch& dir) {
  if (geteuid() != 0) {
    fs::permissions(dir.dir, fs::perms::owner_read | fs::perms::owner_exec);
    return "Permission denied";
  }
  return MountSmallTmpfs(dir, "ro,size=64k") ? "Read-only file system" : "";
}

TEST(RenderFaults, AReadOnlyDirectoryIsRefusedBeforeRendering) {
  Scratch s("ro");
  const std::string song = TestSong(s);
  Scratch dir("ro-dir");
  const std::string expected = MakeUnwritable(dir);
  if (expected.empty()) GTEST_SKIP() << "root ignores permissions and cannot mount here";
  ExpectNothingWritten(Zvo("render " + song + " -o " + (dir / "out.wav")),
                       "cannot write " + (dir / "out.wav") + ": " + expected, dir, "out.wav");
}

// Waits until the render's temporary shows: the render is under way.
bool WaitForTemporary(const Scratch& s) {
  for (int i = 0; i < 12000; ++i) {
    for (const std::string& name : s.Names())
      if (name.find(".part-") != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// Every signal a user or a session manager sends to end a program.
TEST(RenderFaults, TerminatingSignalsStopTheRenderAndRemoveTheTemporary) {
  for (const auto& [signal, name] : {std::pair{SIGINT, "SIGINT"}, std::pair{SIGTERM, "SIGTERM"},
                                     std::pair{SIGHUP, "SIGHUP"}, std::pair{SIGQUIT, "SIGQUIT"}}) {
    SCOPED_TRACE(name);
    Scratch s(name);
    const std::string song = TestSong(s), log = s.dir.string() + "-log.txt";
    // An hour of music: the signal always comes in the middle.
    const pid_t pid = StartZvo({"render", song, "--seconds", "3600", "-o", s / "out.wav"}, log);
    ASSERT_TRUE(WaitForTemporary(s));
    kill(pid, signal);
    const ZvoRun run{WaitZvo(pid), ReadText(log)};
    std::remove(log.c_str());
    ExpectNothingWritten(run, std::string("out.wav: interrupted by ") + name + "; nothing written", s, "out.wav");
  }
}

// --all stopped after its first song names what was and was not written.
TEST(RenderFaults, AllSaysWhichSongsWereWritten) {
  Scratch s("all");
  const std::string log = s.dir.string() + "-log.txt";
  const pid_t pid = StartZvo({"render", "--all", "--edition", "2001-09-29", "-o", s.dir.string()}, log);
  bool first_done = false;
  for (int i = 0; i < 12000 && !first_done; ++i) {
    for (const std::string& name : s.Names()) first_done |= name.ends_with(".wav") && name[0] != '.';
    if (!first_done) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(first_done);
  kill(pid, SIGTERM);
  const ZvoRun run{WaitZvo(pid), ReadText(log)};
  std::remove(log.c_str());
  EXPECT_EQ(run.status, 1) << run.out;
  const std::vector<std::string> lines = run.Lines();
  ASSERT_FALSE(lines.empty());
  size_t written = 0;
  for (const std::string& name : s.Names()) {
    EXPECT_EQ(name.find(".part-"), std::string::npos) << name;
    written += name.ends_with(".wav");
  }
  EXPECT_EQ(lines.back().rfind("zvo: " + std::to_string(written) + " of ", 0), 0u) << lines.back();
  EXPECT_NE(lines.back().find(" songs written to " + s.dir.string() + "; not written: "), std::string::npos)
      << lines.back();
}

// Song text that compiles to an image of 16 full tracks (about 512 KiB).
std::string BigSongText(const Scratch& s) {
  std::string text = "step 50\n";
  for (int t = 0; t < 16; ++t) text += "track " + std::to_string(t) + (t < 8 ? "\n  [c4]999 [c4]999 [c4]999 [c4]999 r c4\n" : "\n  [h]999 [h]999 [h]999 [h]999 r h\n");
  std::ofstream(s / "big.zvs") << text;
  return s / "big.zvs";
}

// The other writing commands on a full disk: the reason, and nothing left.
TEST(RenderFaults, EveryCommandOnAFullDiskLeavesNothing) {
  Scratch s("full-all");
  const std::string text = BigSongText(s);
  ASSERT_EQ(Zvo("compile " + text + " -o " + (s / "big.zvo")).status, 0);
  Scratch disk("full-all-disk");
  if (!MountSmallTmpfs(disk, "size=64k")) GTEST_SKIP() << "cannot mount a small tmpfs here";
  // Filled to the last block: every write fails, a new empty file does not.
  const ZvoRun fill = Shell("cat /dev/zero > " + (disk / "filler"));
  ASSERT_NE(fill.status, 0);
  const std::string song = s / "big.zvo";
  const struct {
    const char* what;
    std::string args;
    std::string asked;
  } rows[] = {
      {"compile", "compile " + text + " -o " + (disk / "out.zvo"), "out.zvo"},
      {"decompile", "decompile " + song + " -o " + (disk / "out.zvs"), "out.zvs"},
      {"frames", "frames --song SAKURA --steps 1 -o " + disk.dir.string(), "step-0001.png"},
      {"render --loop", "render --song SAKURA --loop -o " + (disk / "out.wav"), "out.wav"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    const ZvoRun run = Zvo(row.args);
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_NE(run.out.find("No space left on device"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("the song stopped"), std::string::npos) << "a failed write is the reason, nothing else";
    EXPECT_FALSE(fs::exists(disk / row.asked));
    for (const std::string& name : disk.Names()) EXPECT_EQ(name.find(".part-"), std::string::npos) << name;
  }
}

// --loop with --intro: when the loop cannot be written, the intro is not left behind either.
TEST(RenderFaults, LoopThatFailsLeavesNoIntro) {
  Scratch s("intro");
  const ZvoRun run = Zvo("render --song SAKURA --loop -o " + (s / "missing/loop.wav") + " --intro " + (s / "intro.wav"));
  EXPECT_EQ(run.status, 1) << run.out;
  EXPECT_NE(run.out.find("No such file or directory"), std::string::npos) << run.out;
  EXPECT_TRUE(s.Names().empty()) << s.Names()[0];
}

// --stems and --all into a directory that cannot take files say why.
TEST(RenderFaults, ReadOnlyDirectoriesForStemsAndAll) {
  Scratch dir("ro-stems");
  const std::string expected = MakeUnwritable(dir);
  if (expected.empty()) GTEST_SKIP() << "root ignores permissions and cannot mount here";
  for (const std::string& args : {"render --song SAKURA --stems " + dir.dir.string(),
                                  "render --song SAKURA --stems " + (dir / "new"),
                                  "render --all --edition 2001-09-29 -o " + (dir / "new")}) {
    SCOPED_TRACE(args);
    const ZvoRun run = Zvo(args);
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_NE(run.out.find(expected), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("No such file or directory"), std::string::npos) << run.out;
  }
}

// A loop that would render for ever (or past the hour a render takes) is refused before it starts.
TEST(RenderFaults, LoopsPastAnHourAreRefused) {
  Scratch s("long-loop");
  const struct {
    const char* what;
    std::vector<uint8_t> song;
  } rows[] = {
      {"loop 0 to 2147483647", SongBuilder().Step(50).Loop(0, 2147483647).Note(0, 0, 40, 4).Bytes()},
      {"a long loop at step 65535", SongBuilder().Step(65535).Loop(10, 200).Note(0, 0, 40, 4).Bytes()},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    std::ofstream(s / "song.zvo", std::ios::binary).write(reinterpret_cast<const char*>(row.song.data()), row.song.size());
    const ZvoRun run = Shell("timeout 300 " + std::string(PLINKAT_ZVO) + " render " + (s / "song.zvo") + " --loop -o " + (s / "loop.wav"));
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_NE(run.out.find("a render takes at most 3600 s"), std::string::npos) << run.out;
    EXPECT_FALSE(fs::exists(s / "loop.wav"));
  }
}

// Out of memory: one line, status 1, no temporary (it aborted in the song load's queue before).
TEST(RenderFaults, OutOfMemoryIsOneLineAndNothingLeft) {
  if (kSanitized) GTEST_SKIP() << "a sanitized zvo cannot start under an address-space limit";
  Scratch s("memory");
  std::string text = "track 0\n";
  for (int i = 0; i < (8 << 20); ++i) text += "r ";
  std::ofstream(s / "big.zvs") << text;
  // The address space zvo needs only to start grows with the libraries it
  // links: find it, then leave a few megabytes, less than a render or the
  // compile of 16 MB of text needs.
  const auto limited = [](int kib, const std::string& args) {
    return Shell("sh -c 'ulimit -v " + std::to_string(kib) + "; exec " + std::string(PLINKAT_ZVO) + " " + args + "'");
  };
  int start_kib = 16000;
  while (start_kib < 200000 && limited(start_kib, "help").status != 0) start_kib += 500;
  ASSERT_LT(start_kib, 200000) << "zvo help did not start under any limit tried";
  for (const std::string& args : {"render --song SAKURA -o " + (s / "out.wav"), "compile " + (s / "big.zvs") + " -o " + (s / "out.zvo")}) {
    SCOPED_TRACE(args);
    const ZvoRun run = limited(start_kib + 3000, args);
    EXPECT_EQ(run.status, 1) << run.out;
    // Where the memory runs out moves with the address space's layout: in the
    // song's load (our own word) or in the sound device's threads (the
    // engine's refusal, which says the same in its terms).
    EXPECT_TRUE(run.out == "zvo: out of memory\n" ||
                run.out == "zvo: the sound device of edition 2004-12-14 did not start\n")
        << run.out;
    for (const std::string& name : s.Names()) EXPECT_TRUE(name == "big.zvs") << name;
  }
}

// zvo play ends on every terminating signal, a device open and --repeat-one playing for ever.
TEST(RenderFaults, PlayEndsOnEveryTerminatingSignal) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  for (const int signal : {SIGTERM, SIGHUP, SIGQUIT, SIGINT}) {
    SCOPED_TRACE(signal);
    Scratch s("play");
    const std::string log = s / "log.txt";
    const pid_t pid = StartZvo({"play", "--song", "SAKURA", "--repeat-one"}, log);
    bool playing = false;
    for (int i = 0; i < 12000 && !playing; ++i) {
      playing = ReadText(log).find("step") != std::string::npos;
      if (!playing) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(playing) << ReadText(log);
    kill(pid, signal);
    int status = 0;
    bool ended = false;
    for (int i = 0; i < 12000 && !ended; ++i) {
      ended = waitpid(pid, &status, WNOHANG) == pid;
      if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!ended) kill(pid, SIGKILL), waitpid(pid, &status, 0);
    EXPECT_TRUE(ended) << "still playing two minutes after the signal";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
}

// frames killed between pictures leaves whole pictures and no temporary.
TEST(RenderFaults, FramesKilledLeavesNoTemporary) {
  for (const int signal : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    Scratch s("frames");
    const pid_t pid = StartZvo({"frames", "--song", "SAKURA", "--steps", "1-3000", "-o", s.dir.string()},
                               s.dir.string() + "-log.txt");
    bool started = false;
    for (int i = 0; i < 12000 && !started; ++i) {
      started = fs::exists(s / "step-0002.png");
      if (!started) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(started);
    kill(pid, signal);
    EXPECT_EQ(WaitZvo(pid), -1) << "ended by the signal";
    std::remove((s.dir.string() + "-log.txt").c_str());
    for (const std::string& name : s.Names()) EXPECT_EQ(name.find(".part-"), std::string::npos) << name;
  }
}

}  // namespace
