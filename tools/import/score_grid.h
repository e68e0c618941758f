#pragma once
// The time grid a score becomes a song on: how many ticks a step holds, the
// step in milliseconds, the meter, and the rest put before a pickup so that
// bar lines fall where the score has them.
#include <cmath>
#include <cstdint>

#include "tools/import/score.h"

// A song's step stays within these where the notes allow; the project's own songs all do.
constexpr double kShortestStepMs = 70;
constexpr double kLongestStepMs = 200;

// Steps a song may count to: positions are 32-bit, and a loop end past the last bar must fit too.
constexpr int64_t kLastStep = int64_t(1) << 30;

struct SongGrid {
  double ticks_per_step = 120;
  uint16_t step_ms = 125;
  uint8_t meter_a = 4;
  uint8_t meter_b = 4;
  int64_t lead_steps = 0;     // added to every position
};

// Chooses the grid for `score` and says what it chose (and what tempo and
// meter changes it could not keep) in `report`.
void ChooseSongGrid(const Score& score, SongGrid& grid, ImportReport& report);

// The step of tick `tick`, rounded to the nearest.
inline int64_t StepOfTick(const SongGrid& grid, int64_t tick) {
  return std::llround(double(tick) / grid.ticks_per_step) + grid.lead_steps;
}
// The length in steps of `ticks`, rounded to the nearest.
inline int64_t StepsOfTicks(const SongGrid& grid, int64_t ticks) {
  return std::llround(double(ticks) / grid.ticks_per_step);
}
