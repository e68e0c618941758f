// The step: the finest note value the score's notes start on (a quarter,
// eighth, sixteenth, thirty-second or their triplets), halved or doubled
// until it lasts 70 to 200 ms at the score's tempo. A file whose ticks are
// each 70 ms or longer, as `zvo export --midi` writes them (a tick a step),
// keeps a tick a step. One tempo is kept for the whole song: the one held
// longest.
#include <algorithm>
#include <cstdio>
#include <string>

#include "tools/import/score_grid.h"

namespace {

// Divisions of a quarter note tried, finest last.
constexpr int kDivisions[] = {1, 2, 3, 4, 6, 8, 12, 16, 24, 32, 48, 64, 96};
// A grid fits when this share of the notes start on it, each within a tenth of a step.
constexpr double kOnGridShare = 0.98;

int64_t ScoreEnd(const Score& score) {
  int64_t end = 0;
  for (const ScorePart& part : score.parts)
    for (const ScoreNote& n : part.notes) end = std::max(end, n.start + std::max<int64_t>(n.length, 0));
  return end;
}

// The tempo held over the most ticks, and how many changes there were.
int64_t MainQuarterUs(const Score& score, size_t& changes) {
  changes = 0;
  if (score.tempos.empty()) return 500000;
  const int64_t end = std::max(ScoreEnd(score), score.tempos.back().at + 1);
  int64_t best = score.tempos.front().quarter_us, longest = -1;
  for (size_t i = 0; i < score.tempos.size(); ++i) {
    const int64_t from = i == 0 ? 0 : score.tempos[i].at;
    const int64_t to = i + 1 < score.tempos.size() ? score.tempos[i + 1].at : end;
    if (i > 0 && score.tempos[i].quarter_us != score.tempos[i - 1].quarter_us) ++changes;
    if (to - from > longest) longest = to - from, best = score.tempos[i].quarter_us;
  }
  return best;
}

bool FitsGrid(const Score& score, int division) {
  const double ticks = double(score.ticks_per_quarter) / division;
  size_t all = 0, on = 0;
  for (const ScorePart& part : score.parts)
    for (const ScoreNote& n : part.notes) {
      ++all;
      const double off = std::abs(double(n.start) - std::round(double(n.start) / ticks) * ticks);
      if (off <= ticks / 10) ++on;
    }
  return all == 0 || double(on) >= kOnGridShare * double(all);
}

std::string NoteValue(double per_quarter) {
  struct Name { double per_quarter; const char* name; };
  static constexpr Name kNames[] = {{0.25, "a whole note"}, {0.5, "a half note"}, {1, "a quarter note"},
                                    {2, "an eighth note"}, {3, "an eighth-note triplet"}, {4, "a sixteenth note"},
                                    {6, "a sixteenth-note triplet"}, {8, "a thirty-second note"},
                                    {12, "a thirty-second-note triplet"}, {16, "a sixty-fourth note"}};
  for (const Name& n : kNames)
    if (std::abs(per_quarter - n.per_quarter) < 1e-9) return n.name;
  char text[48];
  std::snprintf(text, sizeof text, "1/%g of a quarter note", per_quarter);
  return text;
}

void ChooseMeter(const Score& score, double steps_per_quarter, SongGrid& grid, ImportReport& report) {
  ScoreMeter meter = score.meters.empty() ? ScoreMeter{} : score.meters.front();
  if (meter.beats < 1 || meter.beat_type < 1) meter = ScoreMeter{};
  size_t changes = 0;
  for (size_t i = 1; i < score.meters.size(); ++i)
    if (score.meters[i].beats != score.meters[i - 1].beats || score.meters[i].beat_type != score.meters[i - 1].beat_type)
      ++changes;
  const double per_beat = steps_per_quarter * 4 / meter.beat_type;
  const double per_bar = per_beat * meter.beats;
  const auto whole = [](double v) { return v >= 1 && v <= 255 && std::abs(v - std::round(v)) < 1e-9; };
  char line[160];
  if (whole(per_beat) && meter.beats <= 255) {
    grid.meter_a = uint8_t(meter.beats), grid.meter_b = uint8_t(std::lround(per_beat));
  } else if (whole(per_bar)) {
    grid.meter_a = uint8_t(std::lround(per_bar)), grid.meter_b = 1;
  } else {
    std::snprintf(line, sizeof line, "meter %d/%d does not fall on whole steps: the song counts bars of 4 x 4 steps",
                  meter.beats, meter.beat_type);
    report.lines.push_back(line);
    grid.meter_a = 4, grid.meter_b = 4;
  }
  std::snprintf(line, sizeof line, "meter %d/%d: bars of %d x %d steps", meter.beats, meter.beat_type, grid.meter_a,
                grid.meter_b);
  report.lines.push_back(line);
  if (changes > 0)
    report.lines.push_back(std::to_string(changes) + " later meter change" + (changes == 1 ? "" : "s") +
                           " not kept: the song has one meter");
}

}  // namespace

void ChooseSongGrid(const Score& score, SongGrid& grid, ImportReport& report) {
  size_t tempo_changes = 0;
  const int64_t quarter_us = MainQuarterUs(score, tempo_changes);
  const double tick_ms = double(quarter_us) / 1000.0 / score.ticks_per_quarter;
  double ticks_per_step;
  if (tick_ms >= kShortestStepMs) {
    ticks_per_step = 1;
  } else {
    int division = 32;
    for (int d : kDivisions)
      if (FitsGrid(score, d)) {
        division = d;
        break;
      }
    ticks_per_step = double(score.ticks_per_quarter) / division;
  }
  while (ticks_per_step * tick_ms > kLongestStepMs) ticks_per_step /= 2;
  while (ticks_per_step * tick_ms < kShortestStepMs) ticks_per_step *= 2;
  grid.ticks_per_step = ticks_per_step;
  grid.step_ms = uint16_t(std::clamp<long>(std::lround(ticks_per_step * tick_ms), 1, 65535));
  const double steps_per_quarter = score.ticks_per_quarter / ticks_per_step;
  char line[160];
  std::snprintf(line, sizeof line, "step %u ms: %s at %.4g beats a minute", grid.step_ms,
                NoteValue(steps_per_quarter).c_str(), 60e6 / double(quarter_us));
  report.lines.push_back(line);
  if (tempo_changes > 0) {
    std::snprintf(line, sizeof line, "%zu tempo change%s not kept: the song keeps %.4g beats a minute, the tempo held longest",
                  tempo_changes, tempo_changes == 1 ? "" : "s", 60e6 / double(quarter_us));
    report.lines.push_back(line);
  }
  ChooseMeter(score, steps_per_quarter, grid, report);
  const int64_t bar = int64_t(grid.meter_a) * grid.meter_b;
  const int64_t pickup = StepsOfTicks(grid, score.pickup_ticks);
  grid.lead_steps = pickup > 0 ? (bar - pickup % bar) % bar : 0;
  if (grid.lead_steps > 0)
    report.lines.push_back("a pickup of " + std::to_string(pickup) + " steps: the song opens with " +
                           std::to_string(grid.lead_steps) + " steps of rest so that bars fall on bar lines");
}
