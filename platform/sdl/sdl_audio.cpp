// SDL2 audio: the device's callback pulls the mix through RenderAudio. SDL
// converts our output format to what the hardware takes.
#include "platform/sdl/sdl_audio.h"

#include <SDL.h>

#include <atomic>

#include "platform/audio/audio_device.h"
#include "platform/audio/audio_output.h"

namespace {

// Opened and closed by one thread at a time (the caller, or the output's
// keeper after a loss); read by the keeper's watch.
std::atomic<SDL_AudioDeviceID> device_id{0};
// SDL's disk driver writes a capture file, which it starts over at each open:
// that device stays open while the program runs. Set by Open.
std::atomic<bool> may_rest{false};

// SDL's audio thread.
void Pull(void*, Uint8* stream, int len) {
  PcmFormat f;
  if (!GetAudioOutputFormat(&f)) {
    SDL_memset(stream, 0, static_cast<size_t>(len));
    return;
  }
  RenderAudio(stream, static_cast<uint32_t>(len) / f.block_align);
}

int Open(const PcmFormat& format, uint32_t block_frames) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return 0;
  SDL_AudioSpec want{};
  want.freq = static_cast<int>(format.samples_per_sec);
  want.format = format.bits_per_sample == 8 ? AUDIO_U8 : AUDIO_S16LSB;
  want.channels = static_cast<Uint8>(format.channels);
  want.samples = static_cast<Uint16>(block_frames);
  want.callback = Pull;
  SDL_AudioSpec have{};
  const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (id == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return 0;
  }
  device_id = id;
  const char* driver = SDL_GetCurrentAudioDriver();
  may_rest = driver == nullptr || SDL_strcmp(driver, "disk") != 0;
  SDL_PauseAudioDevice(id, 0);
  return 1;
}

void Close() {
  const SDL_AudioDeviceID id = device_id.exchange(0);
  if (id == 0) return;
  SDL_CloseAudioDevice(id);  // waits for a running callback
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// SDL marks a device that was unplugged (or whose sound server went) as
// stopped and no longer calls back; it stays so until closed. Polling the
// status needs no event loop, which the desktop view's toolkit owns.
int Lost() {
  const SDL_AudioDeviceID id = device_id;
  return id != 0 && SDL_GetAudioDeviceStatus(id) == SDL_AUDIO_STOPPED ? 1 : 0;
}

int MayRest() { return may_rest ? 1 : 0; }

// Blocks of up to 96 ms: the audio thread wakes some 11 times a second. (A
// paused SDL device still runs its thread, feeding silence: resting closes it.)
const AudioDeviceBackend kSdlBackend{.open = Open, .close = Close, .lost = Lost, .may_rest = MayRest, .block_ms = 96};

}  // namespace

void InstallSdlAudio() { InstallAudioDeviceBackend(&kSdlBackend); }

void InstallSystemAudio() { InstallSdlAudio(); }
