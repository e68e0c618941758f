#include "sound/voice_device.h"

#include <atomic>

namespace {

// Written on the window thread, read by ticks on the timer thread: atomic.
std::atomic<SoundDevice*> voice_device{nullptr};

}  // namespace

void UseVoiceDevice(SoundDevice* device) { voice_device = device; }

SoundDevice* VoiceDevice() { return voice_device.load(); }
