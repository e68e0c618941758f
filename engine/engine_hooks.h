#pragma once
// Where the song engine reaches out: the melody and drum voices of the sound
// layer below it (`engine_hooks`), and the program above it: the scanning
// strip and the shell's next-song routine (`EngineProgram`). The engine calls none of them directly. Each member
// carries the name and arguments of the operation it stands for; fill them
// by name (designated initialisers), never by position.
// The voices default to the real ones; tests install recorders, zvo a gate
// in front of them. Nothing above is joined until the shell or a tool joins it.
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
  // Melody voices: kNoteStart starts `key`, kNoteRelease releases (key 0), kNoteStop
  // stops (sound/melody_voice.h); tune 1000 = no detune.
  void (*PlayMelodyNote)(uint8_t key, int mode, int8_t track, int tune);
  void (*PlayPizzicatoNote)(uint8_t key, int mode, int8_t track, int tune);
  // pan: index 0..12 on the pan scale; volume: 0..255.
  void (*SetMelodyPan)(uint8_t pan, int8_t track);
  void (*SetMelodyVolume)(int volume, int8_t track);
  // Drum voices 0..7: kDrumTrigger (sound/drum_voice.h) plays at key × 800 + 100 samples per second.
  void (*PlayDrum)(uint8_t key, int mode, int8_t drum_track);
  void (*SetDrumPan)(uint8_t pan, int8_t drum_track);
  void (*SetDrumVolume)(int volume, int8_t drum_track);
};

// The voices in use. Set before any clock runs; read by the window and timer threads.
extern EngineHooks engine_hooks;

// Voices that do nothing (builders and loaders report success).
EngineHooks SilentEngineHooks();
// The real voices of the sound layer.
EngineHooks VoiceEngineHooks();

// The program above the engine, called from inside a tick. Unset members do nothing.
struct EngineProgram {
  // One step of the strip; every tick.
  void (*StepScanStrip)() = nullptr;
  // The next catalogue song, requested at the end of a fade.
  void (*PlayNextSong)() = nullptr;
};
// The program joins with JoinEngineToProgram (engine/engine.h).
