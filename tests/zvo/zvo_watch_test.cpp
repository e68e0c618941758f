// zvo play --watch: the real program on a song it watches while the test saves
// it the ways editors do, with SDL's audio going to its dummy driver.
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/zvo/zvo_run.h"
#include "tools/zvo/zvo_watch.h"

using ::testing::HasSubstr;
using namespace zvo_test;

namespace {

// ---- when a save has settled ----

FileStamp Stamp(int64_t modified, uint64_t size, uint64_t inode = 7) {
  return {.present = true, .modified_ns = modified, .size = size, .inode = inode, .device = 1};
}

TEST(SaveWatchTest, ReadsASaveOnceItHoldsStillForALook) {
  const FileStamp read = Stamp(100, 40), gone{};
  const struct {
    const char* why;
    std::vector<FileStamp> looks;
    std::vector<bool> settled;
  } cases[] = {
      {"nothing saved", {read, read, read}, {false, false, false}},
      {"written in place: read at the next look, once", {Stamp(200, 41), Stamp(200, 41), Stamp(200, 41)},
       {false, true, false}},
      {"a writer still writing is waited for", {Stamp(200, 0), Stamp(210, 20), Stamp(220, 41), Stamp(220, 41)},
       {false, false, false, true}},
      {"renamed over: same time and size, another inode", {Stamp(100, 40, 8), Stamp(100, 40, 8)}, {false, true}},
      {"deleted, then created", {gone, Stamp(300, 41, 9), Stamp(300, 41, 9)}, {false, false, true}},
      {"deleted and left so: read, and the read fails", {gone, gone, gone}, {false, true, false}},
      {"saved twice: each settles", {Stamp(200, 41), Stamp(200, 41), Stamp(300, 42), Stamp(300, 42)},
       {false, true, false, true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    SaveWatch watch(read);
    std::vector<bool> settled;
    for (const FileStamp& s : c.looks) settled.push_back(watch.Settled(s));
    EXPECT_EQ(settled, c.settled);
  }
}

TEST(WatchPositionTest, BarAndBeatCountFromOneWithMeterATheBeatsOfABar) {
  const struct {
    int32_t step;
    uint8_t meter_a, meter_b;
    const char* shown;
  } cases[] = {
      {0, 4, 4, "1.1"},   {3, 4, 4, "1.1"},  {4, 4, 4, "1.2"},  {15, 4, 4, "1.4"}, {16, 4, 4, "2.1"},
      {23, 6, 2, "2.6"},  // six-eight: six beats of two steps
      {-1, 4, 4, "0.4"},  // a loop that begins before step 0
      {5, 0, 0, "6.1"},   // a meter of 0 counts one step a bar rather than dividing by zero
  };
  for (const auto& c : cases) {
    SongHeader head{.step_ms = 100, .meter_a = c.meter_a, .meter_b = c.meter_b, .loop_begin = 0, .loop_end = 64};
    EXPECT_EQ(BarBeat(c.step, head), c.shown) << c.step << " in " << int(c.meter_a) << " x " << int(c.meter_b);
  }
}

// ---- the real player ----

constexpr auto kPatience = std::chrono::seconds(120);   // only a hang takes this long

// A song of 200 bars of 16 steps at 100 ms: it never wraps while a test runs.
std::string LongSong(const std::string& notes, int step_ms = 100) {
  return "step " + std::to_string(step_ms) + "\nmeter 4 4\nloop bar 1 bar 201\n\ntrack 0 wave 21\n  l4 v200 p6 [" +
         notes + " |]16\n\ntrack 8 drum bass01\n  l4 v220 [h h h h |]16\n";
}

class Folder {
 public:
  Folder() {
    std::string pattern = ::testing::TempDir() + "zvo-watch-XXXXXX";
    dir_ = mkdtemp(pattern.data());
  }
  ~Folder() { (void)std::system(("rm -rf '" + dir_ + "'").c_str()); }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }

 private:
  std::string dir_;
};

void WriteText(const std::string& path, const std::string& text, std::ios::openmode mode = std::ios::trunc) {
  std::ofstream out(path, std::ios::binary | std::ios::out | mode);
  out << text;
}

// How an editor puts a save on disk.
enum class SaveBy { rename, truncate_and_write, delete_then_create };

void Save(const std::string& path, const std::string& text, SaveBy how) {
  switch (how) {
    case SaveBy::rename:
      WriteText(path + ".tmp", text);
      ASSERT_EQ(std::rename((path + ".tmp").c_str(), path.c_str()), 0);
      break;
    case SaveBy::truncate_and_write: WriteText(path, text); break;
    case SaveBy::delete_then_create:
      ASSERT_EQ(std::remove(path.c_str()), 0);
      WriteText(path, text);
      break;
  }
}

// zvo play --watch running on `song`, its stdout and stderr in one log.
class WatchedPlayer {
 public:
  WatchedPlayer(const Folder& folder, const std::string& song, const std::string& options = "")
      : log_(folder.Path("play.log")) {
    const std::string command = std::string("exec ") + PLINKAT_ZVO + " play --watch '" + song + "' " + options +
                                " < /dev/null > '" + log_ + "' 2>&1";
    pid_ = fork();
    if (pid_ == 0) {
      setenv("SDL_AUDIODRIVER", "dummy", 1);
      execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  ~WatchedPlayer() {
    if (pid_ > 0 && !ended_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }

  std::vector<std::string> Lines() const {
    std::ifstream in(log_);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  }
  std::string Log() const { return ReadText(); }

  // Polls the log until a line from `from` on satisfies `wanted`; that line's index, or -1 on timeout.
  int WaitForLine(size_t from, const std::function<bool(const std::string&)>& wanted) const {
    const auto limit = std::chrono::steady_clock::now() + kPatience;
    while (std::chrono::steady_clock::now() < limit) {
      const std::vector<std::string> lines = Lines();
      for (size_t i = from; i < lines.size(); ++i)
        if (wanted(lines[i])) return int(i);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
  }
  // The first position line from `from` on at step `least` or later; its step, or -1 on timeout.
  int32_t WaitForStep(size_t from, int32_t least) const {
    int32_t step = -1;
    const int at = WaitForLine(from, [&](const std::string& l) {
      step = StepOf(l);
      return step >= least;
    });
    return at < 0 ? -1 : step;
  }
  size_t LineCount() const { return Lines().size(); }

  // Ctrl-C, as a person quits; the exit status.
  int Quit() {
    kill(pid_, SIGINT);
    int status = 0;
    waitpid(pid_, &status, 0);
    ended_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // The step of a position line ("step     12  bar 1.4 ..."), -1 for any other line.
  static int32_t StepOf(const std::string& line) {
    static const std::regex position(R"(^step +(\d+)  bar +(-?\d+)\.(\d+)  pass)");
    std::smatch m;
    return std::regex_search(line, m, position) ? std::stoi(m[1]) : -1;
  }

 private:
  std::string ReadText() const {
    std::ifstream in(log_);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  std::string log_;
  pid_t pid_ = -1;
  bool ended_ = false;
};

// The step a "reloaded ..." line names.
int32_t ReloadedStep(const std::string& line) {
  static const std::regex at(R"(step (\d+), bar)");
  std::smatch m;
  return std::regex_search(line, m, at) ? std::stoi(m[1]) : -1;
}

bool StartsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

// The line of a save that was not taken.
bool PlaysOn(const std::string& line) { return line.find("(the old version plays on)") != std::string::npos; }

TEST(ZvoWatchTest, EachSaveGoesOnAtTheStepPlaying) {
  Folder folder;
  const std::string song = folder.Path("tune.zvs");
  WriteText(song, LongSong("c4 e4 g4 c5"));
  WatchedPlayer player(folder, song);
  ASSERT_GE(player.WaitForStep(0, 5), 5) << player.Log();

  const struct {
    SaveBy how;
    std::string text;
    const char* says_too;
  } saves[] = {
      {SaveBy::rename, LongSong("d4 f4 a4 d5"), ""},
      {SaveBy::truncate_and_write, LongSong("e4 g4 b4 e5"), ""},
      {SaveBy::delete_then_create, LongSong("f4 a4 c5 f5"), ""},
      {SaveBy::rename, LongSong("g4 b4 d5 g5", 80), "; a step of 80 ms now: the clock starts again, pass 1"},
  };
  for (const auto& s : saves) {
    SCOPED_TRACE(int(s.how));
    const size_t from = player.LineCount();
    const int32_t before = player.WaitForStep(from, 0);
    ASSERT_GE(before, 5) << player.Log();
    Save(song, s.text, s.how);
    const int at = player.WaitForLine(from, [](const std::string& l) { return StartsWith(l, "reloaded "); });
    ASSERT_GE(at, 0) << player.Log();
    const std::string line = player.Lines()[size_t(at)];
    EXPECT_THAT(line, HasSubstr(song + " at step ")) << "the step is kept";
    EXPECT_GE(ReloadedStep(line), before) << line;
    // The steps shown after it go on from there, never from 0.
    EXPECT_GE(player.WaitForStep(size_t(at) + 1, 0), ReloadedStep(line)) << player.Log();
    EXPECT_THAT(line, HasSubstr(s.says_too));
  }
  EXPECT_EQ(player.Quit(), 0) << player.Log();
}

TEST(ZvoWatchTest, ASaveThatDoesNotCompileIsShownAndTheOldVersionPlaysOn) {
  Folder folder;
  const std::string song = folder.Path("tune.zvs");
  WriteText(song, LongSong("c4 e4 g4 c5"));
  WatchedPlayer player(folder, song);
  ASSERT_GE(player.WaitForStep(0, 3), 3) << player.Log();

  // A truncation whose text has not come yet is waited out, however long it
  // lasts: neither an error nor an empty song.
  size_t from = player.LineCount();
  WriteText(song, "");
  const int32_t emptied_at = player.WaitForStep(from, 0);
  ASSERT_GE(player.WaitForStep(from, emptied_at + 6), emptied_at + 6) << player.Log();   // several looks
  const std::vector<std::string> lines = player.Lines();
  for (size_t i = from; i < lines.size(); ++i) ASSERT_GE(WatchedPlayer::StepOf(lines[i]), 0) << player.Log();

  // A writer that stops halfway (inside a note, before its octave) for as
  // long as the watch needs to see it: the half file is reported, not played.
  const std::string next = LongSong("c4 e4 g4 b4");
  const std::string half = next.substr(0, next.find("e4 g4") + 1);
  const std::string half_path = folder.Path("half.zvs");
  WriteText(half_path, half);
  const ZvoRun compiled = Zvo("compile '" + half_path + "' -o '" + folder.Path("half.zvo") + "'");
  ASSERT_EQ(compiled.status, 1) << compiled.out;
  ASSERT_EQ(compiled.Lines().size(), 1u) << compiled.out;
  // What compile says, with the watched file's name: file:line:column: message.
  const std::string error = song + compiled.Lines()[0].substr(half_path.size());
  ASSERT_THAT(error, ::testing::MatchesRegex(".*tune\\.zvs:[0-9]+:[0-9]+: .*"));

  from = player.LineCount();
  WriteText(song, half);
  const int at = player.WaitForLine(from, PlaysOn);
  ASSERT_GE(at, 0) << player.Log();
  EXPECT_EQ(player.Lines()[size_t(at)], error + " (the old version plays on)");
  const int32_t step_at_error = player.WaitForStep(size_t(at) + 1, 0);
  ASSERT_GE(step_at_error, 3);
  EXPECT_GE(player.WaitForStep(size_t(at) + 1, step_at_error + 3), step_at_error + 3) << "playing goes on";

  // The writer finishes: the whole file plays on from the step reached.
  from = player.LineCount();
  WriteText(song, next.substr(half.size()), std::ios::app);
  const int reloaded = player.WaitForLine(from, [](const std::string& l) { return StartsWith(l, "reloaded "); });
  ASSERT_GE(reloaded, 0) << player.Log();
  EXPECT_GE(ReloadedStep(player.Lines()[size_t(reloaded)]), step_at_error);
  EXPECT_EQ(player.Quit(), 0) << player.Log();
}

// A song file is watched too; a save shorter than the step playing goes on
// from its loop start, and a file that is no song leaves the old one playing.
TEST(ZvoWatchTest, ASongFileThatNowEndsEarlierGoesOnFromItsLoopStart) {
  Folder folder;
  const auto compile = [&](const std::string& text, const std::string& name) {
    WriteText(folder.Path(name + ".zvs"), text);
    const ZvoRun r = Zvo("compile '" + folder.Path(name + ".zvs") + "' -o '" + folder.Path(name + ".zvo") + "'");
    EXPECT_EQ(r.status, 0) << r.out;
    return ReadFile(folder.Path(name + ".zvo"));
  };
  const std::vector<uint8_t> long_song = compile(LongSong("c4 e4 g4 c5", 40), "long");
  const std::vector<uint8_t> short_song =
      compile("step 40\nmeter 4 4\nloop bar 2 bar 3\ntrack 0 wave 21\n  l4 v200 [c4 e4 g4 c5 |]3\n", "short");
  const std::string song = folder.Path("tune.zvo");
  std::ofstream(song, std::ios::binary).write(reinterpret_cast<const char*>(long_song.data()), long_song.size());
  WatchedPlayer player(folder, song);
  ASSERT_GE(player.WaitForStep(0, 40), 40) << player.Log();

  size_t from = player.LineCount();
  std::ofstream(song + ".tmp", std::ios::binary).write(reinterpret_cast<const char*>(short_song.data()),
                                                       short_song.size());
  ASSERT_EQ(std::rename((song + ".tmp").c_str(), song.c_str()), 0);
  int at = player.WaitForLine(from, [](const std::string& l) { return StartsWith(l, "reloaded "); });
  ASSERT_GE(at, 0) << player.Log();
  EXPECT_EQ(player.Lines()[size_t(at)],
            "reloaded " + song + ": it ends at step 32 now, so on from its loop start, step 16, bar 2.1");
  // Every step shown from then on is inside the new loop.
  const int32_t step = player.WaitForStep(size_t(at) + 1, 0);
  EXPECT_GE(step, 16);
  EXPECT_LT(step, 32);

  from = player.LineCount();
  std::ofstream(song, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(long_song.data()), 50);
  at = player.WaitForLine(from, PlaysOn);
  ASSERT_GE(at, 0) << player.Log();
  EXPECT_THAT(player.Lines()[size_t(at)], ::testing::StartsWith(song + ": not a usable song: "));
  const int32_t later = player.WaitForStep(size_t(at) + 1, 0);
  EXPECT_GE(later, 16) << "still the short song's loop";
  EXPECT_LT(later, 32);
  EXPECT_EQ(player.Quit(), 0) << player.Log();
}

// With no next song, a watched song's fade is followed by the song again from
// its first pass, and the player keeps watching.
TEST(ZvoWatchTest, AfterTheFadeTheSongStartsAgain) {
  Folder folder;
  const std::string song = folder.Path("tune.zvs");
  WriteText(song, "step 30\nmeter 4 4\ntrack 0 wave 21\n  l4 v200 c4 e4 g4 c5 |\n");
  WatchedPlayer player(folder, song);
  const auto pass_of = [](const std::string& l) {
    const size_t at = l.find("pass ");
    return WatchedPlayer::StepOf(l) < 0 || at == std::string::npos ? -1 : std::stoi(l.substr(at + 5));
  };
  const int fading = player.WaitForLine(0, [&](const std::string& l) { return pass_of(l) >= 2; });
  ASSERT_GE(fading, 0) << player.Log();
  EXPECT_GE(player.WaitForLine(size_t(fading), [&](const std::string& l) { return pass_of(l) == 1; }), 0)
      << player.Log();
  EXPECT_EQ(player.Quit(), 0) << player.Log();
}

TEST(ZvoWatchTest, RefusesWhatItCannotWatch) {
  Folder folder;
  WriteText(folder.Path("broken.zvs"), "step 100\ntrack 0 wave 21\n  c4 zz\n");
  const struct {
    std::string args;
    int status;
    std::string says;
  } cases[] = {
      {"--watch --song SAKURA", 2, "zvo: --watch takes a song file, not --song"},
      {"--watch '" + folder.Path("broken.zvs") + "'", 1, folder.Path("broken.zvs") + ":3:"},
      {"--watch '" + folder.Path("missing.zvs") + "'", 1, "zvo: cannot read " + folder.Path("missing.zvs")},
  };
  for (const auto& c : cases) {
    const ZvoRun r = Shell("SDL_AUDIODRIVER=dummy timeout 120 " + std::string(PLINKAT_ZVO) + " play " + c.args +
                           " < /dev/null");
    EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.out;
    EXPECT_THAT(r.out, ::testing::StartsWith(c.says)) << c.args;
  }
}

}  // namespace
