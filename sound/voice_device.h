#pragma once
// The device the melody and drum voices play on: the engine's, handed over
// when the engine starts (null until then, and after it stops for good).
// Without it every voice operation does nothing.
#include "platform/audio/sound_buffers.h"

// Window thread, before any clock runs (or when the engine is reset).
void UseVoiceDevice(SoundDevice* device);
// Any thread.
SoundDevice* VoiceDevice();
