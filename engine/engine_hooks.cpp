#include "engine/engine_hooks.h"

#include "sound/drum_voice.h"
#include "sound/melody_voice.h"
#include "sound/voice_device.h"

// Lambdas without captures convert to plain function pointers. LoadWaveformTable must return 1, or
// EngineStart would forget its device.
EngineHooks SilentEngineHooks() {
  return {
      .UseVoiceDevice = [](SoundDevice*) {},
      .LoadWaveformTable = [] { return 1; },
      .MakeMelodyInstrument = [](int8_t, int8_t, uint8_t) { return 1; },
      .LoadDrumSample = [](const char*, int) { return 1; },
      .ReleaseMelodyInstrument = [](int8_t) {},
      .ReleaseDrumSample = [](int) {},
      .PlayMelodyNote = [](uint8_t, int, int8_t, int) {},
      .PlayPizzicatoNote = [](uint8_t, int, int8_t, int) {},
      .SetMelodyPan = [](uint8_t, int8_t) {},
      .SetMelodyVolume = [](int, int8_t) {},
      .PlayDrum = [](uint8_t, int, int8_t) {},
      .SetDrumPan = [](uint8_t, int8_t) {},
      .SetDrumVolume = [](int, int8_t) {},
  };
}

EngineHooks VoiceEngineHooks() {
  return {
      .UseVoiceDevice = &UseVoiceDevice,
      .LoadWaveformTable = &LoadWaveformTable,
      .MakeMelodyInstrument = &MakeMelodyInstrument,
      .LoadDrumSample = &LoadDrumSample,
      .ReleaseMelodyInstrument = &ReleaseMelodyInstrument,
      .ReleaseDrumSample = &ReleaseDrumSample,
      .PlayMelodyNote = &PlayMelodyNote,
      .PlayPizzicatoNote = &PlayPizzicatoNote,
      .SetMelodyPan = &SetMelodyPan,
      .SetMelodyVolume = &SetMelodyVolume,
      .PlayDrum = &PlayDrum,
      .SetDrumPan = &SetDrumPan,
      .SetDrumVolume = &SetDrumVolume,
  };
}

// A table assigned here needs every member set, as EngineStart calls through it without a null
// check.
EngineHooks engine_hooks = VoiceEngineHooks();
