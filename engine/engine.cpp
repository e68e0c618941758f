// Engine control: the operations the shell calls.
#include "engine/engine.h"

#include <algorithm>
#include <limits>

#include "editions/edition_profile.h"
#include "engine/clock.h"
#include "engine/sequencer.h"
#include "sound/drum_voice.h"
#include "sound/melody_voice.h"

std::atomic<SoundDevice*> engine_device{nullptr};

std::recursive_mutex& EngineLock() {
  static std::recursive_mutex engine_mutex;
  return engine_mutex;
}

namespace {

using Guard = std::lock_guard<std::recursive_mutex>;

const PcmFormat kOutputFormat44k = {1, 2, 44100, 176400, 4, 16, 0};

}  // namespace

int EngineStart(SoundDevice* device, const char*) {
  Guard lock(EngineLock());
  engine_device = device;
  if (!device) return 0;
  // Without the waveform table the song would never get its pools: stay as
  // if there were no device, so nothing is ever loaded into an empty record.
  if (!LoadWaveformTable()) {
    engine_device = nullptr;
    return 0;
  }
  song.ResetToDefaults();
  if (!song.HasPools()) {
    engine_device = nullptr;
    return 0;
  }
  return 1;
}

void EngineLoadSong(const char* name) {
  if (!engine_device.load()) return;
  Guard lock(EngineLock());
  if (!song.LoadFromResource(name)) return;
  if (CurrentEdition().output_format_44k) EngineSetOutputFormat();
}

void EngineSetOutputFormat() {
  if (!engine_device.load()) return;
  Guard lock(EngineLock());
  for (int d = 0; d < kDrumVoiceCount; ++d)
    if (SoundBuffer* b = DrumBuffer(d)) SetSoundBufferFormat(b, kOutputFormat44k);
  for (int t = 0; t < kMelodyTrackCount; ++t)
    for (int o = 0; o < kOctaveCount; ++o)
      for (int c = 0; c < 2; ++c)
        if (SoundBuffer* b = MelodyBuffer(t, o, c)) SetSoundBufferFormat(b, kOutputFormat44k);
}

void EngineSetBar(int32_t bar) {
  if (!engine_device.load()) return;
  Guard lock(EngineLock());
  // Widened and clamped: a far bar of a long meter must not overflow the step.
  const int64_t step = int64_t(bar) * song.meter_b * song.meter_a;
  song.Seek(int32_t(std::clamp<int64_t>(step, std::numeric_limits<int32_t>::min(),
                                        std::numeric_limits<int32_t>::max())));
}

int32_t EngineGetPosition() {
  if (!engine_device.load()) return 0;
  Guard lock(EngineLock());
  return play_position;
}

void EnginePlay() {
  uint16_t period;
  {
    Guard lock(EngineLock());
    loop_count = 0;
    master_volume = 127;
    if (!engine_device.load()) return;
    period = song.step_ms;
  }
  // The timer is started outside the lock (unless inside a tick, which holds
  // it): the platform's timer and mixer have locks of their own, taken before ours.
  BeginClockResolution();
  StartClock(period);
}

int EngineSetVolume(int32_t level) {
  if (!engine_device.load()) return 0;
  if (level < 0 || level > 127) return 0;
  Guard lock(EngineLock());
  master_volume = level;
  return 1;
}

void EngineStop() {
  if (!engine_device.load()) return;
  // The clock first, without the lock: a tick in flight may need it to finish.
  StopClock();
  Guard lock(EngineLock());
  for (int8_t t = 0; t < kMelodyTrackCount; ++t) PlayMelodyNote(0, kNoteRelease, t, 0);
}

void EngineEnd() {
  if (!engine_device.load()) return;
  Guard lock(EngineLock());
  song.FreePools();
  for (int i = 0; i < 8; ++i) {
    ReleaseMelodyInstrument(int8_t(i));
    ReleaseDrumSample(i);
  }
}

void ResetEngine() {
  StopClock();
  Guard lock(EngineLock());
  engine_device = nullptr;
  ResetEngineState();
  ResetMelodyVoices();
  ResetDrumVoices();
}
