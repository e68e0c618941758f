#include "sound/drum_voice.h"

#include <vector>

#include "editions/edition_profile.h"
#include "platform/system/resources.h"
#include "platform/audio/stem_mix.h"
#include "sound/melody_voice.h"
#include "sound/sample_resource.h"
#include "sound/voice_device.h"

namespace {

SoundBuffer* drums[kDrumVoiceCount] = {};

bool Valid(int drum_track) { return drum_track >= 0 && drum_track < kDrumVoiceCount; }

// The track's buffer when the device and the buffer exist.
SoundBuffer* Playable(int drum_track) {
  if (!VoiceDevice() || !Valid(drum_track)) return nullptr;
  return drums[drum_track];
}

int LoadDrumFromBytes(std::span<const uint8_t> bytes, int drum_track) {
  SampleView sample;
  if (!ReadSampleResource(bytes, sample)) return 0;   // the track keeps its sample
  // The new buffer first: when it cannot be made (no memory), the track keeps its sample.
  SoundBuffer* b = MakeSampleBuffer(VoiceDevice(), CurrentEdition().VoiceBufferFlags(), sample);
  if (!b) return 0;
  ReleaseDrumSample(drum_track);
  drums[drum_track] = b;
  (void)SetSoundBufferStem(b, kMelodyVoiceCount + drum_track);   // the song's track number: always a stem
  return 1;
}

}  // namespace

int LoadDrumSample(const char* name, int drum_track) {
  if (!VoiceDevice() || !Valid(drum_track)) return 0;
  auto bytes = FindResource(name, "WAVE");
  if (!bytes) return 0;
  return LoadDrumFromBytes(*bytes, drum_track);
}

int LoadDrumSampleFile(const char* path, int drum_track) {
  if (!VoiceDevice() || !Valid(drum_track)) return 0;
  std::vector<uint8_t> bytes;
  if (!ReadSampleFile(path, bytes)) return 0;
  return LoadDrumFromBytes(bytes, drum_track);
}

void ReleaseDrumSample(int drum_track) {
  if (!Valid(drum_track)) return;
  if (drums[drum_track]) ReleaseSoundBuffer(drums[drum_track]);
  drums[drum_track] = nullptr;
}

// A value out of the buffer's range (a key past 249: a rate past 200,000 Hz)
// is refused and the drum keeps the one it had, as the voices leave what they
// cannot play; on a buffer that exists nothing else is refused.
void SetDrumFrequency(uint8_t key, int8_t drum_track) {
  if (SoundBuffer* b = Playable(drum_track)) (void)SetSoundBufferFrequency(b, key * 800u + 100u);
}

void SetDrumPan(uint8_t pan, int8_t drum_track) {
  if (pan >= kPanSteps) return;
  if (SoundBuffer* b = Playable(drum_track)) (void)SetSoundBufferPan(b, (PanTable[pan] - 256) * 10);
}

void SetDrumVolume(int volume, int8_t drum_track) {
  if (SoundBuffer* b = Playable(drum_track)) (void)SetSoundBufferVolume(b, volume * 8 - 2040);
}

void PlayDrum(uint8_t key, int mode, int8_t drum_track) {
  SoundBuffer* b = Playable(drum_track);
  if (!b || (mode != kDrumTrigger && mode != kDrumStop)) return;
  (void)StopSoundBuffer(b);
  (void)SetSoundBufferPosition(b, 0);
  if (mode == kDrumTrigger) {
    SetDrumFrequency(key, drum_track);
    (void)PlaySoundBuffer(b, 0);
  }
}

SoundBuffer* DrumBuffer(int drum_track) { return Valid(drum_track) ? drums[drum_track] : nullptr; }

void ResetDrumVoices() {
  for (SoundBuffer*& b : drums) b = nullptr;
}
