// The families of single-cycle shapes. Phase x runs over [0, 1) in 256
// samples; shapes that start at 0 fall first, like waveform 0.
#include <cmath>
#include <cstdint>
#include <map>

#include "tools/waveforms/waveforms.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kMaxHarmonic = 64;

using Shape = double (*)(const std::vector<double>& p, double x);

double Falling(int k, double x) { return -std::sin(2 * kPi * k * x); }

double Sine(const std::vector<double>&, double x) { return Falling(1, x); }

double Partials(const std::vector<double>& p, double x) {
  double v = 0;
  for (size_t k = 0; k < p.size(); ++k) v += p[k] * Falling(int(k) + 1, x);
  return v;
}

// p[0] odd harmonics (0: the ideal square, low first half then high).
double Square(const std::vector<double>& p, double x) {
  if (p[0] == 0) return x < 0.5 ? -1 : 1;
  double v = 0;
  for (int j = 0; j < int(p[0]); ++j) v += Falling(2 * j + 1, x) / (2 * j + 1);
  return v * 4 / kPi;
}

double Pulse(const std::vector<double>& p, double x) { return x < p[0] ? -1 : 1; }

// p[0] harmonics (0: the ideal ramp, falling from 1 to -1).
double Saw(const std::vector<double>& p, double x) {
  if (p[0] == 0) return 1 - 2 * x;
  double v = 0;
  for (int k = 1; k <= int(p[0]); ++k) v += std::sin(2 * kPi * k * x) / k;
  return v * 2 / kPi;
}

double Triangle(const std::vector<double>& p, double x) {
  if (p[0] == 0) {
    const double t = std::fmod(x + 0.75, 1.0);  // starts at 0, falls first
    return t < 0.5 ? 1 - 4 * t : 4 * t - 3;
  }
  double v = 0;
  for (int j = 0; j < int(p[0]); ++j) {
    const int k = 2 * j + 1;
    v += (j % 2 ? -1 : 1) * Falling(k, x) / (k * k);
  }
  return v * 8 / (kPi * kPi);
}

// Rises from -1 to 1 over the first p[0] of the cycle, falls back over the rest.
double Ramp(const std::vector<double>& p, double x) {
  return x < p[0] ? -1 + 2 * x / p[0] : 1 - 2 * (x - p[0]) / (1 - p[0]);
}

// Harmonics shaped by two resonances at harmonic numbers p[0] and p[1], width p[2].
double Formant(const std::vector<double>& p, double x) {
  double v = 0;
  for (int k = 1; k <= 32; ++k) {
    const double a = 0.35 / k + std::exp(-std::pow((k - p[0]) / p[2], 2)) +
                     0.6 * std::exp(-std::pow((k - p[1]) / p[2], 2));
    v += a * Falling(k, x);
  }
  return v;
}

// Sparse, widely spaced partials: 1, n, 2n + 1, 3n + 2.
double Bell(const std::vector<double>& p, double x) {
  const int n = int(p[0]);
  return Falling(1, x) + 0.7 * Falling(n, x) + 0.45 * Falling(2 * n + 1, x) +
         0.3 * Falling(3 * n + 2, x);
}

// Phase modulation: ratio p[0] (whole number), index p[1].
double Fm(const std::vector<double>& p, double x) {
  return -std::sin(2 * kPi * x + p[1] * std::sin(2 * kPi * p[0] * x));
}

// A sine at p[0] times the cycle rate, restarted every cycle.
double Sync(const std::vector<double>& p, double x) { return Falling(1, p[0] * x); }

// A sine of gain p[0] folded back into [-1, 1].
double Fold(const std::vector<double>& p, double x) {
  double y = p[0] * Falling(1, x);
  while (std::fabs(y) > 1) y = (y > 0 ? 2 : -2) - y;
  return y;
}

// p[1] harmonics with amplitudes and phases from seed p[0]: stable, not noise.
double Random(const std::vector<double>& p, double x) {
  uint32_t state = uint32_t(p[0]) * 2654435761u + 1;
  auto next = [&state] {
    state = state * 1664525u + 1013904223u;
    return (state >> 8) / double(1 << 24);
  };
  double v = 0;
  for (int k = 1; k <= int(p[1]); ++k) {
    const double a = (0.2 + next()) / std::pow(k, 0.8);
    v += a * std::sin(2 * kPi * (k * x + next()));
  }
  return v;
}

struct Family {
  Shape shape;
  size_t min_params;
  size_t max_params;
};

const std::map<std::string, Family>& Families() {
  static const std::map<std::string, Family> families = {
      {"sine", {Sine, 0, 0}},         {"partials", {Partials, 1, kMaxHarmonic}},
      {"square", {Square, 1, 1}},     {"pulse", {Pulse, 1, 1}},
      {"saw", {Saw, 1, 1}},           {"triangle", {Triangle, 1, 1}},
      {"ramp", {Ramp, 1, 1}},         {"formant", {Formant, 3, 3}},
      {"bell", {Bell, 1, 1}},         {"fm", {Fm, 2, 2}},
      {"sync", {Sync, 1, 1}},         {"fold", {Fold, 1, 1}},
      {"random", {Random, 2, 2}}};
  return families;
}

}  // namespace

bool ShapeCycle(const WaveRecipe& recipe, std::vector<double>& cycle, std::string& error) {
  const auto it = Families().find(recipe.family);
  if (it == Families().end()) {
    error = "line " + std::to_string(recipe.line) + ": unknown family '" + recipe.family + "'";
    return false;
  }
  const Family& f = it->second;
  if (recipe.params.size() < f.min_params || recipe.params.size() > f.max_params) {
    error = "line " + std::to_string(recipe.line) + ": '" + recipe.family + "' takes " +
            std::to_string(f.min_params) + " to " + std::to_string(f.max_params) + " numbers";
    return false;
  }
  cycle.resize(kWaveformLength);
  for (int i = 0; i < kWaveformLength; ++i) cycle[i] = f.shape(recipe.params, i / double(kWaveformLength));
  return true;
}
