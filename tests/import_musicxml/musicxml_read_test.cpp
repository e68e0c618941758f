// The MusicXML reader on scores built here: timing, voices, ties, meters,
// pickups, tempos, dynamics, pan, percussion and the two score shapes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/import_musicxml/score_builders.h"

namespace {

using ::testing::ElementsAre;
using Strings = std::vector<std::string>;

// Quarter notes at 480 divisions, so that ticks read as written.
const std::string kHead = "<attributes><divisions>480</divisions><time><beats>4</beats><beat-type>4</beat-type></time></attributes>";

TEST(MusicXmlRead, NotesRestsChordsAndVoicesLandAtTheirTicks) {
  BuiltPart part;
  part.list_entry = "<part-name>Flute</part-name><midi-instrument id=\"P1-I1\"><midi-program>74</midi-program></midi-instrument>";
  part.bars = {
      kHead + NoteXml("C4", 480) + NoteXml("E4", 480, "<chord/>") + RestXml(480) + NoteXml("F#4", 240) +
          NoteXml("Bb3", 240) + NoteXml("G4", 480) +
          // a second voice under the first: back to the bar's start
          "<backup><duration>1920</duration></backup>" + NoteXml("C3", 1920, "<voice>2</voice>"),
      NoteXml("D5", 1920)};
  const Score score = ReadScoreText(PartwiseScore({part}));
  EXPECT_EQ(score.ticks_per_quarter, 480);
  EXPECT_EQ(score.pickup_ticks, 0);
  EXPECT_TRUE(score.first_part_is_melody);
  ASSERT_EQ(score.parts.size(), 1u);
  EXPECT_EQ(score.parts[0].name, "Flute");
  EXPECT_EQ(score.parts[0].program, 73);
  EXPECT_FALSE(score.parts[0].drums);
  EXPECT_THAT(NoteTexts(score.parts[0]),
              ElementsAre("60@0+480", "64@0+480", "48@0+1920", "66@960+240", "58@1200+240", "67@1440+480",
                          "74@1920+1920"));
  ASSERT_EQ(score.meters.size(), 1u);
  EXPECT_EQ(score.meters[0].beats, 4);
  EXPECT_TRUE(score.tempos.empty());
}

TEST(MusicXmlRead, TiesMergeIntoOneNoteAcrossBarsAndInChords) {
  BuiltPart part;
  const std::string start = "<tie type=\"start\"/>", stop = "<tie type=\"stop\"/>";
  part.bars = {
      kHead + RestXml(960) + NoteXml("C4", 960, start) + NoteXml("E4", 960, "<chord/>" + start),
      NoteXml("C4", 480, stop + start) + NoteXml("E4", 480, "<chord/>" + stop) + NoteXml("C4", 480, stop) +
          // a tie whose note ends elsewhere is a new note, as is a stop with no start
          NoteXml("G4", 480, start) + RestXml(480),
      NoteXml("G4", 960, stop) + NoteXml("A4", 960, "<notations><tied type=\"stop\"/></notations>")};
  const Score score = ReadScoreText(PartwiseScore({part}));
  EXPECT_THAT(NoteTexts(score.parts[0]),
              ElementsAre("60@960+1920", "64@960+1440", "67@2880+480", "67@3840+960", "69@4800+960"));
}

TEST(MusicXmlRead, PickupBarIsTheScoresPickupAndMeterChangesAreKept) {
  BuiltPart part;
  const std::string three_four = "<attributes><time><beats>3</beats><beat-type>4</beat-type></time></attributes>";
  part.bars = {kHead + NoteXml("G4", 480), NoteXml("C5", 1920),
               three_four + NoteXml("D5", 1440), "<attributes><time><beats>3+3</beats><beat-type>8</beat-type></time></attributes>" + NoteXml("E5", 1440)};
  const Score score = ReadScoreText(PartwiseScore({part}, {"implicit=\"yes\""}));
  EXPECT_EQ(score.pickup_ticks, 480);
  EXPECT_THAT(NoteTexts(score.parts[0]), ElementsAre("67@0+480", "72@480+1920", "74@2400+1440", "76@3840+1440"));
  ASSERT_EQ(score.meters.size(), 3u);
  EXPECT_EQ(score.meters[1].at, 2400);
  EXPECT_EQ(score.meters[1].beats, 3);
  EXPECT_EQ(score.meters[2].beats, 6);
  EXPECT_EQ(score.meters[2].beat_type, 8);
}

TEST(MusicXmlRead, TemposDynamicsAndPanBecomeTemposAndControls) {
  BuiltPart part;
  part.list_entry += "<midi-instrument id=\"I1\"><volume>50</volume><pan>-90</pan></midi-instrument>";
  auto direction = [](const std::string& inner) { return "<direction>" + inner + "</direction>"; };
  part.bars = {
      kHead + direction("<direction-type><metronome><beat-unit>quarter</beat-unit><beat-unit-dot/>"
                        "<per-minute>80</per-minute></metronome></direction-type>") +
          direction("<direction-type><dynamics><p/></dynamics></direction-type>") + NoteXml("C4", 960) +
          direction("<direction-type><dynamics><ff/></dynamics></direction-type><offset>480</offset>") +
          NoteXml("D4", 960),
      direction("<direction-type><dynamics><mf/></dynamics></direction-type><sound dynamics=\"50\" tempo=\"90\"/>") +
          "<sound pan=\"45\"/>" + NoteXml("E4", 1920)};
  const Score score = ReadScoreText(PartwiseScore({part}));
  ASSERT_EQ(score.tempos.size(), 2u);
  EXPECT_EQ(score.tempos[0].at, 0);
  EXPECT_EQ(score.tempos[0].quarter_us, 500000);  // dotted quarter at 80 is a quarter at 120
  EXPECT_EQ(score.tempos[1].at, 1920);
  EXPECT_EQ(score.tempos[1].quarter_us, 666667);
  Strings controls;
  for (const ScoreControl& c : score.parts[0].controls)
    controls.push_back(std::string(c.kind == ScoreControl::Kind::pan ? "pan " : "volume ") + std::to_string(c.value) +
                       "@" + std::to_string(c.at));
  // Notes play at full velocity: their loudness is the volume's alone.
  EXPECT_EQ(score.parts[0].notes[0].velocity, 127);
  // The sound's own dynamics (half of forte) win over the written mf.
  EXPECT_THAT(controls, ElementsAre("volume 64@0", "pan 0@0", "volume 48@0", "volume 104@1440", "volume 45@1920",
                                    "pan 95@1920"));
}

TEST(MusicXmlRead, PercussionPartsPlayTheirInstrumentsDrumKeys) {
  BuiltPart drums;
  drums.list_entry =
      "<part-name>Drumset</part-name><score-instrument id=\"D-36\"/><score-instrument id=\"D-42\"/>"
      "<midi-instrument id=\"D-36\"><midi-channel>10</midi-channel><midi-unpitched>37</midi-unpitched></midi-instrument>"
      "<midi-instrument id=\"D-42\"><midi-channel>10</midi-channel><midi-unpitched>43</midi-unpitched></midi-instrument>";
  auto hit = [](const char* instrument, const char* step) {
    return std::string("<note><unpitched><display-step>") + step + "</display-step><display-octave>4</display-octave>"
           "</unpitched><duration>480</duration><instrument id=\"" + instrument + "\"/></note>";
  };
  drums.bars = {kHead + hit("D-36", "F") + hit("D-42", "G") + hit("D-36", "F") + hit("X", "G")};
  const Score score = ReadScoreText(PartwiseScore({drums}));
  EXPECT_TRUE(score.parts[0].drums);
  // An instrument the part list does not name plays the part's first one.
  EXPECT_THAT(NoteTexts(score.parts[0]), ElementsAre("36@0+480", "42@480+480", "36@960+480", "36@1440+480"));
}

TEST(MusicXmlRead, TimewiseScoreReadsAsItsPartwiseTwin) {
  BuiltPart melody, bass;
  bass.id = "P2";
  bass.list_entry = "<part-name>Bass</part-name>";
  melody.bars = {kHead + NoteXml("E5", 960) + NoteXml("D5", 960), NoteXml("C5", 1920)};
  bass.bars = {kHead + NoteXml("C3", 1920), NoteXml("G2", 1920)};
  const Score partwise = ReadScoreText(PartwiseScore({melody, bass}));
  const Score timewise = ReadScoreText(TimewiseScore({melody, bass}));
  ASSERT_EQ(timewise.parts.size(), 2u);
  EXPECT_EQ(timewise.parts[1].name, "Bass");
  for (size_t i = 0; i < 2; ++i) EXPECT_EQ(NoteTexts(timewise.parts[i]), NoteTexts(partwise.parts[i]));
  EXPECT_THAT(NoteTexts(timewise.parts[1]), ElementsAre("48@0+1920", "43@1920+1920"));
}

TEST(MusicXmlRead, PartsOfDifferentDivisionsShareExactTicks) {
  // Triplet eighths in one part (3 divisions), sixteenths in another (4).
  BuiltPart triplets, sixteenths;
  sixteenths.id = "P2";
  triplets.bars = {"<attributes><divisions>3</divisions></attributes>" + NoteXml("C4", 1) + NoteXml("D4", 1) +
                   NoteXml("E4", 1) + NoteXml("F4", 9)};
  sixteenths.bars = {"<attributes><divisions>4</divisions></attributes>" + NoteXml("C3", 1) + NoteXml("D3", 3) +
                     NoteXml("E3", 12)};
  const Score score = ReadScoreText(PartwiseScore({triplets, sixteenths}));
  ASSERT_EQ(score.ticks_per_quarter % 12, 0);
  const int64_t q = score.ticks_per_quarter;
  EXPECT_EQ(score.parts[0].notes[1].start, q / 3);
  EXPECT_EQ(score.parts[0].notes[3].length, 3 * q);
  EXPECT_EQ(score.parts[1].notes[1].start, q / 4);
  EXPECT_EQ(score.parts[1].notes[2].start, q);
}

TEST(MusicXmlRead, TransposingPartsSoundWhereTheySoundAndGraceNotesAreLeftOut) {
  BuiltPart clarinet;
  clarinet.bars = {"<attributes><divisions>1</divisions><transpose><diatonic>-1</diatonic><chromatic>-2</chromatic>"
                   "</transpose></attributes>" +
                   std::string("<note><grace/><pitch><step>C</step><octave>5</octave></pitch></note>") +
                   NoteXml("D4", 4)};
  const Score score = ReadScoreText(PartwiseScore({clarinet}));
  ASSERT_EQ(score.parts[0].notes.size(), 1u);
  EXPECT_EQ(score.parts[0].notes[0].key, 60);
  EXPECT_EQ(score.parts[0].notes[0].start, 0);
}

}  // namespace
