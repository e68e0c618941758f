#pragma once
// Drum voices: each of the eight drum tracks sounds through one buffer holding
// a recorded sample. A note rewinds it, sets its rate from the key and plays it once.
//
// Every operation does nothing without the voices' device (sound/voice_device.h)
// or when the drum track holds no buffer.
// Thread contract: window thread or timer thread, under the engine lock.
#include <cstdint>

#include "platform/audio/sound_buffers.h"

constexpr int kDrumVoiceCount = 8;

// Drum modes.
constexpr int kDrumTrigger = 1;
constexpr int kDrumStop = 0;

// Gives the drum track 0..7 the "WAVE" resource `name`; 0 (track unchanged)
// without a device, without such a resource or when the sample is cut short.
[[nodiscard]] int LoadDrumSample(const char* name, int drum_track);
// The same from a sample file.
[[nodiscard]] int LoadDrumSampleFile(const char* path, int drum_track);
// Releases the track's buffer.
void ReleaseDrumSample(int drum_track);
// Rate key × 800 + 100 samples per second.
void SetDrumFrequency(uint8_t key, int8_t drum_track);
// Pan index 0..12; other indexes change nothing.
void SetDrumPan(uint8_t pan, int8_t drum_track);
// Volume 0..255: volume × 8 − 2040 hundredths of a dB.
void SetDrumVolume(int volume, int8_t drum_track);
// Mode 1 cuts what sounds and plays the sample again from its first byte; 0 stops and rewinds.
void PlayDrum(uint8_t key, int mode, int8_t drum_track);

// For tools and tests: the track's buffer, or null.
SoundBuffer* DrumBuffer(int drum_track);
// Forgets every buffer without releasing (the device they lived on is gone).
void ResetDrumVoices();
