// A MusicXML part read bar by bar as written: notes, rests, chords, voices
// (backup and forward), ties, meters, tempos, dynamics, pan and repeat marks.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tools/import/musicxml_read.h"

namespace {

// A note or a rest longer than this many quarter notes is taken for a
// damaged or hostile file, not music.
constexpr double kLongestQuarters = 4096;
// Tempos outside this range, in quarter notes a minute, are refused, as the
// MIDI reader refuses them.
constexpr double kSlowestTempo = 10;
constexpr double kFastestTempo = 1000;
constexpr double kLargestDivisions = 1e6;

// Volumes for the written dynamics, 0 to 127, forte at kForteVolume.
struct DynamicMark {
  const char* name;
  int volume;
};
constexpr DynamicMark kDynamicMarks[] = {
    {"pppppp", 4}, {"ppppp", 8}, {"pppp", 12}, {"ppp", 20}, {"pp", 34}, {"p", 48},
    {"mp", 62},    {"mf", 76},   {"f", 90},    {"ff", 104}, {"fff", 116}, {"ffff", 122},
    {"fffff", 125}, {"ffffff", 127},
};

// The number an element or attribute holds; NaN when it holds none.
double NumberIn(const char* text) {
  while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\r') ++text;
  if (!*text) return NAN;
  char* end = nullptr;
  const double value = std::strtod(text, &end);
  while (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r') ++end;
  return *end ? NAN : value;
}
double NumberOf(pugi::xml_node node) { return NumberIn(node.child_value()); }

int ClampMidi(double value) { return static_cast<int>(std::lround(std::clamp(value, 0.0, 127.0))); }

struct BarReader {
  int ticks_per_quarter = 480;
  double divisions = 1;
  int transpose = 0;  // semitones from written to sounding pitch
  XmlPart* part = nullptr;
  ImportError* error = nullptr;
  size_t bar_number = 0;
  int64_t position = 0;  // within the bar
  int64_t last_start = 0;

  bool Fail(const std::string& what) {
    error->message = "bar " + std::to_string(bar_number + 1) + " of part \"" + part->info.id + "\": " + what;
    return false;
  }

  // A duration in divisions as ticks; false for a negative or absurd one.
  bool Ticks(pugi::xml_node node, int64_t& ticks) {
    const double amount = NumberOf(node);
    if (!node) return ticks = 0, true;
    if (!std::isfinite(amount) || amount < 0 || amount / divisions > kLongestQuarters)
      return Fail(std::string("duration \"") + node.child_value() + "\" is not a length a note can have");
    ticks = std::llround(amount * ticks_per_quarter / divisions);
    return true;
  }

  bool Tempo(XmlBar& bar, int64_t at, double quarters_a_minute) {
    if (!std::isfinite(quarters_a_minute) || quarters_a_minute < kSlowestTempo ||
        quarters_a_minute > kFastestTempo) {
      char why[80];
      std::snprintf(why, sizeof why, "a tempo of %.1f beats a minute, outside 10 to 1000", quarters_a_minute);
      return Fail(why);
    }
    bar.tempos.push_back({at, std::llround(60e6 / quarters_a_minute)});
    return true;
  }

  bool Attributes(pugi::xml_node node, XmlBar& bar);
  bool Note(pugi::xml_node node, XmlBar& bar);
  int Key(pugi::xml_node note, bool& ok);
  bool Direction(pugi::xml_node node, XmlBar& bar);
  bool Sound(pugi::xml_node sound, XmlBar& bar, int64_t at);
  void Barline(pugi::xml_node node, XmlBar& bar);
  bool Bar(const XmlMeasureNodes& nodes, XmlBar& bar);
};

// Beats may be written as a sum ("3+2"); false for anything else.
bool ReadBeats(const char* text, int& beats) {
  beats = 0;
  for (const char* p = text; *p;) {
    char* end = nullptr;
    const long term = std::strtol(p, &end, 10);
    if (end == p || term <= 0 || term > 64) return false;
    beats += static_cast<int>(term);
    p = end;
    if (*p == '+') ++p;
    else if (*p) return false;
  }
  return beats > 0;
}

bool BarReader::Attributes(pugi::xml_node node, XmlBar& bar) {
  if (pugi::xml_node d = node.child("divisions")) {
    const double value = NumberOf(d);
    if (!std::isfinite(value) || value <= 0 || value > kLargestDivisions)
      return Fail(std::string("divisions \"") + d.child_value() + "\" are out of range (1 to 1000000)");
    divisions = value;
  }
  if (pugi::xml_node time = node.child("time")) {
    int beats = 0;
    const double beat_type = NumberOf(time.child("beat-type"));
    if (ReadBeats(time.child_value("beats"), beats) && beat_type >= 1 && beat_type <= 64) {
      bar.has_meter = true;
      bar.meter = {0, beats, static_cast<int>(beat_type)};
    }
  }
  if (pugi::xml_node t = node.child("transpose")) {
    const double chromatic = NumberOf(t.child("chromatic"));
    const double octaves = t.child("octave-change") ? NumberOf(t.child("octave-change")) : 0;
    if (std::isfinite(chromatic) && std::isfinite(octaves) && std::abs(chromatic + 12 * octaves) <= 48)
      transpose = static_cast<int>(std::lround(chromatic + 12 * octaves));
  }
  return true;
}

int PitchKey(pugi::xml_node pitch, const char* step_name, const char* octave_name, bool& ok) {
  static constexpr int kStepKeys[] = {9, 11, 0, 2, 4, 5, 7};  // A to G
  const char* step = pitch.child_value(step_name);
  const double octave = NumberOf(pitch.child(octave_name));
  const double alter = pitch.child("alter") ? NumberOf(pitch.child("alter")) : 0;
  ok = step[0] >= 'A' && step[0] <= 'G' && !step[1] && std::isfinite(octave) && std::isfinite(alter) &&
       std::abs(octave) <= 20 && std::abs(alter) <= 4;
  if (!ok) return 0;
  return static_cast<int>(12 * (octave + 1) + kStepKeys[step[0] - 'A'] + std::lround(alter));
}

// The sounding key of a pitched note, or the drum key of an unpitched one
// (the instrument's General MIDI key, else where it is written).
int BarReader::Key(pugi::xml_node note, bool& ok) {
  if (pugi::xml_node pitch = note.child("pitch")) return PitchKey(pitch, "step", "octave", ok) + transpose;
  pugi::xml_node unpitched = note.child("unpitched");
  part->unpitched = true;
  const auto found = part->info.unpitched_keys.find(note.child("instrument").attribute("id").value());
  ok = true;
  if (found != part->info.unpitched_keys.end()) return found->second;
  if (part->info.first_unpitched_key >= 0) return part->info.first_unpitched_key;
  return PitchKey(unpitched, "display-step", "display-octave", ok);
}

bool HasTie(pugi::xml_node note, const char* type) {
  for (pugi::xml_node tie : note.children("tie"))
    if (!std::strcmp(tie.attribute("type").value(), type)) return true;
  for (pugi::xml_node tied : note.child("notations").children("tied"))
    if (!std::strcmp(tied.attribute("type").value(), type)) return true;
  return false;
}

bool BarReader::Note(pugi::xml_node node, XmlBar& bar) {
  if (node.child("grace")) return true;  // ornaments take no time of their own; they are left out
  int64_t length = 0;
  if (!Ticks(node.child("duration"), length)) return false;
  const int64_t start = node.child("chord") ? last_start : position;
  if (!node.child("chord")) position += length;
  last_start = start;
  bar.length = std::max({bar.length, position, start + length});
  if (node.child("rest") || node.child("cue") || (!node.child("pitch") && !node.child("unpitched")))
    return true;
  XmlNote note{.start = start, .length = length, .tie_start = HasTie(node, "start"),
               .tie_stop = HasTie(node, "stop")};
  bool ok = false;
  note.key = Key(node, ok);
  if (!ok) return Fail("a note has no pitch it can be played at");
  if (note.key < 0 || note.key > 127) return Fail("a note lies outside MIDI keys 0 to 127");
  const double dynamics = NumberIn(node.attribute("dynamics").value());
  if (std::isfinite(dynamics)) note.velocity = std::max(1, ClampMidi(kForteVolume * dynamics / 100));
  bar.notes.push_back(note);
  return true;
}

bool BarReader::Sound(pugi::xml_node sound, XmlBar& bar, int64_t at) {
  if (pugi::xml_attribute tempo = sound.attribute("tempo"))
    if (!Tempo(bar, at, NumberIn(tempo.value()))) return false;
  const double dynamics = NumberIn(sound.attribute("dynamics").value());
  if (std::isfinite(dynamics))
    bar.controls.push_back({at, ScoreControl::Kind::volume, ClampMidi(kForteVolume * dynamics / 100)});
  const double pan = NumberIn(sound.attribute("pan").value());
  if (std::isfinite(pan))  // degrees, -90 hard left to 90 hard right
    bar.controls.push_back({at, ScoreControl::Kind::pan, ClampMidi((std::clamp(pan, -90.0, 90.0) + 90) * 127 / 180)});
  return true;
}

// The quarter notes a metronome mark's beat unit holds.
double BeatUnitQuarters(pugi::xml_node metronome) {
  static constexpr struct { const char* name; double quarters; } kUnits[] = {
      {"whole", 4}, {"half", 2}, {"quarter", 1}, {"eighth", 0.5}, {"16th", 0.25}, {"32nd", 0.125}};
  double quarters = 1;
  for (const auto& unit : kUnits)
    if (!std::strcmp(metronome.child_value("beat-unit"), unit.name)) quarters = unit.quarters;
  return metronome.child("beat-unit-dot") ? quarters * 1.5 : quarters;
}

bool BarReader::Direction(pugi::xml_node node, XmlBar& bar) {
  int64_t offset = 0;
  const double written = NumberOf(node.child("offset"));
  if (std::isfinite(written) && std::abs(written / divisions) <= kLongestQuarters)
    offset = std::llround(written * ticks_per_quarter / divisions);
  const int64_t at = std::max<int64_t>(0, position + offset);
  pugi::xml_node sound = node.child("sound");
  for (pugi::xml_node type : node.children("direction-type")) {
    for (pugi::xml_node mark : type.child("dynamics").children()) {
      if (sound.attribute("dynamics")) break;  // the sound's own value is the one to play
      for (const DynamicMark& known : kDynamicMarks)
        if (!std::strcmp(mark.name(), known.name))
          bar.controls.push_back({at, ScoreControl::Kind::volume, known.volume});
    }
    pugi::xml_node metronome = type.child("metronome");
    const double per_minute = NumberOf(metronome.child("per-minute"));
    if (metronome && !sound.attribute("tempo") && std::isfinite(per_minute))
      if (!Tempo(bar, at, per_minute * BeatUnitQuarters(metronome))) return false;
  }
  return !sound || Sound(sound, bar, at);
}

// Volta numbers: "1", "1, 2", "1-3".
std::vector<int> EndingPasses(const char* text) {
  std::vector<int> passes;
  for (const char* p = text; *p;) {
    char* end = nullptr;
    const long first = std::strtol(p, &end, 10);
    if (end == p) { ++p; continue; }
    long last = first;
    p = end;
    if (*p == '-') {
      last = std::strtol(p + 1, &end, 10);
      p = end;
    }
    for (long n = first; n >= 1 && n <= std::min(last, 64L); ++n) passes.push_back(static_cast<int>(n));
  }
  return passes;
}

void BarReader::Barline(pugi::xml_node node, XmlBar& bar) {
  if (pugi::xml_node repeat = node.child("repeat")) {
    if (!std::strcmp(repeat.attribute("direction").value(), "forward")) bar.repeat_forward = true;
    if (!std::strcmp(repeat.attribute("direction").value(), "backward")) {
      bar.repeat_backward = true;
      const double times = NumberIn(repeat.attribute("times").value());
      if (std::isfinite(times) && times >= 1) bar.repeat_times = static_cast<int>(std::min(times, 1000.0));
    }
  }
  if (pugi::xml_node ending = node.child("ending")) {
    const char* type = ending.attribute("type").value();
    if (!std::strcmp(type, "start")) bar.ending_passes = EndingPasses(ending.attribute("number").value());
    if (!std::strcmp(type, "stop") || !std::strcmp(type, "discontinue")) bar.ending_closes = true;
  }
}

bool BarReader::Bar(const XmlMeasureNodes& nodes, XmlBar& bar) {
  position = last_start = 0;
  bar.implicit = !std::strcmp(nodes.measure.attribute("implicit").value(), "yes");
  for (pugi::xml_node node : nodes.music.children()) {
    const std::string_view name = node.name();
    int64_t ticks = 0;
    bool ok = true;
    if (name == "attributes") ok = Attributes(node, bar);
    else if (name == "note") ok = Note(node, bar);
    else if (name == "backup" && (ok = Ticks(node.child("duration"), ticks))) position = std::max<int64_t>(0, position - ticks);
    else if (name == "forward" && (ok = Ticks(node.child("duration"), ticks))) position += ticks;
    else if (name == "direction") ok = Direction(node, bar);
    else if (name == "sound") ok = Sound(node, bar, position);
    else if (name == "barline") Barline(node, bar);
    if (!ok) return false;
    bar.length = std::max(bar.length, position);
  }
  return true;
}

}  // namespace

bool ReadPartBars(const std::vector<XmlMeasureNodes>& measures, int ticks_per_quarter, XmlPart& part,
                  ImportError& error) {
  BarReader reader{.ticks_per_quarter = ticks_per_quarter, .part = &part, .error = &error};
  part.bars.resize(measures.size());
  for (size_t i = 0; i < measures.size(); ++i) {
    reader.bar_number = i;
    if (!reader.Bar(measures[i], part.bars[i])) return false;
  }
  return true;
}
