// The tables behind general_midi.h. Drums are matched by sound, not by name:
// cymbals land on the open hi-hat, shakers on the closed one, hand drums and
// bells on per01, each at a rate that puts it roughly where the kit has it.
#include "tools/import/general_midi.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// DrumNameTable indexes.
enum : int { kBass01 = 0, kBass02, kSnare01, kSnare02, kTom01, kHiClose, kHiOpen, kCrash, kPer01, kPer02, kBass03,
             kTom02 };

struct GmDrumRow {
  int key;
  SongDrum drum;
};

// Each drum's usual key first: the exporter takes the first row that plays it closest.
constexpr GmDrumRow kGmDrums[] = {
    {36, {kBass01, 27}},   {35, {kBass01, 25}},   {38, {kSnare01, 27}},  {40, {kSnare01, 29}},
    {39, {kSnare01, 31}},  {42, {kHiClose, 29}},  {44, {kHiClose, 26}},  {46, {kHiOpen, 27}},
    {49, {kHiOpen, 22}},   {57, {kHiOpen, 24}},   {52, {kHiOpen, 20}},   {55, {kHiOpen, 33}},
    {81, {kHiOpen, 38}},   {51, {kHiClose, 24}},  {59, {kHiClose, 23}},  {54, {kHiClose, 35}},
    {69, {kHiClose, 33}},  {70, {kHiClose, 37}},  {73, {kHiClose, 31}},  {74, {kHiClose, 30}},
    {80, {kHiClose, 40}},  {45, {kTom01, 24}},    {41, {kTom01, 20}},    {43, {kTom01, 22}},
    {47, {kTom01, 26}},    {48, {kTom01, 28}},    {50, {kTom01, 31}},    {66, {kTom01, 29}},
    {65, {kTom01, 33}},    {56, {kPer01, 30}},    {37, {kPer01, 32}},    {31, {kPer01, 34}},
    {53, {kPer01, 34}},    {58, {kPer01, 22}},    {60, {kPer01, 33}},    {61, {kPer01, 29}},
    {62, {kPer01, 31}},    {63, {kPer01, 28}},    {64, {kPer01, 25}},    {67, {kPer01, 36}},
    {68, {kPer01, 32}},    {71, {kPer01, 40}},    {72, {kPer01, 38}},    {75, {kPer01, 38}},
    {76, {kPer01, 35}},    {77, {kPer01, 31}},    {78, {kPer01, 26}},    {79, {kPer01, 24}},
};
constexpr SongDrum kOtherDrum = {kPer01, 27};

// The drums not every edition carries go out as their nearest kin.
int Kin(int drum) {
  switch (drum) {
    case kBass02: case kBass03: return kBass01;
    case kSnare02: return kSnare01;
    case kTom02: return kTom01;
    case kCrash: return kHiOpen;
    case kPer02: return kPer01;
    default: return drum;
  }
}

double DbOf(int value) { return value <= 0 ? -1e9 : 40.0 * std::log10(value / 127.0); }

}  // namespace

SongDrum DrumForGeneralMidiKey(int key) {
  for (const GmDrumRow& row : kGmDrums)
    if (row.key == key) return row.drum;
  return kOtherDrum;
}

int GeneralMidiKeyForDrum(SongDrum drum) {
  const int kin = Kin(drum.drum);
  int best = -1, best_distance = 0;
  for (const GmDrumRow& row : kGmDrums) {
    if (row.drum.drum != kin) continue;
    const int distance = std::abs(int(row.drum.rate_key) - int(drum.rate_key));
    if (best < 0 || distance < best_distance) best = row.key, best_distance = distance;
  }
  return best < 0 ? 75 : best;
}

int WaveformForProgram(int program) {
  if (program < 0 || program > 127) return 72;
  if (program == 80) return 20;          // square lead
  if (program == 81) return 39;          // saw lead
  if (program >= 52 && program <= 54) return 52;   // voices
  // One waveform per family of eight programs.
  static constexpr int kFamily[16] = {72, 62, 5, 34, 31, 42, 44, 40, 24, 30, 13, 53, 95, 26, 64, 90};
  return kFamily[program / 8];
}

int ProgramForWaveform(int waveform, bool pizzicato) {
  if (pizzicato) return 45;              // pizzicato strings: short and plucked
  if (waveform <= 0) return 79;          // sine: ocarina
  if (waveform <= 9) return 16;          // partials: drawbar organ
  if (waveform <= 20) return 80;         // squares: square lead
  if (waveform <= 29) return 68;         // pulses: oboe, as nasal
  if (waveform <= 31) return 73;         // triangles: flute
  if (waveform <= 38) return 74;         // ramps: recorder
  if (waveform <= 49) return 81;         // saws: saw lead
  if (waveform <= 59) return 52;         // formants: choir
  if (waveform <= 69) return 10;         // bells: music box
  if (waveform <= 79) return 4;          // phase modulation: electric piano
  if (waveform <= 89) return 84;         // hard sync: charang
  if (waveform <= 94) return 82;         // folded sines: calliope
  return 88;                             // fixed random partials: a pad
}

uint8_t VolumeLevelFor(int velocity, int channel_volume) {
  const double db = DbOf(velocity) + DbOf(channel_volume);
  return uint8_t(std::clamp(std::lround(255 + db / 0.08), 0L, 254L));
}

int MidiValueForVolumeLevel(uint8_t level) {
  const double db = (int(std::min<uint8_t>(level, 254)) - 255) * 0.08;
  return int(std::clamp(std::lround(127 * std::pow(10.0, db / 40)), 1L, 127L));
}

uint8_t PanIndexFor(int controller) {
  return uint8_t(std::clamp((std::clamp(controller, 0, 127) * 12 * 2 + 127) / (127 * 2), 0, 12));
}

int MidiPanFor(uint8_t pan_index) { return (std::min<int>(pan_index, 12) * 127 * 2 + 12) / 24; }
