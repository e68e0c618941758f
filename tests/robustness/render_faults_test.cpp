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

TEST(RenderFaults, AReadOnlyDirectoryIsRefusedBeforeRendering) {
  Scratch s("ro");
  const std::string song = TestSong(s);
  Scratch dir("ro-dir");
  std::string expected = "Read-only file system";
  if (geteuid() != 0) {
    fs::permissions(dir.dir, fs::perms::owner_read | fs::perms::owner_exec);
    expected = "Permission denied";
  } else if (!MountSmallTmpfs(dir, "ro,size=64k")) {
    GTEST_SKIP() << "root ignores permissions and cannot mount here";
  }
  ExpectNothingWritten(Zvo("render " + song + " -o " + (dir / "out.wav")),
                       "cannot write " + (dir / "out.wav") + ": " + expected, dir, "out.wav");
}

// Waits until the render's temporary shows: the render is under way.
bool WaitForTemporary(const Scratch& s) {
  for (int i = 0; i < 500; ++i) {
    for (const std::string& name : s.Names())
      if (name.find(".part-") != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

TEST(RenderFaults, SigintAndSigtermStopTheRenderAndRemoveTheTemporary) {
  for (const auto& [signal, name] : {std::pair{SIGINT, "SIGINT"}, std::pair{SIGTERM, "SIGTERM"}}) {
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
  for (int i = 0; i < 3000 && !first_done; ++i) {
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

}  // namespace
