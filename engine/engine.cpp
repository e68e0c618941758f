// Engine control: the operations the shell calls.
#include "engine/engine.h"

#include <algorithm>
#include <limits>

#include "engine/clock.h"
#include "engine/engine_hooks.h"
#include "engine/sequencer.h"
#include "engine/song_format.h"
#include "platform/system/byte_order.h"
#include "platform/system/resources.h"
#include "sound/melody_voice.h"
#include "sound/sound_output.h"

std::atomic<SoundDevice*> engine_device{nullptr};

std::recursive_mutex& EngineLock() {
  static std::recursive_mutex engine_mutex;
  return engine_mutex;
}

namespace {

using Guard = std::lock_guard<std::recursive_mutex>;

// The clock's tick: one step of the one song, unless its clock was stopped
// while this event waited for the lock. Timer thread.
void EngineClockTick(uint64_t generation) {
  Guard lock(EngineLock());
  if (!ClockGenerationIsLive(generation) || !engine_device.load()) return;
  song.Tick();
}

// Without a device every voice stays silent and no song is ever loaded.
void ForgetDevice() {
  engine_device = nullptr;
  engine_hooks.UseVoiceDevice(nullptr);
}

}  // namespace

int EngineStart(SoundDevice* device) {
  Guard lock(EngineLock());
  SetClockTick(&EngineClockTick);
  engine_device = device;
  engine_hooks.UseVoiceDevice(device);
  if (!device) return 0;
  // Without the waveform table the song would never get its pools: stay as
  // if there were no device, so nothing is ever loaded into an empty record.
  if (!engine_hooks.LoadWaveformTable()) {
    ForgetDevice();
    return 0;
  }
  song.ResetToDefaults();
  if (!song.HasPools()) {
    ForgetDevice();
    return 0;
  }
  return 1;
}

void EngineLoadSong(const char* name) {
  if (!engine_device.load()) return;
  Guard lock(EngineLock());
  (void)song.LoadFromResource(name);   // a failed load keeps the previous song
}

int EngineLoadSongFile(const char* path, SongLoadFailure* why) {
  if (!engine_device.load()) {
    if (why) {
      *why = SongLoadFailure();
      why->kind = SongLoadFailure::Kind::no_pools;
    }
    return 0;
  }
  Guard lock(EngineLock());
  return song.LoadFromFile(path, why);
}

void EngineSetBar(int32_t bar) {
  if (!engine_device.load()) return;
  Guard lock(EngineLock());
  // Widened and clamped: a far bar of a long meter must not overflow the step.
  const int64_t step = int64_t(bar) * song.meter_b * song.meter_a;
  song.Seek(int32_t(std::clamp<int64_t>(step, std::numeric_limits<int32_t>::min(),
                                        std::numeric_limits<int32_t>::max())));
}

int EnginePlay() {
  uint16_t period;
  {
    Guard lock(EngineLock());
    sequencer.loop_count = 0;
    sequencer.master_volume = 127;
    if (!engine_device.load()) return 1;   // silent, as every operation without a device
    period = song.step_ms;
  }
  // The timer is started outside the lock (unless inside a tick, which holds
  // it): the platform's timer and mixer have locks of their own, taken before ours.
  // A resolution refused only makes the ticks coarser; the clock runs all the same.
  (void)BeginClockResolution();
  return StartClock(period);
}

void EngineStop() {
  if (!engine_device.load()) return;
  // The clock first, without the lock: a tick in flight may need it to
  // finish. Taking the lock afterwards waits for that tick. A kill or a
  // resolution end that fails changes nothing here: the generation is retired
  // all the same, and no tick of it runs again.
  (void)StopClock();
  Guard lock(EngineLock());
  for (int8_t t = 0; t < kMelodyTrackCount; ++t) engine_hooks.PlayMelodyNote(0, kNoteRelease, t, 0);
}

void EngineEnd() {
  if (!engine_device.load()) return;
  Guard lock(EngineLock());
  song.FreePools();
  for (int i = 0; i < kMelodyTrackCount; ++i) {
    engine_hooks.ReleaseMelodyInstrument(int8_t(i));
    engine_hooks.ReleaseDrumSample(i);
  }
}

void JoinEngineToProgram(const EngineProgram& program) {
  Guard lock(EngineLock());
  JoinProgramLocked(program);
}

void ObserveEngineTicks(void (*observer)()) {
  Guard lock(EngineLock());
  ObserveTicksLocked(observer);
}

void EngineSetRepeatOne(int32_t on) { sequencer.repeat_one = on ? 1 : 0; }

int32_t EngineRepeatOne() { return sequencer.repeat_one.load(); }

bool EngineIsPlaying() { return ClockRunning(); }

int64_t SongPlayingMs(const char* name) {
  const auto image = FindResource(name, "ZVO");
  if (!image || image->size() < kSongHeadBytes || SongMagicVersion(*image) == 0) return 0;
  const uint16_t step_ms = ReadU16(image->data() + 6);
  const int32_t loop_end = ReadI32(image->data() + 14);
  // The fade's steps: from full volume until the step that falls below 0.
  constexpr int64_t kFadeSteps = 127 / kFadeVolumeStep + 1;
  return (std::max<int64_t>(loop_end, 1) + kFadeSteps) * step_ms;
}

EnginePlayState EngineGetPlayState() {
  Guard lock(EngineLock());
  return {sequencer.play_position, sequencer.loop_count, sequencer.master_volume};
}

void EngineTick() {
  if (!engine_device.load()) return;
  Guard lock(EngineLock());
  song.Tick();
}

void JoinEngineToSoundDevice() {
  sound_device_hooks = {
      .EngineStart = &EngineStart,
      .EngineStop = &EngineStop,
      .EngineEnd = &EngineEnd,
      .ResetEngine = &ResetEngine,
  };
}

void ResetEngine() {
  (void)StopClock();   // retired whatever the kill gave, as in EngineStop
  Guard lock(EngineLock());
  ForgetDevice();
  ResetEngineState();
}
