// SDL2 audio: the device's callback pulls the mix through RenderAudio. SDL
// converts our output format to what the hardware takes.
#include "platform/sdl/sdl_audio.h"

#include <SDL.h>

#include "platform/audio_device.h"
#include "platform/audio_output.h"

namespace {

SDL_AudioDeviceID device_id = 0;  // window thread only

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
  device_id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_id == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return 0;
  }
  SDL_PauseAudioDevice(device_id, 0);
  return 1;
}

void Close() {
  if (device_id == 0) return;
  SDL_CloseAudioDevice(device_id);  // waits for a running callback
  device_id = 0;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

const AudioDeviceBackend kSdlBackend{Open, Close};

}  // namespace

void InstallSdlAudio() { InstallAudioDeviceBackend(&kSdlBackend); }

void InstallSystemAudio() { InstallSdlAudio(); }
