// Bad scores and bad archives: each is refused with a message that says
// why, and the score is left as it was.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/import_musicxml/score_builders.h"

namespace {

using ::testing::HasSubstr;

std::string OneBar(const std::string& bar) {
  BuiltPart part;
  part.bars = {"<attributes><divisions>4</divisions></attributes>" + bar};
  return PartwiseScore({part});
}

// Bars that each carry a backward repeat of 1000 passes: a million bars unrolled.
std::string RepeatBomb() {
  BuiltPart part;
  for (int i = 0; i < 101; ++i)
    part.bars.push_back((i == 0 ? "<attributes><divisions>1</divisions></attributes>" : std::string()) +
                        NoteXml("C4", 4) + "<barline><repeat direction=\"backward\" times=\"1000\"/></barline>");
  return PartwiseScore({part});
}

// One bar of a 25,000-note chord played 100 times: 2.5 million notes.
std::string NoteBomb() {
  std::string bar = "<attributes><divisions>1</divisions></attributes>" + NoteXml("C4", 4);
  for (int i = 0; i < 25000; ++i) bar += NoteXml("E4", 4, "<chord/>");
  BuiltPart part;
  part.bars = {bar + "<barline><repeat direction=\"backward\" times=\"100\"/></barline>"};
  return PartwiseScore({part});
}

std::string ManyParts(int count) {
  std::vector<BuiltPart> parts(count);
  for (int i = 0; i < count; ++i) parts[i].id = "P" + std::to_string(i), parts[i].bars = {NoteXml("C4", 4)};
  return PartwiseScore(parts);
}

struct BadScore {
  const char* why;
  std::string text;
  const char* message;  // a part of the message
};

TEST(MusicXmlErrors, BadScoresAreRefusedWithTheirReason) {
  const std::string whole = OneBar(NoteXml("C4", 16));
  const BadScore cases[] = {
      {"empty input", "", "not well-formed XML"},
      {"cut short", whole.substr(0, whole.size() / 2), "not well-formed XML"},
      {"another kind of XML", "<html><body/></html>", "not a MusicXML score (its root element is <html>)"},
      {"no parts", "<score-partwise><part-list/></score-partwise>", "no parts"},
      {"a part the list does not name", "<score-partwise><part-list/><part id=\"P1\"><measure/></part></score-partwise>",
       "no parts"},
      {"tempo of zero", OneBar("<sound tempo=\"0\"/>" + NoteXml("C4", 16)), "a tempo of 0.0 beats a minute, outside 10 to 1000"},
      {"absurd tempo", OneBar("<sound tempo=\"1e9\"/>"), "outside 10 to 1000"},
      {"tempo not a number", OneBar("<sound tempo=\"nan\"/>"), "outside 10 to 1000"},
      {"tempo just too slow", OneBar("<sound tempo=\"9.9\"/>"), "a tempo of 9.9 beats a minute"},
      {"absurd metronome", OneBar("<direction><direction-type><metronome><beat-unit>quarter</beat-unit>"
                                  "<per-minute>50000</per-minute></metronome></direction-type></direction>"),
       "a tempo of 50000.0 beats a minute"},
      {"divisions of zero", OneBar("<attributes><divisions>0</divisions></attributes>"), "divisions \"0\" are out of range"},
      {"negative duration", OneBar(NoteXml("C4", -4)), "duration \"-4\" is not a length"},
      {"absurd duration", OneBar(NoteXml("C4", 1 << 30)), "is not a length a note can have"},
      {"backup past all sense", OneBar("<backup><duration>99999999</duration></backup>"), "is not a length"},
      {"pitch above MIDI's keys", OneBar(NoteXml("B9", 4)), "bar 1 of part \"P1\": a note lies outside MIDI keys"},
      {"pitch with no step", OneBar("<note><pitch><step>H</step><octave>4</octave></pitch><duration>4</duration></note>"),
       "no pitch"},
      {"repeats that unroll past all sense", RepeatBomb(), "unroll to more than 100000 bars"},
      {"a huge chord repeated", NoteBomb(), "unrolls to more than 2000000 notes and marks"},
      {"more parts than any score", ManyParts(1001), "more than 1000 parts"},
  };
  for (const BadScore& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_THAT(ReadError(c.text), HasSubstr(c.message));
  }
}

TEST(MusicXmlErrors, AHugeInputIsRefusedBeforeItIsRead) {
  std::vector<uint8_t> huge(kLargestScoreInput + 1, ' ');
  EXPECT_THAT(ReadError(huge, false), HasSubstr("more than the 16777216 a score may have"));
  EXPECT_THAT(ReadError(huge, true), HasSubstr("more than the 16777216 a score may have"));
}

const std::string kContainer =
    "<container><rootfiles><rootfile full-path=\"music/tune.xml\"/></rootfiles></container>";

TEST(MusicXmlArchive, ScoreIsReadFromTheFileItsContainerNames) {
  const std::string xml = OneBar(NoteXml("A4", 16));
  struct Way {
    const char* name;
    bool deflate;
    bool streamed;
  };
  for (const Way& way : {Way{"deflated", true, false}, Way{"stored", false, false}, Way{"streamed", true, true}}) {
    SCOPED_TRACE(way.name);
    const std::vector<uint8_t> mxl = BuildZip({{"mimetype", "application/vnd.recordare.musicxml", false},
                                               {"META-INF/container.xml", kContainer, way.deflate, -1, way.streamed},
                                               {"decoy.xml", "<html/>", way.deflate},
                                               {"music/tune.xml", xml, way.deflate, -1, way.streamed}});
    Score score;
    ImportError error;
    ASSERT_TRUE(ReadMusicXmlScore(mxl, true, score, error)) << error.message;
    ASSERT_EQ(score.parts.size(), 1u);
    EXPECT_THAT(NoteTexts(score.parts[0]), ::testing::ElementsAre("69@0+" + std::to_string(4 * score.ticks_per_quarter)));
  }
}

struct BadArchive {
  const char* why;
  std::vector<uint8_t> bytes;
  const char* message;
};

std::vector<uint8_t> ManyEntries(int count) {
  std::vector<ZipEntry> entries{{"META-INF/container.xml", kContainer}};
  for (int i = 0; i < count; ++i) entries.push_back({"f" + std::to_string(i), "", false});
  return BuildZip(entries);
}

TEST(MusicXmlArchive, BadArchivesAreRefusedBeforeTheyInflate) {
  const std::string xml = OneBar(NoteXml("A4", 16));
  // 20 MiB of one byte deflate to 20 KiB.
  const std::string bomb(20u << 20, '<');
  std::vector<uint8_t> whole = BuildMxl(xml);
  std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(whole.size() / 2));
  const BadArchive cases[] = {
      {"not a zip archive", {'<', 's', 'c', 'o', 'r', 'e'}, "not a readable zip archive"},
      {"cut short", cut, "not a readable zip archive"},
      {"no container", BuildZip({{"music/tune.xml", xml}}), "no META-INF/container.xml"},
      {"container names nothing", BuildZip({{"META-INF/container.xml", "<container/>"}}), "names no score"},
      {"container names a missing file", BuildZip({{"META-INF/container.xml", kContainer}}), "no music/tune.xml"},
      {"too many entries", ManyEntries(1000), "more than 1000 a score has"},
      {"a bomb that says its size", BuildZip({{"META-INF/container.xml", kContainer}, {"music/tune.xml", bomb}}),
       "music/tune.xml inflates to 20971520 bytes, more than the 16777216"},
      {"a bomb that hides its size",
       BuildZip({{"META-INF/container.xml", kContainer}, {"music/tune.xml", bomb, true, 1000}}),
       "music/tune.xml inflates past the 16777216 bytes"},
      {"a score that is not one", BuildZip({{"META-INF/container.xml", kContainer}, {"music/tune.xml", "<html/>"}}),
       "not a MusicXML score"},
  };
  for (const BadArchive& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_THAT(ReadError(c.bytes, true), HasSubstr(c.message));
  }
}

}  // namespace
