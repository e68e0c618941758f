#pragma once
// The system's audio device for programs: installs the build's backend
// (SDL2 on Linux, DirectSound on Windows) as the one that `device` outputs
// (platform/audio/audio_output.h) open. Window thread (or a tool's main thread),
// before CreateSoundDevice.
void InstallSystemAudio();
