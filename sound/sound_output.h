#pragma once
// The sound device: opened once at start-up with the edition's settings, it
// hands itself to the song engine. It also keeps eight general sample slots;
// the editions with a keep-alive sample loop "DUMMY" in slot 0 for the whole run.
// Thread contract: window thread (or a tool's main thread).
#include <cstdint>

#include "platform/audio/sound_buffers.h"

constexpr int kSampleSlotCount = 8;

// The output format of the 44 kHz edition: 44,100 Hz, 16-bit, stereo.
inline constexpr PcmFormat OutputFormat = {1, 2, 44100, 176400, 4, 16, 0};

// Where opening and closing the device reaches the song engine, which sits
// above the sound layer; the engine installs them (JoinEngineToSoundDevice).
// A member left null is skipped (the device then opens without an engine).
struct SoundDeviceHooks {
  int (*EngineStart)(SoundDevice* device);   // its result is OpenSoundDevice's
  void (*EngineStop)();
  void (*EngineEnd)();
  void (*ResetEngine)();                     // after the device's voices are gone
};
extern SoundDeviceHooks sound_device_hooks;

// Slot play modes.
constexpr int kSlotLoop = -1;
constexpr int kSlotStop = 0;
constexpr int kSlotRestartOnce = 1;

// Opens the device, sets it up by the edition's profile and starts the engine;
// 1 when the engine started. Without a device, when the 44 kHz output is
// refused, or when the engine does not start (no waveform table, no memory
// for its pools) 0, and the program runs silent; the device, if any, stays
// open until CloseSoundDevice.
[[nodiscard]] int OpenSoundDevice();
// Stops and ends the engine, then releases the slots, the primary buffer and the device.
void CloseSoundDevice();
// Fills the slot 0..7 from the "WAVE" resource `name`; 1 also without a device.
[[nodiscard]] int LoadSlotSample(const char* name, int slot);
// The same from a sample file.
[[nodiscard]] int LoadSlotSampleFile(const char* path, int slot);
// Mode -1 loops from where it stands, 0 stops where it is, 1 rewinds and plays once.
void PlaySlot(int slot, int mode);
// Rate value × 10 + 100 samples per second.
void SetSlotFrequency(int slot, int value);
// Volume value × 8 − 2400 hundredths of a dB.
void SetSlotVolume(int slot, int value);
// Pan (value − 256) × 10 hundredths of a dB: 0 full left, 256 centre, 512 full right.
void SetSlotPan(int slot, int value);

// For tools and tests.
SoundDevice* CurrentSoundDevice();
SoundBuffer* PrimaryBuffer();
SoundBuffer* SlotBuffer(int slot);
