// Bad input, each answered with one clear line and nothing lost: one table of
// malformed song files run through zvo's commands (the real program), and one
// of malformed samples, waveform tables and bitmaps through the engine's
// loaders. docs/robustness.md holds the same table.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/song.h"
#include "platform/graphics/dib.h"
#include "platform/window/message_box.h"
#include "sound/drum_voice.h"
#include "sound/melody_voice.h"
#include "sound/sound_output.h"
#include "tests/robustness/zvo_process.h"
#include "tests/support/bitmap_builder.h"
#include "tests/support/sample_builder.h"
#include "tests/support/song_builder.h"
#include "tests/support/sound_fixture.h"
#include "tests/zvo/zvo_run.h"

using namespace zvo_test;
namespace fs = std::filesystem;

namespace {

struct ScratchDir {
  fs::path dir = fs::path(::testing::TempDir()) / ("plinkat-bad-input-" + std::to_string(getpid()));
  ScratchDir() { fs::create_directories(dir); }
  ~ScratchDir() { fs::remove_all(dir); }
  std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) const {
    const std::string path = (dir / name).string();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return path;
  }
};

std::vector<uint8_t> GoodSong() { return SongBuilder().Step(50).Loop(0, 8).Note(0, 0, 40, 2).Bytes(); }

std::vector<uint8_t> Cut(std::vector<uint8_t> bytes, size_t keep) {
  bytes.resize(std::min(keep, bytes.size()));
  return bytes;
}

// What an input is, how it is made in the scratch directory (returns its path,
// relative to the directory), what the song readers (info, trace, render,
// play) say and what decompile says. Status 0 rows are accepted.
struct SongInputRow {
  const char* what;
  std::function<std::string(const ScratchDir&)> make;
  int status;
  const char* reader_says;      // the one line of info, trace, render and play; "" when accepted
  const char* decompile_says;   // decompile's line; "" when it accepts (it shows any drum number)
};

const SongInputRow kSongInputs[] = {
    {"empty file", [](const ScratchDir& s) { return s.Write("empty.zvo", {}); }, 1,
     "not a usable song: shorter than the magic (byte 0)", "byte 0: not a song"},
    {"truncated head", [](const ScratchDir& s) { return s.Write("head.zvo", Cut(GoodSong(), 40)); }, 1,
     "not a usable song: ", "byte "},
    {"truncated note block",
     [](const ScratchDir& s) { return s.Write("block.zvo", Cut(GoodSong(), GoodSong().size() - 3)); }, 1,
     "not a usable song: ", "byte "},
    {"note count past the capacity",
     [](const ScratchDir& s) { return s.Write("count.zvo", SongBuilder().ClaimNoteCount(0, 4097).Bytes()); }, 1,
     "not a usable song: ", "byte "},
    {"drum instrument past the drum table",
     [](const ScratchDir& s) { return s.Write("drum.zvo", SongBuilder().Track(8, 12).Note(8, 0, 20, 0).Bytes()); },
     1, "not a usable song: ", ""},
    {"melody instrument, key and pan out of range (played as the voices take them)",
     [](const ScratchDir& s) {
       return s.Write("range.zvo", SongBuilder().Step(50).Loop(0, 8).Track(0, 150).Note(0, 0, 250, 2, 254, 40).Bytes());
     },
     0, "", ""},
    {"negative and huge positions",
     [](const ScratchDir& s) {
       return s.Write("pos.zvo", SongBuilder().Step(50).Loop(0, 8).Note(0, -5, 40, 2).Note(1, 0x7FFFFFF0, 40, 2).Bytes());
     },
     0, "", ""},
    {"loop_end <= loop_begin",
     [](const ScratchDir& s) { return s.Write("loop.zvo", SongBuilder().Step(50).Loop(8, 8).Note(0, 0, 40, 2).Bytes()); },
     0, "", ""},
    {"a directory", [](const ScratchDir& s) { fs::create_directory(s.dir / "dir.zvo"); return (s.dir / "dir.zvo").string(); },
     1, "cannot read ", "cannot read "},
    {"a missing path", [](const ScratchDir& s) { return (s.dir / "missing.zvo").string(); }, 1,
     "No such file or directory", "No such file or directory"},
    {"a FIFO (no writer: must not hang)",
     [](const ScratchDir& s) {
       const std::string path = (s.dir / "fifo.zvo").string();
       mkfifo(path.c_str(), 0600);
       return path;
     },
     1, "is not a regular file", "is not a regular file"},
    {"a file of 2 GB (sparse)",
     [](const ScratchDir& s) {
       const std::string path = s.Write("big.zvo", GoodSong());
       EXPECT_EQ(truncate(path.c_str(), off_t(2) << 30), 0);
       return path;
     },
     1, "too large (more than 64 MiB)", "too large (more than 64 MiB)"},
    {"a name that is not UTF-8 (the song itself is good)",
     [](const ScratchDir& s) { return s.Write("\xff\xfe.zvo", GoodSong()); }, 0, "", ""},
};

// Quotes `s` for sh.
std::string Quoted(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

TEST(BadInput, SongFilesThroughEveryCommand) {
  ScratchDir s;
  const std::string zvo = std::string("SDL_AUDIODRIVER=dummy timeout 120 ") + PLINKAT_ZVO;  // only a hang ends by the timeout
  for (const SongInputRow& row : kSongInputs) {
    SCOPED_TRACE(row.what);
    const std::string path = Quoted(row.make(s)), out = Quoted((s.dir / "out").string());
    const struct {
      std::string args;
      const char* says;
    } commands[] = {
        {zvo + " info " + path, row.reader_says},
        {zvo + " trace " + path + " --ticks 40", row.reader_says},
        {zvo + " render " + path + " --seconds 1 -o " + out + ".wav", row.reader_says},
        // A song that plays is stopped once it shows its first step, as Ctrl-C would; one it
        // refuses ends by itself. (A fixed pause before the signal could come before the refusal.)
        {"{ " + zvo + " play " + path + " --repeat-one < /dev/null > " + out + ".log 2>&1 & p=$!; i=0;"
                      " while kill -0 $p 2>/dev/null && ! grep -qs '^step' " + out + ".log && [ $i -lt 2400 ];"
                      " do sleep 0.05; i=$((i+1)); done; kill -INT $p 2>/dev/null; wait $p; s=$?; cat " + out +
                      ".log; rm -f " + out + ".log; exit $s; }",
         row.reader_says},
        {zvo + " decompile " + path + " -o " + out + ".zvs", row.decompile_says},
    };
    for (const auto& c : commands) {
      SCOPED_TRACE(c.args);
      const ZvoRun run = robustness::Shell(c.args);
      // PLINKAT_SHOW_BAD_INPUT=1 prints what each gives, for the table in docs/robustness.md.
      if (std::getenv("PLINKAT_SHOW_BAD_INPUT")) std::printf("%s | %.12s | %d | %s", row.what, c.args.c_str() +
                                                               c.args.find("zvo ") + 4, run.status, run.out.c_str());
      const int status = *c.says == '\0' ? 0 : row.status;
      EXPECT_EQ(run.status, status) << run.out;
      if (status == 0) continue;
      ASSERT_EQ(run.Lines().size(), 1u) << run.out;
      EXPECT_EQ(run.out.rfind("zvo: ", 0), 0u) << run.out;
      EXPECT_NE(run.out.find(c.says), std::string::npos) << run.out;
      EXPECT_EQ(run.out.find('\xff'), std::string::npos) << "names are shown escaped";
      EXPECT_FALSE(fs::exists(s.dir / "out.wav"));
    }
    if (row.status == 0) {
      EXPECT_TRUE(fs::exists(s.dir / "out.wav")) << "an accepted song renders";
    }
    fs::remove(s.dir / "out.wav"), fs::remove(s.dir / "out.zvs");
  }
}

// A step of 0 ms is legal song text, so info and decompile take it; every
// command that plays it refuses in one line, and writes nothing: no file, no
// temporary, no directory it would have made.
TEST(BadInput, ASongWhoseClockCannotStartIsRefusedWhereverItWouldPlay) {
  ScratchDir s;
  const std::string zvo = std::string("SDL_AUDIODRIVER=dummy timeout 120 ") + PLINKAT_ZVO;  // only a hang ends by the timeout
  const std::string song = Quoted(s.Write("zero.zvo", SongBuilder().Step(0).Loop(0, 16).Note(0, 0, 40, 2).Bytes()));
  const std::string out = Quoted((s.dir / "out").string());
  const struct {
    std::string args;
    int status;
  } commands[] = {
      {"render " + song + " -o " + out + ".wav", 1},
      {"render " + song + " --seconds 1 -o " + out + ".wav", 1},
      {"render " + song + " --stems " + out + "/stems", 1},
      {"trace " + song + " --ticks 4", 1},
      {"play " + song + " < /dev/null", 1},
      {"frames " + song + " --steps 0,2 -o " + out + "/frames", 1},
      {"info " + song, 0},
      {"decompile " + song + " -o " + out + ".zvs", 0},
  };
  for (const auto& c : commands) {
    SCOPED_TRACE(c.args);
    const ZvoRun run = robustness::Shell(zvo + " " + c.args);
    EXPECT_EQ(run.status, c.status) << run.out;
    if (c.status == 0) continue;
    EXPECT_EQ(run.out, "zvo: " + (s.dir / "zero.zvo").string() +
                           ": cannot play: the clock does not start at a step of 0 ms (a step takes 1 to 65535 ms)\n");
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(s.dir)) left.push_back(e.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"zero.zvo"}) << "something was written";
  }
}

// compile reads song text through the same reader: what is no file is refused alike.
TEST(BadInput, SongTextThatIsNoFile) {
  ScratchDir s;
  const std::string fifo = (s.dir / "fifo.zvs").string(), big = s.Write("big.zvs", {});
  mkfifo(fifo.c_str(), 0600);
  ASSERT_EQ(truncate(big.c_str(), off_t(2) << 30), 0);
  const struct {
    std::string path;
    const char* says;
  } rows[] = {{s.dir.string(), "is a directory"},
              {(s.dir / "missing.zvs").string(), "No such file or directory"},
              {fifo, "is not a regular file"},
              {big, "too large (more than 64 MiB)"}};
  for (const auto& row : rows) {
    const ZvoRun run = robustness::Shell("timeout 120 " + std::string(PLINKAT_ZVO) + " compile " + Quoted(row.path) +
                                         " -o " + Quoted((s.dir / "out.zvo").string()));
    EXPECT_EQ(run.status, 1) << row.path;
    EXPECT_EQ(run.out, "zvo: cannot read " + row.path + ": " + row.says + "\n");
    EXPECT_FALSE(fs::exists(s.dir / "out.zvo"));
  }
}

// The engine's loaders: refused, and the sample or table already there stays.
TEST(BadInput, EngineLoadersKeepWhatTheyHad) {
  ScratchDir s;
  SoundFixture sound;
  ASSERT_EQ(OpenSoundDevice(), 1);
  const std::string good = s.Write("good.wav", SampleResourceBytes(std::vector<uint8_t>(300, 200)));
  ASSERT_EQ(LoadDrumSampleFile(good.c_str(), 1), 1);
  SoundBuffer* drum = DrumBuffer(1);
  std::vector<uint8_t> past_end = SampleResourceBytes(std::vector<uint8_t>(300, 200));
  past_end[54] = 0xFF;   // the data length claims far more than the file holds
  const std::string fifo = (s.dir / "fifo.wav").string(), big = s.Write("big.wav", {'R', 'I', 'F', 'F'});
  mkfifo(fifo.c_str(), 0600);
  ASSERT_EQ(truncate(big.c_str(), off_t(2) << 30), 0);
  const struct {
    const char* what;
    std::string path;
  } samples[] = {{"empty", s.Write("empty.wav", {})},
                 {"header cut short", s.Write("short.wav", Cut(past_end, 40))},
                 {"length past the end", s.Write("past.wav", past_end)},
                 {"a directory", s.dir.string()},
                 {"a missing path", (s.dir / "missing.wav").string()},
                 {"a FIFO", fifo},
                 {"2 GB", big}};
  for (const auto& row : samples) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(LoadDrumSampleFile(row.path.c_str(), 1), 0);
    EXPECT_EQ(DrumBuffer(1), drum);
    EXPECT_EQ(LoadSlotSampleFile(row.path.c_str(), 2), 0);
  }
  // A song file that is no file: refused at once (a FIFO must not hold the
  // window thread), and the system's reason kept through the box.
  SetMessageBoxHandler([](const char*, const char*) {});
  for (const auto& [path, reason] : {std::pair{s.dir.string(), EISDIR}, std::pair{fifo, EINVAL}}) {
    SongLoadFailure why;
    EXPECT_EQ(EngineLoadSongFile(path.c_str(), &why), 0) << path;
    EXPECT_EQ(why.kind, SongLoadFailure::Kind::cannot_read) << path;
    EXPECT_EQ(why.file_error, FileReadError::not_a_file) << path;
    EXPECT_EQ(why.file_errno, reason) << path;
  }
  SetMessageBoxHandler(nullptr);
  // The waveform table: what is no file is refused and the table kept.
  const auto* table = reinterpret_cast<const uint8_t*>(WaveformTable);
  const std::vector<uint8_t> before(table, table + 256);
  for (const std::string& path : {s.dir.string(), fifo, (s.dir / "missing.bin").string()}) {
    EXPECT_EQ(LoadWaveformTableFile(path.c_str()), 0) << path;
    EXPECT_TRUE(std::equal(before.begin(), before.end(), table)) << path;
  }
}

TEST(BadInput, BitmapsOfWrongSizesAndDepths) {
  const std::vector<uint8_t> good = BuildBitmap({.width = 2, .height = 2, .depth = 24, .palette = {}, .pixels = {1, 2, 3, 4}});
  std::vector<uint8_t> depth16 = good, huge = good, cut = Cut(good, good.size() - 5);
  depth16[14 + 14] = 16;
  huge[14 + 4] = 0xFF, huge[14 + 5] = 0xFF, huge[14 + 6] = 0xFF, huge[14 + 7] = 0x7F;   // width 2^31 - 1
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
  } rows[] = {{"empty", {}},
              {"depth 16", depth16},
              {"width past the bytes", huge},
              {"pixels cut short", cut},
              {"compressed", BuildBitmap({.width = 2, .height = 2, .depth = 8, .palette = {0, 0xFFFFFF},
                                          .compression = 1, .pixels = {0, 1, 1, 0}})}};
  ASSERT_NE(LoadDib(good), nullptr);
  for (const auto& row : rows) {
    std::string error;
    EXPECT_EQ(LoadDib(row.bytes, &error), nullptr) << row.what;
    EXPECT_FALSE(error.empty()) << row.what;
  }
}

}  // namespace
