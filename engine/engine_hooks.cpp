#include "engine/engine_hooks.h"

#include "sound/drum_voice.h"
#include "sound/melody_voice.h"

EngineHooks SilentEngineHooks() {
  return {
      [](int8_t, int8_t, uint8_t) { return 1; },
      [](const char*, int) { return 1; },
      [](uint8_t, int, int8_t, int) {},
      [](uint8_t, int, int8_t, int) {},
      [](uint8_t, int8_t) {},
      [](int, int8_t) {},
      [](uint8_t, int, int8_t) {},
      [](uint8_t, int8_t) {},
      [](int, int8_t) {},
      [] {},
      [] {},
  };
}

namespace {

// The real voices; the strip and the next-song routine are joined by the shell.
EngineHooks VoiceEngineHooks() {
  EngineHooks hooks = SilentEngineHooks();
  hooks.MakeMelodyInstrument = &MakeMelodyInstrument;
  hooks.LoadDrumSample = &LoadDrumSample;
  hooks.PlayMelodyNote = &PlayMelodyNote;
  hooks.PlayPizzicatoNote = &PlayPizzicatoNote;
  hooks.SetMelodyPan = &SetMelodyPan;
  hooks.SetMelodyVolume = &SetMelodyVolume;
  hooks.PlayDrum = &PlayDrum;
  hooks.SetDrumPan = &SetDrumPan;
  hooks.SetDrumVolume = &SetDrumVolume;
  return hooks;
}

}  // namespace

EngineHooks engine_hooks = VoiceEngineHooks();
