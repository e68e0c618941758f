// zvo import on MusicXML scores, run as a person runs it: MuseScore's
// scores become song text that compiles, with the melody on track 0; bad
// scores give one line saying why and no output file. Skipped by a zvo
// that has no import command.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "tests/import_musicxml/score_builders.h"

namespace {

namespace fs = std::filesystem;
using ::testing::ContainsRegex;
using ::testing::HasSubstr;

struct ZvoRun {
  int status = -1;
  std::string out;  // standard output and error
};

// Runs zvo with `args` (paths of our own scratch folder and fixtures only).
ZvoRun Zvo(const std::string& args) {
  ZvoRun run;
#ifdef PLINKAT_ZVO
  std::FILE* pipe = popen((std::string(PLINKAT_ZVO) + " " + args + " 2>&1 < /dev/null").c_str(), "r");
  if (!pipe) return run;
  char block[4096];
  for (size_t got; (got = std::fread(block, 1, sizeof block, pipe)) > 0;) run.out.append(block, got);
  const int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#else
  (void)args;
#endif
  return run;
}

class ZvoImportMusicXml : public ::testing::Test {
 protected:
  void SetUp() override {
    const ZvoRun probe = Zvo("import");
    if (probe.status < 0 || probe.out.find("unknown command") != std::string::npos)
      GTEST_SKIP() << "this zvo has no import command";
    char folder[] = "/tmp/plinkat-import-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    dir_ = folder;
  }
  void TearDown() override {
    if (!dir_.empty()) fs::remove_all(dir_);
  }
  std::string Scratch(const std::string& name) const { return (dir_ / name).string(); }
  std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) const {
    std::ofstream(dir_ / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return Scratch(name);
  }
  fs::path dir_;
};

TEST_F(ZvoImportMusicXml, MuseScoresScoresBecomeSongTextThatCompiles) {
  struct Case {
    const char* fixture;
    const char* melody;  // the part track 0 must come from
    bool drums;
  };
  const Case cases[] = {{"round-trip.musicxml", "Melody", false}, {"tune.musicxml", "Flute", true},
                        {"tune.mxl", "Flute", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    const std::string text = Scratch("song.zvs"), song = Scratch("song.zvo");
    const ZvoRun r = Zvo("import " + (fs::path(PLINKAT_MUSICXML_FIXTURES) / c.fixture).string() + " -o " + text);
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_THAT(r.out, ContainsRegex(std::string("track 0: [^\n]*'") + c.melody + "'"));
    if (c.drums) {
      EXPECT_THAT(r.out, ContainsRegex("track 8: drum"));
    }
    const ZvoRun compiled = Zvo("compile " + text + " -o " + song);
    EXPECT_EQ(compiled.status, 0) << compiled.out;
    fs::remove(text);
    fs::remove(song);
  }
}

TEST_F(ZvoImportMusicXml, BadScoresAreRefusedWithNoOutputFile) {
  BuiltPart fast;
  fast.bars = {"<attributes><divisions>1</divisions></attributes><sound tempo=\"5000\"/>" + NoteXml("C4", 4)};
  const std::string fast_score = PartwiseScore({fast});
  const std::string container = "<container><rootfiles><rootfile full-path=\"s.xml\"/></rootfiles></container>";
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* message;
  };
  const Case cases[] = {
      {"cut.musicxml", std::vector<uint8_t>(fast_score.begin(), fast_score.begin() + 200), "not well-formed XML"},
      {"fast.musicxml", std::vector<uint8_t>(fast_score.begin(), fast_score.end()), "outside 10 to 1000"},
      {"bomb.mxl", BuildZip({{"META-INF/container.xml", container}, {"s.xml", std::string(20u << 20, ' '), true, 100}}),
       "inflates past"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string out = Scratch("out.zvs");
    const ZvoRun r = Zvo("import " + Write(c.name, c.bytes) + " -o " + out);
    EXPECT_NE(r.status, 0);
    EXPECT_THAT(r.out, HasSubstr(c.message));
    EXPECT_FALSE(fs::exists(out));
  }
}

}  // namespace
