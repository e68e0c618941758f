#pragma once
// The waveform table generator: 100 single cycles of 256 signed 8-bit
// samples, each made by a family of shapes from a line of a recipe.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

constexpr int kWaveformCount = 100;
constexpr int kWaveformLength = 256;
constexpr int kWaveformLowest = -66;   // no sample goes below
constexpr int kWaveformHighest = 72;   // no sample goes above

// One recipe line: "<number> <family> <parameters...> [level=<peak>]".
struct WaveRecipe {
  int number = 0;
  std::string family;            // sine, partials, square, pulse, saw, triangle, ramp,
                                 // formant, bell, fm, sync, fold, random
  std::vector<double> params;
  double level = 60;             // peak magnitude after scaling, in sample units
  double low = 0, high = 0;      // if set: peaks of the negative and positive halves
  int line = 0;                  // in the recipe file, for messages
};

// Reads a recipe (one waveform a line, '#' starts a comment). On failure
// returns false and sets `error` to "line N: what was expected".
bool ParseWaveRecipes(std::string_view text, std::vector<WaveRecipe>& recipes, std::string& error);

// The 25,600-byte table; every number 0..99 must have exactly one recipe.
// On failure returns false and sets `error`.
bool MakeWaveformTable(const std::vector<WaveRecipe>& recipes, std::vector<int8_t>& table,
                       std::string& error);

// One cycle before scaling, peak about 1; false for an unknown family or
// wrong parameters.
bool ShapeCycle(const WaveRecipe& recipe, std::vector<double>& cycle, std::string& error);
