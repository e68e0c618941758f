/*
 * Opens one output device for the current edition, hands it to the engine through the installed
 * hooks, and keeps a small set of sample buffers on it. Resource and file samples meet in one
 * filling path, and playback and adjustment then address them by slot number. The device, primary
 * buffer and slots are plain shared state with no lock here, so opening must come before loading,
 * and closing undoes both.
 */
#include "sound/sound_output.h"

#include <vector>

#include "editions/edition_profile.h"
#include "platform/audio/audio_output.h"
#include "platform/system/resources.h"
#include "sound/sample_resource.h"
#include "sound/voices.h"

SoundDeviceHooks sound_device_hooks = {};

namespace {

SoundDevice* device = nullptr;
SoundBuffer* primary = nullptr;
SoundBuffer* slots[kSampleSlotCount] = {};

// With no start hook installed, the result only tells whether a device exists: 1 for a device, 0
// for null.
int StartEngine(SoundDevice* d) {
  return sound_device_hooks.EngineStart ? sound_device_hooks.EngineStart(d) : (d != nullptr);
}

bool ValidSlot(int slot) { return slot >= 0 && slot < kSampleSlotCount; }
// A bad index gives null, so callers treat it just like an empty slot.
SoundBuffer* Slot(int slot) { return ValidSlot(slot) ? slots[slot] : nullptr; }

// Every failure returns before the slot is touched, so a bad sample leaves the old sound in place.
int FillSlot(std::span<const uint8_t> bytes, int slot) {
  SampleView sample;
  if (!ValidSlot(slot) || !ReadSampleResource(bytes, sample)) return 0;
  SoundBuffer* b = MakeSampleBuffer(device, CurrentEdition().VoiceBufferFlags(), sample);
  if (!b) return 0;
  // A slot loaded again gives up the buffer it held rather than losing it.
  if (slots[slot]) ReleaseSoundBuffer(slots[slot]);
  slots[slot] = b;
  return 1;
}

}  // namespace

int OpenSoundDevice() {
  const EditionProfile& edition = CurrentEdition();
  // The device opens once, in the edition's format (setting it again on the
  // primary buffer below then changes nothing).
  (void)UseAudioOutputFormat(edition.output_format_44k ? OutputFormat : DefaultOutputFormat());
  device = CreateSoundDevice();
  if (!device) {
    // The start hook runs even with null; its result is dropped because opening has failed either
    // way.
    StartEngine(nullptr);
    return 0;
  }
  primary = CreateSoundBuffer(device, {edition.primary_buffer_caps, 0, nullptr});
  if (edition.has_keep_alive_sample)
    for (SoundBuffer*& s : slots) s = nullptr;
  if (edition.output_format_44k && !SetSoundBufferFormat(primary, OutputFormat)) return 0;
  return StartEngine(device);
}

void CloseSoundDevice() {
  if (!device) return;
  // The engine stops and ends while its device and buffers still exist. The voices' pointers are
  // dropped before the device goes, so none is left pointing into it.
  if (sound_device_hooks.EngineStop) sound_device_hooks.EngineStop();
  if (sound_device_hooks.EngineEnd) sound_device_hooks.EngineEnd();
  for (SoundBuffer*& s : slots) {
    if (s) ReleaseSoundBuffer(s);
    s = nullptr;
  }
  if (primary) ReleaseSoundBuffer(primary);
  primary = nullptr;
  ForgetVoices();
  if (sound_device_hooks.ResetEngine) sound_device_hooks.ResetEngine();
  ReleaseSoundDevice(device);
  device = nullptr;
}

int LoadSlotSample(const char* name, int slot) {
  if (!device) return 1;
  auto bytes = FindResource(name, "WAVE");
  if (!bytes) return 0;
  return FillSlot(*bytes, slot);
}

int LoadSlotSampleFile(const char* path, int slot) {
  if (!device) return 1;
  std::vector<uint8_t> bytes;
  if (!ReadSampleFile(path, bytes)) return 0;
  // The local bytes need to live only through this call, since the sample is copied into the
  // buffer.
  return FillSlot(bytes, slot);
}

// On a slot's buffer, which exists, these refuse nothing but values out of
// range, which leave the buffer as it was: their results say nothing more.
void PlaySlot(int slot, int mode) {
  SoundBuffer* b = Slot(slot);
  if (!b) return;
  switch (mode) {
    case kSlotLoop:
      (void)PlaySoundBuffer(b, 1);
      break;
    case kSlotStop:
      (void)StopSoundBuffer(b);
      break;
    case kSlotRestartOnce:
      (void)StopSoundBuffer(b);
      (void)SetSoundBufferPosition(b, 0);
      (void)PlaySoundBuffer(b, 0);
      break;
    default:
      break;
  }
}

void SetSlotFrequency(int slot, int value) {
  // For example, 2195 gives 22,050 samples per second.
  if (SoundBuffer* b = Slot(slot)) (void)SetSoundBufferFrequency(b, uint32_t(value * 10 + 100));
}

void SetSlotVolume(int slot, int value) {
  // For example, 300 gives 0 and 0 gives −2400, which is 24 dB down.
  if (SoundBuffer* b = Slot(slot)) (void)SetSoundBufferVolume(b, value * 8 - 2400);
}

void SetSlotPan(int slot, int value) {
  // The ends, 0 and 512, give −2560 and 2560.
  if (SoundBuffer* b = Slot(slot)) (void)SetSoundBufferPan(b, (value - 256) * 10);
}

SoundDevice* CurrentSoundDevice() { return device; }
SoundBuffer* PrimaryBuffer() { return primary; }
SoundBuffer* SlotBuffer(int slot) { return Slot(slot); }
