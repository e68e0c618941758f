// MusicXML scores, plain and compressed (.mxl), read into a Score: the part
// list, each part's bars, then the bars in playing order.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <unordered_map>

#include "tools/import/musicxml_read.h"

namespace {

// Ticks a quarter note when the scores' divisions have no common multiple
// below kLargestTicksPerQuarter: times are then rounded to the nearest tick.
constexpr int kRoundedTicksPerQuarter = 960;
constexpr int64_t kLargestTicksPerQuarter = 100000;

// The number an element holds, when it lies within [lowest, highest].
bool NumberWithin(pugi::xml_node node, double lowest, double highest, double& value) {
  char* end = nullptr;
  value = std::strtod(node.child_value(), &end);
  return node && end != node.child_value() && std::isfinite(value) && value >= lowest && value <= highest;
}
int MidiValue(pugi::xml_node node, double lowest, double highest) {
  double value = 0;
  return NumberWithin(node, lowest, highest, value) ? static_cast<int>(std::lround(value)) : -1;
}

// What the part list says of a part: its name, program, channel, drum keys,
// and the volume and pan its first instrument starts at.
XmlPartInfo ReadPartInfo(pugi::xml_node score_part) {
  XmlPartInfo info;
  info.id = score_part.attribute("id").value();
  info.name = score_part.child_value("part-name");
  bool first = true;
  for (pugi::xml_node midi : score_part.children("midi-instrument")) {
    const int key = MidiValue(midi.child("midi-unpitched"), 1, 128);
    if (key > 0) {
      info.unpitched_keys[midi.attribute("id").value()] = key - 1;
      if (info.first_unpitched_key < 0) info.first_unpitched_key = key - 1;
    }
    if (!first) continue;
    first = false;
    const int program = MidiValue(midi.child("midi-program"), 1, 128);
    info.program = program > 0 ? program - 1 : -1;
    info.channel_10 = MidiValue(midi.child("midi-channel"), 1, 16) == 10;
    double value = 0;
    if (NumberWithin(midi.child("volume"), 0, 100, value))  // a percentage
      info.volume = static_cast<int>(std::lround(value * 127 / 100));
    if (NumberWithin(midi.child("pan"), -180, 180, value))  // degrees, -90 hard left to 90 hard right
      info.pan = static_cast<int>(std::lround((std::clamp(value, -90.0, 90.0) + 90) * 127 / 180));
  }
  return info;
}

// Each part's bars as nodes, from a partwise score (parts of measures) or a
// timewise one (measures of parts), in the part list's order.
std::vector<std::vector<XmlMeasureNodes>> MeasuresByPart(pugi::xml_node root, std::vector<XmlPart>& parts) {
  std::vector<std::vector<XmlMeasureNodes>> measures(parts.size());
  std::unordered_map<std::string, size_t> index_of;  // the first part of each id
  for (size_t i = parts.size(); i-- > 0;) index_of[parts[i].info.id] = i;
  auto part_index = [&](const char* id) {
    const auto found = index_of.find(id);
    return found == index_of.end() ? parts.size() : found->second;
  };
  const bool timewise = !std::strcmp(root.name(), "score-timewise");
  for (pugi::xml_node outer : root.children(timewise ? "measure" : "part"))
    for (pugi::xml_node inner : outer.children(timewise ? "part" : "measure")) {
      const size_t i = part_index((timewise ? inner : outer).attribute("id").value());
      if (i < parts.size()) measures[i].push_back(timewise ? XmlMeasureNodes{outer, inner} : XmlMeasureNodes{inner, inner});
    }
  return measures;
}

// The least common multiple of every divisions value, so that every written
// duration is a whole number of ticks.
int TicksPerQuarter(const std::vector<std::vector<XmlMeasureNodes>>& measures) {
  int64_t ticks = 1;
  for (const auto& part : measures)
    for (const XmlMeasureNodes& m : part)
      for (pugi::xml_node attributes : m.music.children("attributes")) {
        if (!attributes.child("divisions")) continue;
        const double value = std::strtod(attributes.child_value("divisions"), nullptr);
        if (!(value >= 1 && value <= kLargestTicksPerQuarter) || value != std::floor(value))
          return kRoundedTicksPerQuarter;
        ticks = std::lcm(ticks, static_cast<int64_t>(value));
        if (ticks > kLargestTicksPerQuarter) return kRoundedTicksPerQuarter;
      }
  // Plenty of ticks for the step a song picks, even from one division a quarter.
  while (ticks < 48) ticks *= 2;
  return static_cast<int>(ticks);
}

bool ReadXml(std::span<const uint8_t> bytes, Score& score, ImportError& error) {
  pugi::xml_document doc;
  const pugi::xml_parse_result parsed = doc.load_buffer(bytes.data(), bytes.size());
  if (!parsed) {
    error.message = "not well-formed XML at byte " + std::to_string(parsed.offset) + ": " + parsed.description();
    return false;
  }
  pugi::xml_node root = doc.document_element();
  if (std::strcmp(root.name(), "score-partwise") && std::strcmp(root.name(), "score-timewise")) {
    error.message = std::string("not a MusicXML score (its root element is <") + root.name() + ">)";
    return false;
  }
  std::vector<XmlPart> parts;
  for (pugi::xml_node sp : root.child("part-list").children("score-part")) {
    if (parts.size() == kMostParts) {
      error.message = "the score has more than " + std::to_string(kMostParts) + " parts";
      return false;
    }
    parts.emplace_back().info = ReadPartInfo(sp);
  }
  const std::vector<std::vector<XmlMeasureNodes>> measures = MeasuresByPart(root, parts);
  Score read;
  read.first_part_is_melody = true;  // a score lists its parts tune first
  read.ticks_per_quarter = TicksPerQuarter(measures);
  size_t longest = 0;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (!ReadPartBars(measures[i], read.ticks_per_quarter, parts[i], error)) return false;
    if (parts[i].bars.size() > parts[longest].bars.size()) longest = i;
  }
  if (parts.empty() || parts[longest].bars.empty()) {
    error.message = "the score has no parts with bars";
    return false;
  }
  std::vector<size_t> order;
  if (!UnrollBars(parts[longest].bars, order, error) || !LayOutScore(parts, order, read, error)) return false;
  score = std::move(read);
  return true;
}

}  // namespace

bool ReadMusicXmlScore(std::span<const uint8_t> bytes, bool compressed, Score& score, ImportError& error) {
  if (bytes.size() > kLargestScoreInput) {
    error.message = "the score is " + std::to_string(bytes.size()) + " bytes, more than the " +
                    std::to_string(kLargestScoreInput) + " a score may have";
    return false;
  }
  if (!compressed) return ReadXml(bytes, score, error);
  std::string xml;
  return ExtractMxlScore(bytes, xml, error) &&
         ReadXml(std::span(reinterpret_cast<const uint8_t*>(xml.data()), xml.size()), score, error);
}
