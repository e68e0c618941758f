#pragma once
// Melody voices: each of the eight melody tracks sounds through a bank of
// sixteen pre-filled buffers, two copies of the track's waveform for each of
// eight octaves. A note sets the rate of the track's buffers for its pitch
// class and plays its octave's buffer, looping (normal) or once (pizzicato).
// The two copies alternate so a new note starts cleanly while the old one
// finishes the cycle it is in. No sample data is computed while a song plays.
//
// Every operation does nothing without the voices' device (sound/voice_device.h).
// Thread contract: window thread or timer thread, under the engine lock.
#include <cstdint>

#include "platform/audio/sound_buffers.h"

constexpr int kMelodyVoiceCount = 8;
constexpr int kWaveformCount = 100;
constexpr int kWaveformLength = 256;
constexpr int kOctaveCount = 8;
constexpr int kPitchClassCount = 12;
constexpr int kPanSteps = 13;
constexpr int kVoiceKeyCount = kOctaveCount * kPitchClassCount;   // keys 0..95

// 100 single-cycle waveforms of 256 signed 8-bit samples, from "WAVEDATA".
extern int8_t WaveformTable[kWaveformCount][kWaveformLength];

struct OctaveRow {
  int16_t cycle_length;        // samples per cycle in the buffer
  int16_t octave_factor;       // sounding pitch = PitchTable × factor / 8 Hz
  int16_t pizzicato_repeats;   // cycles in a pizzicato buffer
};
extern const OctaveRow OctaveTable[kOctaveCount];
// Hz × 1 of octave 4 (factor 8), indexed by key mod 12, 0 = C.
extern const int16_t PitchTable[kPitchClassCount];
// 0..512, 256 = centre; shared with the drum voices.
extern const int16_t PanTable[kPanSteps];
// 22,050 Hz 8-bit unsigned mono; the real rate is set before a buffer first sounds.
extern const PcmFormat MelodyBufferFormat;

struct MelodyTrackState {
  uint8_t last_key = 255;   // key now sounding; 255 = none
  uint8_t alternate = 0;    // the current copy, 0 or 1
};

// Note modes.
constexpr int kNoteStart = -1;
constexpr int kNoteRelease = 2;
constexpr int kNoteStop = 0;

// Copies 25,600 bytes of "WAVEDATA" into the table; 0 without a device or resource.
[[nodiscard]] int LoadWaveformTable();
// Reads up to 25,600 bytes of a file into the table; 0 without a device or file.
[[nodiscard]] int LoadWaveformTableFile(const char* path);
// Builds the track's sixteen buffers from waveform 0..99; 1 built. 0 (track
// unchanged) without a device or for another number; 0 also when memory runs
// out (the track's old buffers are gone by then, and those not made stay silent).
[[nodiscard]] int MakeMelodyInstrument(int8_t track, int8_t waveform, uint8_t pizzicato);
// Releases the track's buffers.
void ReleaseMelodyInstrument(int8_t track);
// Rate of all sixteen buffers: cycle × pitch × factor / 8 + tune − 1000 samples per second.
void SetMelodyFrequency(int pitch_class, int8_t track, int tune);
// Normal track: mode -1 starts `key` looping, 2 releases at the end of the pass, 0 stops.
void PlayMelodyNote(uint8_t key, int mode, int8_t track, int tune);
// Pizzicato track: mode -1 plays `key` once, 2 forgets the key, 0 stops.
void PlayPizzicatoNote(uint8_t key, int mode, int8_t track, int tune);
// Pan index 0..12 on the sounding buffer; other indexes change nothing.
void SetMelodyPan(uint8_t pan, int8_t track);
// Volume 0..255 on the sounding buffer: volume × 8 − 2040 hundredths of a dB.
void SetMelodyVolume(int volume, int8_t track);

// For tools and tests: the buffer of a bank (null when none) and the track's state.
SoundBuffer* MelodyBuffer(int track, int octave, int copy);
MelodyTrackState MelodyState(int track);
// Forgets every bank and state without releasing (the device they lived on is gone).
void ResetMelodyVoices();
