// The layers of a drum and how they are mixed into 8-bit samples.
#include <algorithm>
#include <cmath>

#include "tools/drums/drum_synth.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
// Inharmonic ratios of the metal layer's six square waves.
constexpr double kMetalRatios[6] = {1.0, 1.34, 1.79, 2.13, 2.61, 3.07};

double Get(const std::map<std::string, double>& v, const char* key, double fallback) {
  const auto it = v.find(key);
  return it == v.end() ? fallback : it->second;
}

// Deterministic white noise in [-1, 1].
struct Noise {
  uint32_t state;
  double Next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state / 2147483647.5 - 1.0;
  }
};

// Linear attack, then exponential decay with time constant `decay`.
double Envelope(const std::map<std::string, double>& v, double t) {
  const double attack = Get(v, "attack", 0.0005);
  const double decay = Get(v, "decay", 0.1);
  if (t < attack) return t / attack;
  return std::exp(-(t - attack) / decay);
}

struct OnePole {
  double a = 1, y = 0;
  OnePole(double cutoff) : a(cutoff > 0 ? 1 - std::exp(-2 * kPi * cutoff / kDrumRate) : 1) {}
  double Low(double x) { return y += a * (x - y); }
};

// A sine (or triangle) whose pitch falls from `from` to `to` Hz with time constant `sweep`.
void AddTone(const DrumLayer& l, std::vector<double>& out) {
  const double from = Get(l.values, "from", 120), to = Get(l.values, "to", 50);
  const double sweep = Get(l.values, "sweep", 0.05), level = Get(l.values, "level", 1);
  const double drive = Get(l.values, "drive", 0);
  const bool triangle = Get(l.values, "triangle", 0) != 0;
  double phase = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = double(i) / kDrumRate;
    const double f = to + (from - to) * std::exp(-t / sweep);
    phase += f / kDrumRate;
    phase -= std::floor(phase);
    double v = triangle ? 1 - 4 * std::fabs(phase - 0.5) : std::sin(2 * kPi * phase);
    if (drive > 0) v = std::tanh(v * (1 + drive)) / std::tanh(1 + drive);
    out[i] += level * v * Envelope(l.values, t);
  }
}

// White noise, high-passed and low-passed twice each for a gentle band.
void AddNoise(const DrumLayer& l, uint32_t seed, std::vector<double>& out) {
  Noise noise{seed * 747796405u + 2891336453u};
  OnePole lp1(Get(l.values, "lowpass", 0)), lp2(Get(l.values, "lowpass", 0));
  OnePole hp1(Get(l.values, "highpass", 0)), hp2(Get(l.values, "highpass", 0));
  const bool low = l.values.count("lowpass"), high = l.values.count("highpass");
  const double level = Get(l.values, "level", 1);
  for (size_t i = 0; i < out.size(); ++i) {
    double v = noise.Next();
    if (low) v = lp2.Low(lp1.Low(v));
    if (high) {
      v -= hp1.Low(v);
      v -= hp2.Low(v);
    }
    out[i] += level * v * Envelope(l.values, double(i) / kDrumRate);
  }
}

// Six square waves at inharmonic ratios of `base`, high-passed: cymbal and hat shimmer.
void AddMetal(const DrumLayer& l, std::vector<double>& out) {
  const double base = Get(l.values, "base", 420), level = Get(l.values, "level", 1);
  OnePole hp1(Get(l.values, "highpass", 5000)), hp2(Get(l.values, "highpass", 5000));
  double phase[6] = {0.1, 0.7, 0.3, 0.9, 0.5, 0.2};
  for (size_t i = 0; i < out.size(); ++i) {
    double v = 0;
    for (int k = 0; k < 6; ++k) {
      phase[k] += base * kMetalRatios[k] / kDrumRate;
      phase[k] -= std::floor(phase[k]);
      v += phase[k] < 0.5 ? 1.0 : -1.0;
    }
    v /= 6;
    v -= hp1.Low(v);
    v -= hp2.Low(v);
    out[i] += level * v * Envelope(l.values, double(i) / kDrumRate);
  }
}

// A short decaying burst at the start: the beater or stick.
void AddClick(const DrumLayer& l, uint32_t seed, std::vector<double>& out) {
  Noise noise{seed * 2246822519u + 3266489917u};
  const double level = Get(l.values, "level", 0.5), decay = Get(l.values, "decay", 0.003);
  for (size_t i = 0; i < out.size() && i < size_t(decay * 10 * kDrumRate); ++i)
    out[i] += level * noise.Next() * std::exp(-double(i) / kDrumRate / decay);
}

// Peak to `gain`, a short fade at the end so the last sample is silence.
std::vector<uint8_t> Quantize(std::vector<double>& mix, double gain, double fade) {
  double peak = 0;
  for (double v : mix) peak = std::max(peak, std::fabs(v));
  const double scale = peak > 0 ? gain * 127 / peak : 0;
  const size_t fade_samples = std::min(mix.size(), size_t(fade * kDrumRate) + 1);
  std::vector<uint8_t> out(mix.size());
  for (size_t i = 0; i < mix.size(); ++i) {
    double v = mix[i] * scale;
    const size_t left = mix.size() - 1 - i;
    if (left < fade_samples) v *= double(left) / fade_samples;
    out[i] = uint8_t(std::clamp<long>(128 + std::lround(v), 1, 255));
  }
  return out;
}

}  // namespace

bool SynthesizeDrum(const DrumRecipe& r, std::vector<uint8_t>& samples, std::string& error) {
  double count = Get(r.values, "samples", std::round(Get(r.values, "length", 0.3) * kDrumRate));
  if (!(count >= 2 && count <= 10 * kDrumRate)) {
    error = "line " + std::to_string(r.line) + ": a drum lasts 2 samples to 10 seconds";
    return false;
  }
  size_t n = size_t(count);
  n += n & 1;
  if (r.silent) {
    samples.assign(n, 128);
    return true;
  }
  std::vector<double> mix(n, 0.0);
  const uint32_t seed = uint32_t(Get(r.values, "seed", 1));
  for (size_t k = 0; k < r.layers.size(); ++k) {
    const DrumLayer& l = r.layers[k];
    if (l.kind == "tone") AddTone(l, mix);
    else if (l.kind == "noise") AddNoise(l, seed + uint32_t(k), mix);
    else if (l.kind == "metal") AddMetal(l, mix);
    else AddClick(l, seed + uint32_t(k), mix);
  }
  samples = Quantize(mix, std::clamp(Get(r.values, "gain", 0.9), 0.0, 1.0), Get(r.values, "fade", 0.01));
  return true;
}
