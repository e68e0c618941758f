// MusicXML bars laid out in playing order: repeats and voltas unrolled,
// tied notes merged into one, bars of all parts kept in step.
#include <algorithm>
#include <map>

#include "tools/import/musicxml_read.h"

namespace {

bool Contains(const std::vector<int>& passes, int pass) {
  return std::find(passes.begin(), passes.end(), pass) != passes.end();
}

// Where the score's playing position stands while the bars are unrolled.
struct Unroller {
  size_t section_start = 0;  // where a backward repeat goes back to
  int pass = 1;              // the pass through the current section, from 1
  std::vector<int> volta;    // the passes the volta being read plays on; empty outside one
  bool after_volta = false;  // the bar before was in a volta: the next plain bar starts a section

  // The bar to read after bar `i`, which has just been reached.
  size_t Next(const XmlBar& bar, size_t i, bool plays, const std::vector<int>& bar_volta) {
    after_volta = !bar_volta.empty();
    if (plays && bar.repeat_backward) {
      // A volta that ends in a repeat always goes back: the passes it is
      // not numbered for take the voltas after it.
      if (after_volta || pass < bar.repeat_times) {
        ++pass;
        after_volta = false;
        return section_start;
      }
      pass = 1;
      section_start = i + 1;
    }
    return i + 1;
  }
};

// Bar lengths agreed by all parts: the longest part's; a bar no part fills
// lasts its meter's whole bar.
std::vector<int64_t> BarLengths(const std::vector<XmlPart>& parts, const std::vector<ScoreMeter>& meters,
                                int ticks_per_quarter) {
  std::vector<int64_t> lengths(meters.size(), 0);
  for (const XmlPart& part : parts)
    for (size_t i = 0; i < part.bars.size() && i < lengths.size(); ++i)
      lengths[i] = std::max(lengths[i], part.bars[i].length);
  for (size_t i = 0; i < lengths.size(); ++i)
    if (lengths[i] == 0) lengths[i] = int64_t{4} * ticks_per_quarter * meters[i].beats / meters[i].beat_type;
  return lengths;
}

// The meter in force at each written bar, from whichever part states it;
// `stated` tells whether any bar states one.
std::vector<ScoreMeter> MetersByBar(const std::vector<XmlPart>& parts, size_t bar_count, bool& stated) {
  std::vector<ScoreMeter> meters(bar_count);
  ScoreMeter current;
  stated = false;
  for (size_t i = 0; i < bar_count; ++i) {
    for (const XmlPart& part : parts)
      if (i < part.bars.size() && part.bars[i].has_meter) {
        current = part.bars[i].meter;
        stated = true;
        break;
      }
    meters[i] = current;
  }
  return meters;
}

// One part's notes in playing order, ties merged: a note tied from one
// that ends where it starts, at the same key, lengthens that note.
void LayOutNotes(const XmlPart& part, const std::vector<size_t>& order, const std::vector<int64_t>& starts,
                 std::vector<ScoreNote>& notes) {
  std::map<int, size_t> open_ties;  // key to the note whose tie waits for its end
  for (size_t k = 0; k < order.size(); ++k) {
    if (order[k] >= part.bars.size()) continue;
    for (const XmlNote& n : part.bars[order[k]].notes) {
      const int64_t start = starts[k] + n.start;
      const auto open = open_ties.find(n.key);
      if (n.tie_stop && open != open_ties.end() &&
          notes[open->second].start + notes[open->second].length == start) {
        notes[open->second].length += n.length;
        if (!n.tie_start) open_ties.erase(open);
        continue;
      }
      notes.push_back({.start = start, .length = n.length, .key = n.key, .velocity = n.velocity});
      if (n.tie_start) open_ties[n.key] = notes.size() - 1;
      else if (open != open_ties.end()) open_ties.erase(open);
    }
  }
  std::stable_sort(notes.begin(), notes.end(), [](const ScoreNote& a, const ScoreNote& b) { return a.start < b.start; });
}

void LayOutControls(const XmlPart& part, const std::vector<size_t>& order, const std::vector<int64_t>& starts,
                    std::vector<ScoreControl>& controls) {
  if (part.info.volume >= 0) controls.push_back({0, ScoreControl::Kind::volume, part.info.volume});
  if (part.info.pan >= 0) controls.push_back({0, ScoreControl::Kind::pan, part.info.pan});
  for (size_t k = 0; k < order.size(); ++k)
    if (order[k] < part.bars.size())
      for (const XmlControl& c : part.bars[order[k]].controls)
        controls.push_back({starts[k] + c.at, c.kind, c.value});
  std::stable_sort(controls.begin(), controls.end(),
                   [](const ScoreControl& a, const ScoreControl& b) { return a.at < b.at; });
}

// Tempos of every part in tick order; at one tick the last part's wins, and
// a tempo equal to the one before it is left out.
void LayOutTempos(const std::vector<XmlPart>& parts, const std::vector<size_t>& order,
                  const std::vector<int64_t>& starts, std::vector<ScoreTempo>& tempos) {
  std::map<int64_t, int64_t> by_tick;
  for (const XmlPart& part : parts)
    for (size_t k = 0; k < order.size(); ++k)
      if (order[k] < part.bars.size())
        for (const XmlTempo& t : part.bars[order[k]].tempos) by_tick[starts[k] + t.at] = t.quarter_us;
  for (const auto& [at, quarter_us] : by_tick)
    if (tempos.empty() || tempos.back().quarter_us != quarter_us) tempos.push_back({at, quarter_us});
}

}  // namespace

bool UnrollBars(const std::vector<XmlBar>& bars, std::vector<size_t>& order, ImportError& error) {
  order.clear();
  Unroller u;
  for (size_t i = 0; i < bars.size();) {
    const XmlBar& bar = bars[i];
    if (bar.repeat_forward && i != u.section_start) u.section_start = i, u.pass = 1;
    if (!bar.ending_passes.empty()) u.volta = bar.ending_passes;
    const std::vector<int> bar_volta = u.volta;
    if (bar_volta.empty() && u.after_volta) u.section_start = i, u.pass = 1;
    const bool plays = bar_volta.empty() || Contains(bar_volta, u.pass);
    if (bar.ending_closes) u.volta.clear();
    if (plays) order.push_back(i);
    if (order.size() > kLargestUnrolledBars) {
      error.message = "the score's repeats unroll to more than " + std::to_string(kLargestUnrolledBars) + " bars";
      return false;
    }
    i = u.Next(bar, i, plays, bar_volta);
  }
  return true;
}

bool LayOutScore(const std::vector<XmlPart>& parts, const std::vector<size_t>& order, Score& score,
                 ImportError& error) {
  size_t bar_count = 0;
  for (const XmlPart& part : parts) bar_count = std::max(bar_count, part.bars.size());
  // Counted before anything is laid out: a bar of many notes repeated many
  // times would otherwise fill the memory before a count afterwards.
  std::vector<size_t> events(bar_count, 0);
  for (const XmlPart& part : parts)
    for (size_t i = 0; i < part.bars.size(); ++i)
      events[i] += part.bars[i].notes.size() + part.bars[i].controls.size() + part.bars[i].tempos.size();
  size_t unrolled = 0;
  for (size_t i : order) unrolled += events[i];
  if (unrolled > kLargestUnrolledNotes) {
    error.message = "the score unrolls to more than " + std::to_string(kLargestUnrolledNotes) + " notes and marks";
    return false;
  }
  bool meter_stated = false;
  const std::vector<ScoreMeter> meters = MetersByBar(parts, bar_count, meter_stated);
  const std::vector<int64_t> lengths = BarLengths(parts, meters, score.ticks_per_quarter);
  std::vector<int64_t> starts(order.size());
  int64_t tick = 0;
  for (size_t k = 0; k < order.size(); ++k) {
    starts[k] = tick;
    tick += lengths[order[k]];
    const ScoreMeter& m = meters[order[k]];
    if (meter_stated && (score.meters.empty() || score.meters.back().beats != m.beats ||
                         score.meters.back().beat_type != m.beat_type))
      score.meters.push_back({starts[k], m.beats, m.beat_type});
  }
  if (!order.empty()) {
    const size_t first = order[0];
    const int64_t whole = int64_t{4} * score.ticks_per_quarter * meters[first].beats / meters[first].beat_type;
    if (lengths[first] < whole) score.pickup_ticks = lengths[first];
  }
  LayOutTempos(parts, order, starts, score.tempos);
  for (const XmlPart& part : parts) {
    ScorePart& out = score.parts.emplace_back();
    out.name = part.info.name;
    out.program = part.info.program;
    out.drums = part.unpitched || part.info.channel_10;
    LayOutNotes(part, order, starts, out.notes);
    LayOutControls(part, order, starts, out.controls);
  }
  return true;
}
