#pragma once
// General MIDI as the importer and the exporter meet it: the waveform a
// program becomes and the program a waveform goes out as, the drum and rate
// a General MIDI drum key plays on and the key a drum goes out as, and the
// loudness and pan scales of both sides.
#include <cstdint>

// A drum hit in song terms: a DrumNameTable index and a rate key.
struct SongDrum {
  int drum = 0;
  uint8_t rate_key = 27;
};

// The drum for General MIDI drum key 0..127: always one of the six every
// edition carries (bass01, snare01, tom01, hiclose, hiopen, per01).
SongDrum DrumForGeneralMidiKey(int key);
// The General MIDI drum key that plays most like `drum` at `rate_key`.
int GeneralMidiKeyForDrum(SongDrum drum);

// Waveform 0..99 for General MIDI program 0..127 (-1: none given).
int WaveformForProgram(int program);
// General MIDI program 0..127 for a waveform's family.
int ProgramForWaveform(int waveform, bool pizzicato);

// Volume level 0..254 (gain (level - 255) × 0.08 dB) for a velocity and a
// channel volume, 1..127 and 0..127, each scaled as 40 log10(value / 127) dB.
uint8_t VolumeLevelFor(int velocity, int channel_volume);
// The controller or velocity value 1..127 that is heard at `level`.
int MidiValueForVolumeLevel(uint8_t level);
// Pan index 0..12 for controller 10's 0..127, and back.
uint8_t PanIndexFor(int controller);
int MidiPanFor(uint8_t pan_index);
