#pragma once
// Where the song engine reaches out: the melody and drum voices of the sound
// layer below it, the scanning strip and the shell's next-song routine above
// it. The engine calls none of them directly. Each member carries the name
// and arguments of the operation it stands for; fill them by name
// (designated initialisers), never by position.
// The defaults are the real voices; the strip and the next-song routine do
// nothing until the shell joins them. Tests install recorders.
// Thread contract: set before any clock runs; read by the window and timer threads.
#include <cstdint>

#include "platform/audio/sound_buffers.h"

struct EngineHooks {
  // The device the voices play on (the engine's); null = none.
  void (*UseVoiceDevice)(SoundDevice* device);
  // Fills the waveform table from "WAVEDATA"; 1 loaded.
  int (*LoadWaveformTable)();
  // Voice building, from the song loaders.
  int (*MakeMelodyInstrument)(int8_t track, int8_t waveform, uint8_t pizzicato);
  int (*LoadDrumSample)(const char* name, int drum_track);
  // Voice release, when the engine ends.
  void (*ReleaseMelodyInstrument)(int8_t track);
  void (*ReleaseDrumSample)(int drum_track);
  // Melody voices: mode -1 starts `key`, 2 releases (key 0), 0 stops; tune 1000 = no detune.
  void (*PlayMelodyNote)(uint8_t key, int mode, int8_t track, int tune);
  void (*PlayPizzicatoNote)(uint8_t key, int mode, int8_t track, int tune);
  // pan: index 0..12 on the pan scale; volume: 0..255.
  void (*SetMelodyPan)(uint8_t pan, int8_t track);
  void (*SetMelodyVolume)(int volume, int8_t track);
  // Drum voices 0..7: mode 1 triggers at key × 800 + 100 samples per second.
  void (*PlayDrum)(uint8_t key, int mode, int8_t drum_track);
  void (*SetDrumPan)(uint8_t pan, int8_t drum_track);
  void (*SetDrumVolume)(int volume, int8_t drum_track);
  // One step of the strip; every tick.
  void (*StepScanStrip)();
  // The next catalogue song, requested from inside a tick at the end of a fade.
  void (*PlayNextSong)();
};

// The hooks in use.
extern EngineHooks engine_hooks;

// Hooks that do nothing (builders and loaders report success).
EngineHooks SilentEngineHooks();
// The real voices of the sound layer; the strip and the next song do nothing.
EngineHooks VoiceEngineHooks();
