#pragma once
// The drum sample generator: each drum of a kit recipe is a sum of layers
// (a pitched tone with a falling sweep, filtered noise, a metallic cluster of
// square waves, a click), scaled, faded out and stored as 8-bit unsigned PCM
// at 22,050 samples per second in the 58-byte sample layout.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

constexpr int kDrumRate = 22050;          // samples per second
constexpr size_t kSampleHeaderBytes = 58;

// One layer line: its kind and key=value settings (times in seconds, Hz).
struct DrumLayer {
  std::string kind;                       // tone, noise, metal, click
  std::map<std::string, double> values;
  int line = 0;
};

// One "drum NAME ..." block of a kit.
struct DrumRecipe {
  std::string name;                       // resource name, e.g. "BASS01"
  std::map<std::string, double> values;   // length, samples, gain, seed, fade
  bool silent = false;                    // every sample 128
  std::vector<DrumLayer> layers;
  int line = 0;
};

// Reads a kit recipe ('#' starts a comment). On failure returns false and
// sets `error` to "line N: what was expected".
bool ParseDrumKit(std::string_view text, std::vector<DrumRecipe>& kit, std::string& error);

// The unsigned 8-bit samples of one drum; an even count (so no RIFF pad byte
// is needed). On failure returns false and sets `error`.
bool SynthesizeDrum(const DrumRecipe& recipe, std::vector<uint8_t>& samples, std::string& error);

// The whole sample resource: 58-byte header (fmt length 18, a fact chunk)
// and the samples.
std::vector<uint8_t> MakeSampleResource(const std::vector<uint8_t>& samples);
