#pragma once
// The MusicXML reader's inner pieces: a score's parts read bar by bar as
// written (musicxml_bars.cpp), then laid out in playing order with repeats
// unrolled and ties merged (musicxml_layout.cpp). Only the reader uses them.
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "tools/import/score.h"

// Most bars a score may unroll to, and most notes it may hold once unrolled:
// far past any real score, they stop a repeat that asks for a million
// passes from filling the memory.
constexpr size_t kLargestUnrolledBars = 100000;
constexpr size_t kLargestUnrolledNotes = 2000000;  // notes, tempos and volume and pan changes
// Most parts a score may have: a song has sixteen tracks.
constexpr size_t kMostParts = 1000;

// A note of one bar: start and length in ticks from the bar's start.
struct XmlNote {
  int64_t start = 0;
  int64_t length = 0;
  int key = 60;
  // Full unless the note gives its own: a score's loudness comes as volume
  // changes (dynamics, the instrument's volume), which a lower velocity
  // would count a second time.
  int velocity = 127;
  bool tie_start = false;
  bool tie_stop = false;
};

// One bar of one part: the measure element (its number and whether it is
// a pickup) and the element holding its music (the same one in a partwise
// score; in a timewise score, the part's element inside the measure).
struct XmlMeasureNodes {
  pugi::xml_node measure;
  pugi::xml_node music;
};

// A volume or pan change, or a tempo, at a tick of one bar.
struct XmlControl {
  int64_t at = 0;
  ScoreControl::Kind kind = ScoreControl::Kind::volume;
  int value = 0;
};
struct XmlTempo {
  int64_t at = 0;
  int64_t quarter_us = 500000;
};

// One bar (measure) of one part as written.
struct XmlBar {
  int64_t length = 0;  // the furthest tick any voice reaches
  bool implicit = false;
  bool has_meter = false;
  ScoreMeter meter;
  std::vector<XmlNote> notes;
  std::vector<XmlControl> controls;
  std::vector<XmlTempo> tempos;
  // Repeat marks on its barlines.
  bool repeat_forward = false;
  bool repeat_backward = false;
  int repeat_times = 2;           // passes through the section, the first included
  std::vector<int> ending_passes; // the volta's numbers; empty outside a volta
  bool ending_closes = false;     // the volta ends with this bar
};

// What the part list says of one part.
struct XmlPartInfo {
  std::string id;
  std::string name;
  int program = -1;
  bool channel_10 = false;
  int volume = -1;  // 0 to 127 from the instrument's own settings, -1 when none
  int pan = -1;
  std::map<std::string, int> unpitched_keys;  // instrument id to General MIDI drum key
  int first_unpitched_key = -1;
};

struct XmlPart {
  XmlPartInfo info;
  bool unpitched = false;  // any note written as an unpitched percussion note
  std::vector<XmlBar> bars;
};

// Reads a part's bars into `part.bars`, ticks at `ticks_per_quarter`.
// False with `error` set on absurd values (divisions, durations, tempos).
[[nodiscard]] bool ReadPartBars(const std::vector<XmlMeasureNodes>& measures, int ticks_per_quarter,
                                XmlPart& part, ImportError& error);

// MusicXML's volume scale: the sound element's dynamics are a percentage of
// forte, which plays at velocity 90.
constexpr int kForteVolume = 90;

// The playing order of bars (indices into a part's bars) with repeats and
// voltas unrolled, from the repeat marks of `bars`. False with `error` set
// when the order grows past kLargestUnrolledBars.
[[nodiscard]] bool UnrollBars(const std::vector<XmlBar>& bars, std::vector<size_t>& order,
                              ImportError& error);

// Lays `parts` out in `order` into `score`: notes, controls, tempos, meters
// and the pickup. False with `error` set, and nothing laid out, when the
// notes and marks would grow past kLargestUnrolledNotes.
[[nodiscard]] bool LayOutScore(const std::vector<XmlPart>& parts, const std::vector<size_t>& order,
                               Score& score, ImportError& error);

// Takes the score file out of a compressed (.mxl) archive: the rootfile its
// META-INF/container.xml names. False with `error` set when the archive is
// damaged, holds too many entries, or inflates past kLargestScoreInput.
[[nodiscard]] bool ExtractMxlScore(std::span<const uint8_t> archive, std::string& xml, ImportError& error);
