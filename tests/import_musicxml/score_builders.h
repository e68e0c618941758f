#pragma once
// Builders for the MusicXML tests: small partwise scores from bars of
// MusicXML text, and zip archives whose every field a test can set.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/import/score.h"

// One part of a built score: its part-list entry's inner text and its bars.
struct BuiltPart {
  std::string id = "P1";
  std::string list_entry = "<part-name>Melody</part-name>";
  std::vector<std::string> bars;  // each bar's inner text; the first should set divisions
};

// A partwise score of `parts`; bar attributes such as implicit="yes" go in
// `bar_attributes[i]` (for every part's bar i).
std::string PartwiseScore(const std::vector<BuiltPart>& parts, const std::vector<std::string>& bar_attributes = {});

// The same music as a timewise score.
std::string TimewiseScore(const std::vector<BuiltPart>& parts);

// A note element: pitch like "C4", "F#3", "Bb5"; duration in divisions;
// `extra` goes inside the note (<chord/> first, ties, <voice>).
std::string NoteXml(const std::string& pitch, int duration, const std::string& extra = "");
std::string RestXml(int duration);

// One file of an archive. `claimed_size` < 0 writes the true size.
struct ZipEntry {
  std::string name;
  std::string data;
  bool deflate = true;
  int64_t claimed_size = -1;
  bool streamed = false;  // sizes and checksum after the data, as a writer that cannot seek puts them
};

// A zip archive of `entries`, written as any archiver would (local
// headers, data, central directory, end record).
std::vector<uint8_t> BuildZip(const std::vector<ZipEntry>& entries);

// An .mxl archive holding `xml` as score.musicxml, named by its container.
std::vector<uint8_t> BuildMxl(const std::string& xml);

// Reads `text` as a plain MusicXML score; fails the test when the reader does.
Score ReadScoreText(const std::string& text);

// The reader's error for `bytes`, or "read" when it reads them.
std::string ReadError(const std::vector<uint8_t>& bytes, bool compressed);
std::string ReadError(const std::string& text);

// A note as "key@start+length", for readable comparisons.
std::string NoteText(const ScoreNote& note);
std::vector<std::string> NoteTexts(const ScorePart& part);
