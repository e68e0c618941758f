// zvo as a careful command-line program: where its outputs go (special
// files, symlinks, modes, empty and directory names, its own input), what it
// refuses on its command line, and standard output that cannot be written.
// Each case runs the real zvo; docs/robustness.md lists the same rows.
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/robustness/zvo_process.h"
#include "tests/support/song_builder.h"
#include "tests/zvo/zvo_run.h"

using namespace zvo_test;
namespace fs = std::filesystem;

namespace {

struct Scratch {
  fs::path dir = fs::path(::testing::TempDir()) / ("plinkat-command-line-" + std::to_string(getpid()));
  Scratch() {
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  ~Scratch() { fs::remove_all(dir); }
  std::string operator/(const std::string& name) const { return (dir / name).string(); }
  std::string Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(dir / name, std::ios::binary) << bytes;
    return *this / name;
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

const char* kSongText = "step 50\ntrack 0 wave 3\n  c4:4 e4:4 g4:8\n";

std::string Q(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

std::string ZvoCommand(const std::string& args) { return std::string(PLINKAT_ZVO) + " " + args; }

bool IsRegular(const std::string& path) {
  struct stat st{};
  return lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Item: an output name that is no plain file is written into, never replaced;
// a symlink is replaced, never followed; an existing file keeps its mode.
TEST(CommandLine, OutputsThatAreNoPlainFile) {
  Scratch s;
  const std::string text = s.Write("t.zvs", kSongText);
  ASSERT_EQ(Shell(ZvoCommand("compile " + Q(text) + " -o " + Q(s / "t.zvo"))).status, 0);
  const std::string song = Q(s / "t.zvo");
  const size_t song_bytes = fs::file_size(s / "t.zvo");

  // Through a planted symlink, every command that writes: the victim keeps its bytes.
  const struct {
    const char* command;
    std::string args;   // the output at the end, as the link's name
    std::string link;
  } through_link[] = {
      {"compile", "compile " + Q(text) + " -o " + Q(s / "c.zvo"), s / "c.zvo"},
      {"decompile", "decompile " + song + " -o " + Q(s / "d.zvs"), s / "d.zvs"},
      {"render", "render " + song + " --seconds 0.1 -o " + Q(s / "r.wav"), s / "r.wav"},
      {"frames", "frames " + song + " --steps 1 -o " + Q(s.dir.string()), s / "step-0001.png"},
  };
  for (const auto& row : through_link) {
    SCOPED_TRACE(row.command);
    const std::string victim = s.Write("victim", "keep me");
    fs::create_symlink(victim, row.link);
    const ZvoRun run = Shell(ZvoCommand(row.args));
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(robustness::ReadText(victim), "keep me");
    EXPECT_TRUE(IsRegular(row.link)) << "the link itself is replaced";
    fs::remove(row.link);
  }

  // An existing file keeps its mode.
  s.Write("private.wav", "old");
  fs::permissions(s / "private.wav", fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_EQ(Shell(ZvoCommand("render " + song + " --seconds 0.1 -o " + Q(s / "private.wav"))).status, 0);
  EXPECT_EQ(fs::status(s / "private.wav").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(fs::file_size(s / "private.wav"), 44u + 4410u * 4);

  // A FIFO stays a FIFO and its reader gets the whole file.
  const std::string fifo = s / "fifo.wav";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  // Both under a time limit: a FIFO replaced by a file would leave its reader waiting.
  const ZvoRun into_fifo = Shell("{ timeout 120 sh -c 'wc -c < " + fifo + "' > " + Q(s / "count") + " & } ; timeout 120 " +
                                 ZvoCommand("render " + song + " --seconds 0.1 -o " + Q(fifo)) + "; wait");
  EXPECT_EQ(into_fifo.status, 0) << into_fifo.out;
  EXPECT_TRUE(fs::is_fifo(fifo));
  EXPECT_EQ(robustness::ReadText(s / "count"), std::to_string(44u + 4410u * 4) + "\n");

  // /dev/stdout is standard output, whatever it is; what was written is said on stderr, not inside the file.
  const ZvoRun to_stdout = Shell(ZvoCommand("compile " + Q(text) + " -o /dev/stdout | wc -c"));
  EXPECT_EQ(std::stoul(to_stdout.out), song_bytes) << to_stdout.out;
  const ZvoRun wav_to_stdout = Shell("{ " + ZvoCommand("render " + song + " --seconds 0.1 -o /dev/stdout") + " 2>/dev/null | wc -c; }");
  EXPECT_EQ(wav_to_stdout.out, std::to_string(44u + 4410u * 4) + "\n");
  // A reader that stops early ends zvo by SIGPIPE, its temporary (in TMPDIR for a stream) removed.
  fs::create_directory(s / "tmp");
  const ZvoRun closed = Shell("TMPDIR=" + Q(s / "tmp") + " " + ZvoCommand("render " + song + " --seconds 10 -o /dev/stdout") +
                              " | head -c 10 > /dev/null");
  EXPECT_TRUE(fs::is_empty(s / "tmp")) << fs::directory_iterator(s / "tmp")->path();
  fs::remove(s / "tmp");

  // A character device (as /dev/null is) stays one; only root can make one here.
  if (geteuid() == 0) {
    const std::string device = s / "null";
    ASSERT_EQ(mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
    const ZvoRun run = Shell(ZvoCommand("render " + song + " --seconds 0.1 -o " + Q(device)));
    EXPECT_EQ(run.status, 0) << run.out;
    struct stat st{};
    ASSERT_EQ(lstat(device.c_str(), &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode)) << "the device was replaced";
  }
  for (const std::string& name : s.Names()) EXPECT_EQ(name.find(".part-"), std::string::npos) << name;
}

// Item: names no output can have, and outputs that would replace the input.
// Each is one line and status 1, and nothing is written anywhere.
TEST(CommandLine, OutputNamesRefused) {
  Scratch s;
  const std::string text = s.Write("t.zvs", kSongText);
  ASSERT_EQ(Shell(ZvoCommand("compile " + Q(text) + " -o " + Q(s / "t.zvo"))).status, 0);
  s.Write("same.zvo", robustness::ReadText(s / "t.zvo"));
  fs::create_directory(s / "dir");
  const std::string song = Q(s / "t.zvo");
  const struct {
    std::string args;
    std::string says;
  } rows[] = {
      // An empty name was the root directory: /ORIG03.wav, /mix.wav, /step-0001.png.
      {"render " + song + " -o ''", "zvo: no output name given (the name is empty)"},
      {"render --all --edition 2001-09-29 -o ''", "zvo: no output directory given (the name is empty)"},
      {"render " + song + " --stems ''", "zvo: no output directory given (the name is empty)"},
      {"frames " + song + " --steps 1 -o ''", "zvo: no output directory given (the name is empty)"},
      {"compile " + Q(text) + " -o ''", "zvo: no output name given (the name is empty)"},
      {"decompile " + song + " -o ''", "zvo: no output name given (the name is empty)"},
      // A directory's name said "Not a directory".
      {"render " + song + " --seconds 0.1 -o " + Q(s / "out/"), "zvo: cannot write " + s / "out/" + ": is a directory"},
      {"compile " + Q(text) + " -o " + Q(s / "dir"), "zvo: cannot write " + s / "dir" + ": is a directory"},
      // The input itself, by the same name or another.
      {"compile " + Q(text) + " -o " + Q(text), "is the input"},
      {"compile " + Q(s / "same.zvo"), "same.zvo is the input"},
      {"decompile " + song + " -o " + Q(s / "./t.zvo"), "is the input"},
      {"render " + song + " -o " + song, "is the input"},
      {"render " + song + " --loop -o " + Q(s / "loop.wav") + " --intro " + song, "is the input"},
      // A device that takes nothing: the reason, not silence.
      {"compile " + Q(text) + " -o /dev/full", "zvo: cannot write /dev/full: No space left on device"},
  };
  const std::vector<std::string> before = s.Names();
  const std::string zvo_t = robustness::ReadText(s / "t.zvo");
  for (const auto& row : rows) {
    SCOPED_TRACE(row.args);
    const ZvoRun run = Shell(ZvoCommand(row.args));
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_EQ(run.Lines().size(), 1u) << run.out;
    EXPECT_NE(run.out.find(row.says), std::string::npos) << run.out;
    EXPECT_EQ(s.Names(), before);
    EXPECT_EQ(robustness::ReadText(s / "t.zvo"), zvo_t);
  }
  for (const char* name : {"/ORIG03.wav", "/mix.wav", "/step-0001.png", "/.zvo"}) EXPECT_FALSE(fs::exists(name));
}

// Item: what is not understood is refused with status 2 and the usage line;
// --help and -h are understood everywhere.
TEST(CommandLine, OptionsNotUnderstoodAreRefused) {
  Scratch s;
  const std::string text = Q(s.Write("t.zvs", kSongText));
  const std::string song = "--song SAKURA";
  const struct {
    std::string args;
    std::string says;
  } rows[] = {
      {"render " + song + " -o " + Q(s / "a.wav") + " --pases 3", "unknown option '--pases'"},
      {"render " + song + " -o " + Q(s / "a.wav") + " extra", "unexpected argument 'extra'"},
      {"render " + song + " --seconds '' -o " + Q(s / "a.wav"), "--seconds takes 0 to 3600, not ''"},
      {"render " + song + " -o", "-o needs a value"},
      {"render " + song + " --stems " + Q(s / "st") + " -o " + Q(s / "a.wav"), "these options do not go together"},
      {"render " + song + " --loop --passes 2 -o " + Q(s / "a.wav"), "these options do not go together"},
      {"render --all --song SAKURA -o " + Q(s / "all"), "these options do not go together"},
      {"info " + song + " --jsn", "unknown option '--jsn'"},
      {"info a.zvo b.zvo", "unexpected argument 'b.zvo'"},
      {"info", "no song given"},
      {"list extra", "unexpected argument 'extra'"},
      {"list --song SAKURA", "unknown option '--song'"},
      {"trace " + song + " --ticks ''", "--ticks takes a whole number, not ''"},
      {"trace " + song + " --tick 3", "unknown option '--tick'"},
      {"play " + song + " --repeat", "unknown option '--repeat'"},
      {"compile " + text + " -x", "unknown option '-x'"},
      {"compile " + text + " other.zvs", "unexpected argument 'other.zvs'"},
      {"decompile x.zvo --out y", "unknown option '--out'"},
      {"frames " + song + " --steps 1 -o " + Q(s / "f") + " --size 2", "unknown option '--size'"},
      {"frames " + song + " --steps 1", "-o DIR is needed"},
      {"info --song SAKURA " + Q("--\x1b[2J"), "unknown option '--\\x1B[2J'"},
      {"soak --pases 3", "unknown option '--pases'"},
      {"soak --passes", "--passes needs a value"},
      {"soak --passes 3x", "--passes takes 1 to 1000, not '3x'"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.args);
    const ZvoRun run = Shell(ZvoCommand(row.args + " < /dev/null"));
    EXPECT_EQ(run.status, 2) << run.out;
    EXPECT_NE(run.out.find("zvo: " + row.says), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("usage: zvo "), std::string::npos) << run.out;
  }
  EXPECT_TRUE(s.Names() == std::vector<std::string>{"t.zvs"}) << "nothing written";
  for (const char* command : {"compile", "decompile", "info", "list", "trace", "render", "play", "frames", "soak"}) {
    for (const char* help : {"--help", "-h"}) {
      const ZvoRun run = Shell(ZvoCommand(std::string(command) + " " + help));
      EXPECT_EQ(run.status, 0) << command << " " << help << ": " << run.out;
      EXPECT_EQ(run.out.rfind(std::string("usage: zvo ") + command, 0), 0u) << run.out;
    }
  }
  for (const char* help : {"--help", "-h"}) {
    const ZvoRun run = Shell(ZvoCommand(help));
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_NE(run.out.find("commands:"), std::string::npos) << run.out;
  }
}

// Item: standard output that takes nothing is an error with its reason.
TEST(CommandLine, StandardOutputThatFailsIsAnError) {
  Scratch s;
  ASSERT_EQ(Shell(ZvoCommand("compile " + Q(s.Write("t.zvs", kSongText)) + " -o " + Q(s / "t.zvo"))).status, 0);
  for (const std::string& args : std::vector<std::string>{"info --song SAKURA", "info --song SAKURA --json", "list", "list --json",
                                 "decompile " + Q(s / "t.zvo"), "trace --song SAKURA", "help"}) {
    SCOPED_TRACE(args);
    const ZvoRun run = Shell("{ " + ZvoCommand(args) + " > /dev/full; }");
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_EQ(run.out, "zvo: cannot write standard output: No space left on device\n");
  }
}

// Item: a song file whose name holds a newline decompiles to text that compiles.
TEST(CommandLine, DecompiledNamesStayInTheirComment) {
  Scratch s;
  ASSERT_EQ(Shell(ZvoCommand("compile " + Q(s.Write("t.zvs", kSongText)) + " -o " + Q(s / "a\nb.zvo"))).status, 0);
  const ZvoRun run = Shell(ZvoCommand("decompile " + Q(s / "a\nb.zvo") + " -o " + Q(s / "back.zvs") + " && " +
                                      ZvoCommand("compile " + Q(s / "back.zvs") + " -o " + Q(s / "back.zvo"))));
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(robustness::ReadText(s / "back.zvo"), robustness::ReadText(s / "a\nb.zvo"));
  EXPECT_EQ(robustness::ReadText(s / "back.zvs").rfind("; decompiled from " + s / "a\\x0Ab.zvo\n", 0), 0u);
}

// With no descriptor left for the text conversion, the engine's Shift-JIS
// message box still reaches the terminal escaped, never raw; and zvo then
// says why the loader refused the song, in the system's words.
TEST(CommandLine, MessagesStayEscapedWithoutDescriptors) {
  Scratch s;
  ASSERT_EQ(Shell(ZvoCommand("compile " + Q(s.Write("t.zvs", kSongText)) + " -o " + Q(s / "t.zvo"))).status, 0);
  // Descriptors the test runner passes on are closed first: under the limit, 3 must be free for zvo's own loading.
  const ZvoRun run = Shell("sh -c 'exec 3>&- 4>&- 5>&- 6>&- 7>&- 8>&- 9>&-; ulimit -n 4; exec " + std::string(PLINKAT_ZVO) + " render " + Q(s / "t.zvo") +
                           " --seconds 0.1 -o " + Q(s / "out.wav") + "'");
  EXPECT_EQ(run.status, 1) << run.out;
  EXPECT_NE(run.out.find("\\x83"), std::string::npos) << run.out;
  // After the engine's box, the loader's reason, the system's own.
  EXPECT_NE(run.out.find("\nzvo: cannot read " + s / "t.zvo" + ": Too many open files\n"), std::string::npos)
      << run.out;
  for (char c : run.out) EXPECT_LT(static_cast<unsigned char>(c), 0x80) << run.out;
  EXPECT_FALSE(fs::exists(s / "out.wav"));
}

}  // namespace
