#include "engine/engine_hooks.h"

#include <mutex>

#include "engine/engine.h"

#include "sound/drum_voice.h"
#include "sound/melody_voice.h"
#include "sound/voice_device.h"
#include "sound/voices.h"

EngineHooks SilentEngineHooks() {
  return {
      .UseVoiceDevice = [](SoundDevice*) {},
      .LoadWaveformTable = [] { return 1; },
      .MakeMelodyInstrument = [](int8_t, int8_t, uint8_t) { return 1; },
      .LoadDrumSample = [](const char*, int) { return 1; },
      .ReleaseMelodyInstrument = [](int8_t) {},
      .ReleaseDrumSample = [](int) {},
      .SetVoiceBuffersFormat = [](const PcmFormat&) {},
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
      .SetVoiceBuffersFormat = &SetVoiceBuffersFormat,
      .PlayMelodyNote = &PlayMelodyNote,
      .PlayPizzicatoNote = &PlayPizzicatoNote,
      .SetMelodyPan = &SetMelodyPan,
      .SetMelodyVolume = &SetMelodyVolume,
      .PlayDrum = &PlayDrum,
      .SetDrumPan = &SetDrumPan,
      .SetDrumVolume = &SetDrumVolume,
  };
}

EngineHooks engine_hooks = VoiceEngineHooks();

namespace {

// Guarded by the engine lock: the tick reads them under it.
EngineProgram joined_program;
void (*tick_observer)() = nullptr;

}  // namespace

void JoinEngineToProgram(const EngineProgram& program) {
  std::lock_guard<std::recursive_mutex> lock(EngineLock());
  joined_program = program;
}

void ObserveEngineTicks(void (*observer)()) {
  std::lock_guard<std::recursive_mutex> lock(EngineLock());
  tick_observer = observer;
}

void StepProgramStrip() {
  if (joined_program.StepScanStrip) joined_program.StepScanStrip();
  if (tick_observer) tick_observer();
}

void AskProgramForNextSong() {
  if (joined_program.PlayNextSong) joined_program.PlayNextSong();
}
