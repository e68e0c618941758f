// zvo import and zvo export --midi, run as a person runs them: the round
// trip through a file, what the import says, and bad input refused with one
// clear line and no output file.
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/midi_builder.h"
#include "tests/support/song_builder.h"
#include "tests/zvo/zvo_run.h"

using ::testing::HasSubstr;

using namespace zvo_test;

namespace {

bool Exists(const std::string& path) {
  struct stat s;
  return stat(path.c_str(), &s) == 0;
}

std::string Scratch(const std::string& name) { return ::testing::TempDir() + std::to_string(getpid()) + "-" + name; }

TEST(ZvoImportTest, ExportsAShippedSongAndImportsItAsSongTextThatCompiles) {
  const std::string midi = Scratch("sakura.mid"), text = Scratch("sakura.zvs"), song = Scratch("sakura.zvo");
  ZvoRun r = Zvo("export --song SAKURA --midi " + midi + " --passes 2");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_THAT(r.out, HasSubstr("step 190 ms as 78.95 beats a minute, 2 passes"));
  const std::vector<uint8_t> bytes = ReadFile(midi);
  ASSERT_GT(bytes.size(), 14u);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "MThd");
  EXPECT_EQ(bytes[9], 1) << "type 1";

  r = Zvo("import " + midi + " -o " + text);
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_THAT(r.out, HasSubstr("step 190 ms: a sixteenth note at 78.95 beats a minute"));
  EXPECT_THAT(r.out, HasSubstr("track 0: wave 31, 50 notes, from 'track 0 wave 31'"));
  // The second pass lies past the loop's end: never heard, and said so.
  EXPECT_THAT(r.out, HasSubstr("events after the loop's end, never heard: dropped"));
  const std::vector<uint8_t> written = ReadFile(text);
  const std::string as_text(written.begin(), written.end());
  EXPECT_THAT(as_text, HasSubstr("; step 190 ms: a sixteenth note"));
  EXPECT_THAT(as_text, HasSubstr("\nstep 190\nmeter 4 4\nloop bar 1 bar 15\n"));
  r = Zvo("compile " + text + " -o " + song);
  EXPECT_EQ(r.status, 0) << r.out;
}

TEST(ZvoImportTest, ExportsSongFilesAndSongText) {
  const std::string text = Scratch("two.zvs"), file = WriteSong("two.zvo", SongBuilder().Step(100).Track(0, 5)
                                                                                .Note(0, 0, 36, 4, 200, 6).Bytes());
  std::ofstream(text) << "step 100\ntrack 0 wave 5\n  l4 v200 c3 d3\n";
  for (const std::string& in : {text, file}) {
    const std::string midi = Scratch("two.mid");
    ZvoRun r = Zvo("export " + in + " --midi " + midi);
    EXPECT_EQ(r.status, 0) << in << ": " << r.out;
    EXPECT_THAT(r.out, HasSubstr("step 100 ms as 150 beats a minute, 1 pass")) << in;
    r = Zvo("import " + midi + " -o -");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_THAT(r.out, ::testing::ContainsRegex("track 0 wave 5\n  l4 v20[0-2] p6 c3")) << in;
  }
}

TEST(ZvoImportTest, RefusesCommandLinesItDoesNotUnderstand) {
  struct Case { const char* args; const char* says; };
  const Case cases[] = {
      {"export --song SAKURA", "--midi OUT.mid is needed"},
      {"export --song SAKURA --midi x.mid --passes 0", "--passes takes 1 to 99, not '0'"},
      {"export --song SAKURA --midi x.mid --passes two", "--passes takes 1 to 99, not 'two'"},
      {"export --song SAKURA --midi x.mid --loud", "unknown option '--loud'"},
      {"export --midi x.mid", "no song given"},
      {"import", "no score given"},
      {"import a.mid b.mid", "unexpected argument 'b.mid'"},
      {"import a.mid --quick", "unknown option '--quick'"},
  };
  for (const Case& c : cases) {
    const ZvoRun r = Zvo(c.args);
    EXPECT_EQ(r.status, 2) << c.args << ": " << r.out;
    EXPECT_THAT(r.out, HasSubstr(c.says)) << c.args;
  }
  EXPECT_FALSE(Exists("x.mid"));
}

TEST(ZvoImportTest, BadInputGivesOneClearLineAndNoOutputFile) {
  MidiTrackBuilder t;
  t.Tempo(0, 500000).On(0, 0, 60).Off(480, 0, 60);
  const std::vector<uint8_t> good = MidiFile(0, 480, {t});
  std::vector<uint8_t> truncated(good.begin(), good.end() - 6);
  MidiTrackBuilder fast;
  fast.Tempo(0, 100).On(0, 0, 60).Off(480, 0, 60);
  MidiTrackBuilder silent;
  silent.Tempo(0, 500000).Control(0, 0, 7, 100);
  struct Case { const char* why; std::vector<uint8_t> bytes; const char* says; };
  const Case cases[] = {
      {"cut short", truncated, "not a usable MIDI file: a chunk is cut short (at byte 14)"},
      {"an absurd tempo", MidiFile(0, 480, {fast}), "a tempo of 600000.0 beats a minute, outside 10 to 1000"},
      {"no notes", MidiFile(0, 480, {silent}), "the score has no notes to play"},
      {"not a score at all", {'h', 'e', 'l', 'l', 'o'}, "not a usable MIDI file: no MThd header (at byte 0)"},
  };
  for (const Case& c : cases) {
    const std::string in = WriteSong("bad.mid", c.bytes), out = Scratch("bad.zvs");
    const ZvoRun r = Zvo("import " + in + " -o " + out);
    EXPECT_EQ(r.status, 1) << c.why;
    EXPECT_EQ(r.Lines().size(), 1u) << c.why << ": " << r.out;
    EXPECT_THAT(r.out, HasSubstr(c.says)) << c.why;
    EXPECT_FALSE(Exists(out)) << c.why;
  }
  // A 100 MB file is refused by its size, unread.
  const std::string huge = Scratch("huge.mid"), out = Scratch("huge.zvs");
  { std::ofstream(huge, std::ios::binary).write(reinterpret_cast<const char*>(good.data()), std::streamsize(good.size())); }
  ASSERT_EQ(truncate(huge.c_str(), 100 << 20), 0);
  const ZvoRun r = Zvo("import " + huge + " -o " + out);
  EXPECT_EQ(r.status, 1);
  EXPECT_THAT(r.out, HasSubstr("cannot import " + huge + ": too large (more than 16 MiB)"));
  EXPECT_FALSE(Exists(out));
  unlink(huge.c_str());
}

TEST(ZvoImportTest, NamesFromTheFileCannotBreakTheTextOrTheTerminal) {
  MidiTrackBuilder t;
  t.Name("lead\nstep 1\n\x1b[31m").On(0, 0, 60).Off(480, 0, 60);
  const std::string in = WriteSong("names.mid", MidiFile(0, 480, {t})), out = Scratch("names.zvs");
  const ZvoRun r = Zvo("import " + in + " -o " + out);
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_THAT(r.out, HasSubstr("from 'lead\\x0Astep 1\\x0A\\x1B[31m'"));
  const std::vector<uint8_t> written = ReadFile(out);
  const std::string text(written.begin(), written.end());
  EXPECT_THAT(text, HasSubstr("\nstep 125\n"));
  EXPECT_THAT(text, ::testing::Not(HasSubstr("\nstep 1\n")));
}

}  // namespace
