// Repeats and voltas unrolled: each bar holds one whole note whose key is
// its bar number, so the keys read back are the bars in playing order.
#include <gtest/gtest.h>

#include "tests/import_musicxml/score_builders.h"

namespace {

// Marks on a bar, as barline elements.
const std::string kForward = "<barline location=\"left\"><repeat direction=\"forward\"/></barline>";
const std::string kBackward = "<barline location=\"right\"><repeat direction=\"backward\"/></barline>";
std::string BackwardTimes(int times) {
  return "<barline location=\"right\"><repeat direction=\"backward\" times=\"" + std::to_string(times) + "\"/></barline>";
}
std::string VoltaStart(const std::string& numbers) {
  return "<barline location=\"left\"><ending number=\"" + numbers + "\" type=\"start\"/></barline>";
}
std::string VoltaEnd(const std::string& numbers, const char* type = "stop") {
  return "<barline location=\"right\"><ending number=\"" + numbers + "\" type=\"" + type + "\"/></barline>";
}

struct RepeatCase {
  const char* name;
  std::vector<std::string> marks;  // per bar, around its one note
  std::vector<int> bars;           // the bar numbers (from 1) in playing order
};

// Bar n's note: middle C and n semitones.
const char* const kPitches[] = {"C#4", "D4", "D#4", "E4", "F4", "F#4", "G4", "G#4", "A4"};

std::vector<int> PlayedBars(const std::vector<std::string>& marks) {
  BuiltPart part;
  for (size_t i = 0; i < marks.size(); ++i) {
    const std::string head = i == 0 ? "<attributes><divisions>1</divisions></attributes>" : "";
    // The note goes between a bar's left and right barlines, as written.
    const std::string& m = marks[i];
    const size_t right = m.find("location=\"right\"");
    const size_t split = right == std::string::npos ? m.size() : m.rfind("<barline", right);
    part.bars.push_back(head + m.substr(0, split) +
                        NoteXml(kPitches[i], 4) + m.substr(split));
  }
  const Score score = ReadScoreText(PartwiseScore({part}));
  std::vector<int> bars;
  for (const ScoreNote& n : score.parts[0].notes) bars.push_back(n.key - 60);
  return bars;
}

const RepeatCase kRepeatCases[] = {
    {"no repeats", {"", "", ""}, {1, 2, 3}},
    {"section repeated", {"", kForward, kBackward, ""}, {1, 2, 3, 2, 3, 4}},
    {"repeat back to the start without a forward mark", {"", kBackward, ""}, {1, 2, 1, 2, 3}},
    {"three passes", {kForward, BackwardTimes(3), ""}, {1, 2, 1, 2, 1, 2, 3}},
    {"first and second volta", {kForward, "", VoltaStart("1") + VoltaEnd("1") + kBackward, VoltaStart("2") + VoltaEnd("2", "discontinue"), ""},
     {1, 2, 3, 1, 2, 4, 5}},
    {"a two-bar first volta",
     {kForward, VoltaStart("1"), VoltaEnd("1") + kBackward, VoltaStart("2") + VoltaEnd("2"), ""},
     {1, 2, 3, 1, 4, 5}},
    {"volta for passes 1 to 3, then the fourth",
     {kForward, VoltaStart("1-3") + VoltaEnd("1-3") + kBackward, VoltaStart("4") + VoltaEnd("4"), ""},
     {1, 2, 1, 2, 1, 2, 1, 3, 4}},
    {"volta numbered \"1, 2\" with its pass count",
     {kForward, VoltaStart("1, 2") + VoltaEnd("1, 2") + BackwardTimes(3), VoltaStart("3") + VoltaEnd("3"), ""},
     {1, 2, 1, 2, 1, 3, 4}},
    {"two sections one after the other",
     {kForward, kBackward, kForward, kBackward}, {1, 2, 1, 2, 3, 4, 3, 4}},
};

TEST(MusicXmlRepeats, UnrollInPlayingOrder) {
  for (const RepeatCase& c : kRepeatCases) {
    SCOPED_TRACE(c.name);
    std::vector<int> keys = PlayedBars(c.marks);
    EXPECT_EQ(keys, c.bars);
  }
}

TEST(MusicXmlRepeats, RepeatedBarsFollowOneAnotherInTime) {
  BuiltPart part;
  part.bars = {"<attributes><divisions>1</divisions></attributes>" + NoteXml("C4", 4),
               kForward + NoteXml("D4", 4, "<tie type=\"start\"/>"), NoteXml("D4", 4, "<tie type=\"stop\"/>") + kBackward};
  const Score score = ReadScoreText(PartwiseScore({part}));
  const int64_t bar = 4 * score.ticks_per_quarter;
  // The tie from bar 2 into bar 3 merges on both passes; the second pass's
  // bar 2 follows bar 3 and does not tie back into it.
  ASSERT_EQ(score.parts[0].notes.size(), 3u);
  EXPECT_EQ(score.parts[0].notes[1].start, bar);
  EXPECT_EQ(score.parts[0].notes[1].length, 2 * bar);
  EXPECT_EQ(score.parts[0].notes[2].start, 3 * bar);
  EXPECT_EQ(score.parts[0].notes[2].length, 2 * bar);
}

}  // namespace
