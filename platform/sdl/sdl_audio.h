#pragma once
// The real audio device through SDL2: installs itself as the backend that
// `device` outputs (platform/audio/audio_output.h) open. Limits: one device at a
// time; the block size follows LiveBlockFrames (at most 96 ms). The device
// closes while the output rests, except SDL's disk driver (a capture file).

// Installs the SDL audio backend. Window thread (or a tool's main thread), before CreateSoundDevice.
void InstallSdlAudio();
