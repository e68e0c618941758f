// Reading kit recipes, and the sample layout the drums are stored in.
#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "tools/drums/drum_synth.h"

namespace {

// The settings each line kind takes; anything else is a typo worth reporting.
const std::map<std::string, std::vector<std::string>> kSettings = {
    {"drum", {"length", "samples", "gain", "seed", "fade"}},
    {"tone", {"from", "to", "sweep", "attack", "decay", "level", "drive", "triangle"}},
    {"noise", {"level", "attack", "decay", "lowpass", "highpass"}},
    {"metal", {"base", "level", "attack", "decay", "highpass"}},
    {"click", {"level", "decay"}},
};

// Keys come out of the map in sorted order, so of two unknown settings the one that sorts first is
// reported, not the first on the line. `kind` must be in kSettings, or at() throws.
bool CheckKeys(const std::string& kind, const std::map<std::string, double>& values, int line,
               std::string& error) {
  const std::vector<std::string>& allowed = kSettings.at(kind);
  for (const auto& [key, value] : values) {
    if (std::find(allowed.begin(), allowed.end(), key) != allowed.end()) continue;
    error = "line " + std::to_string(line) + ": '" + kind + "' has no setting '" + key + "'";
    return false;
  }
  return true;
}

// Consumes what is left of the line after its leading words. Layer lines pass a null `silent`,
// which sends the word "silent" on to the key=number test, where it fails.
bool ParseValues(std::istringstream& words, std::map<std::string, double>& values,
                 bool* silent, int line, std::string& error) {
  std::string word;
  while (words >> word) {
    if (silent && word == "silent") {
      *silent = true;
      continue;
    }
    const size_t eq = word.find('=');
    char* end = nullptr;
    const std::string number = eq == std::string::npos ? "" : word.substr(eq + 1);
    const double v = std::strtod(number.c_str(), &end);
    // strtod stops at the first character it can't use, so 0.5x leaves `end` on the x. An empty
    // number, as in gain=, would pass that test and needs its own.
    if (eq == std::string::npos || number.empty() || *end != '\0') {
      error = "line " + std::to_string(line) + ": expected key=number, found '" + word + "'";
      return false;
    }
    // A repeated key keeps its last number. The word =5 gives an empty key, which CheckKeys then
    // refuses.
    values[word.substr(0, eq)] = v;
  }
  return true;
}

// Low byte first, as RIFF wants: 22050 is 0x5622 and goes out as 22 56 00 00.
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(uint8_t(v >> shift));
}
void PutU16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}
void PutTag(std::vector<uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

}  // namespace

// Drums are appended to `kit` without clearing it, and those read before a bad line stay there on
// failure.
bool ParseDrumKit(std::string_view text, std::vector<DrumRecipe>& kit, std::string& error) {
  std::istringstream lines{std::string(text)};
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    ++number;
    std::istringstream words(line.substr(0, line.find('#')));
    std::string head;
    if (!(words >> head)) continue;
    if (head == "drum") {
      DrumRecipe d;
      d.line = number;
      if (!(words >> d.name)) {
        error = "line " + std::to_string(number) + ": expected a drum name after 'drum'";
        return false;
      }
      if (!ParseValues(words, d.values, &d.silent, number, error) ||
          !CheckKeys("drum", d.values, number, error))
        return false;
      kit.push_back(std::move(d));
      continue;
    }
    // The kit.empty() test guards the kit.back() below: a layer belongs to the last drum line
    // above it.
    if (head == "drum" || !kSettings.count(head) || kit.empty()) {
      error = "line " + std::to_string(number) + ": expected 'drum NAME' or a layer (tone, noise, metal, click)";
      return false;
    }
    DrumLayer layer{head, {}, number};
    if (!ParseValues(words, layer.values, nullptr, number, error) ||
        !CheckKeys(head, layer.values, number, error))
      return false;
    kit.back().layers.push_back(std::move(layer));
  }
  return true;
}

std::vector<uint8_t> MakeSampleResource(const std::vector<uint8_t>& samples) {
  const uint32_t n = uint32_t(samples.size());
  std::vector<uint8_t> out;
  out.reserve(kSampleHeaderBytes + n);
  PutTag(out, "RIFF");
  // 4 bytes for WAVE, 26 for the fmt chunk, 12 for fact and 8 for the data head make 50; 6616
  // samples give 6666.
  PutU32(out, 50 + n);          // everything after these 8 bytes
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  PutU32(out, 18);
  PutU16(out, 1);               // PCM
  PutU16(out, 1);               // one channel
  PutU32(out, kDrumRate);
  PutU32(out, kDrumRate);       // bytes per second
  PutU16(out, 1);               // block align
  PutU16(out, 8);               // bits per sample
  PutU16(out, 0);               // extra size
  PutTag(out, "fact");
  PutU32(out, 4);
  PutU32(out, n);               // sample frames
  PutTag(out, "data");
  // No pad byte follows the samples, so their count must be even to keep RIFF's chunk alignment.
  PutU32(out, n);
  out.insert(out.end(), samples.begin(), samples.end());
  return out;
}
