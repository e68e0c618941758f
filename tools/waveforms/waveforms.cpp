#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "tools/waveforms/waveforms.h"

namespace {

bool ParseNumber(const std::string& word, double& value) {
  char* end = nullptr;
  value = std::strtod(word.c_str(), &end);
  return !word.empty() && *end == '\0' && std::isfinite(value);
}

// "level=60", "low=33", "high=31".
bool ParseSetting(const std::string& word, WaveRecipe& r) {
  const size_t eq = word.find('=');
  double v = 0;
  if (eq == std::string::npos || !ParseNumber(word.substr(eq + 1), v) || v < 0) return false;
  const std::string key = word.substr(0, eq);
  if (key == "level") r.level = v;
  else if (key == "low") r.low = v;
  else if (key == "high") r.high = v;
  else return false;
  return true;
}

bool ParseLine(const std::string& line, int number, WaveRecipe& r, std::string& error) {
  std::istringstream words(line);
  std::string word;
  r.line = number;
  double n = 0;
  if (!(words >> word) || !ParseNumber(word, n) || n != std::floor(n) || n < 0 || n >= kWaveformCount) {
    error = "line " + std::to_string(number) + ": expected a waveform number 0 to 99";
    return false;
  }
  r.number = int(n);
  if (!(words >> r.family)) {
    error = "line " + std::to_string(number) + ": expected a family after the number";
    return false;
  }
  while (words >> word) {
    double v = 0;
    bool ok = false;
    if (word.find('=') != std::string::npos) {
      ok = ParseSetting(word, r);
    } else {
      ok = ParseNumber(word, v);
      r.params.push_back(v);
    }
    if (ok) continue;
    error = "line " + std::to_string(number) + ": expected a number or level=/low=/high=, found '" + word + "'";
    return false;
  }
  return true;
}

// Scales a cycle into signed samples: either its negative and positive halves
// to their own peaks (low=, high=), or the whole to `level` at its peak.
void ScaleCycle(const WaveRecipe& r, const std::vector<double>& cycle, int8_t* out) {
  double peak = 0;
  for (double v : cycle) peak = std::max(peak, std::fabs(v));
  if (peak == 0) peak = 1;
  for (int i = 0; i < kWaveformLength; ++i) {
    double v = cycle[i] / peak;
    if (r.low > 0 || r.high > 0) v *= v < 0 ? r.low : r.high;
    else v *= r.level;
    const long s = std::lround(v);
    out[i] = int8_t(std::clamp<long>(s, kWaveformLowest, kWaveformHighest));
  }
}

}  // namespace

bool ParseWaveRecipes(std::string_view text, std::vector<WaveRecipe>& recipes, std::string& error) {
  std::istringstream lines{std::string(text)};
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    ++number;
    line = line.substr(0, line.find('#'));
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    WaveRecipe r;
    if (!ParseLine(line, number, r, error)) return false;
    recipes.push_back(r);
  }
  return true;
}

bool MakeWaveformTable(const std::vector<WaveRecipe>& recipes, std::vector<int8_t>& table,
                       std::string& error) {
  std::vector<int8_t> out(size_t(kWaveformCount) * kWaveformLength, 0);
  std::vector<bool> made(kWaveformCount, false);
  for (const WaveRecipe& r : recipes) {
    if (made[r.number]) {
      error = "line " + std::to_string(r.line) + ": waveform " + std::to_string(r.number) + " again";
      return false;
    }
    std::vector<double> cycle;
    if (!ShapeCycle(r, cycle, error)) return false;
    if (!std::all_of(cycle.begin(), cycle.end(), [](double v) { return std::isfinite(v); })) {
      error = "line " + std::to_string(r.line) + ": the parameters give no finite shape";
      return false;
    }
    ScaleCycle(r, cycle, out.data() + size_t(r.number) * kWaveformLength);
    made[r.number] = true;
  }
  for (int n = 0; n < kWaveformCount; ++n) {
    if (made[n]) continue;
    error = "waveform " + std::to_string(n) + " has no recipe line";
    return false;
  }
  table = std::move(out);
  return true;
}
