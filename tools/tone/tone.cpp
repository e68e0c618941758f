// Plays a short tune through the real audio device (SDL2), 44,100 Hz 16-bit
// stereo: one looping sine cycle whose rate sets the pitch, panned from left
// to right. Without an audio device it says so and exits 0.
//   tone [seconds per note, default 0.4]
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <thread>

#include "platform/audio/audio_output.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/audio/sound_buffers.h"

namespace {

constexpr int kCycle = 64;  // frames of the one sine cycle

SoundBuffer* SineCycle(SoundDevice* device) {
  const PcmFormat f{1, 1, 44100, 88200, 2, 16, 0};
  SoundBuffer* b = CreateSoundBuffer(device, BufferDescription{0x80E2, kCycle * 2, &f});
  void* r;
  uint32_t n;
  if (b == nullptr) return nullptr;
  if (!LockSoundBuffer(b, &r, &n, nullptr, nullptr)) {
    ReleaseSoundBuffer(b);
    return nullptr;
  }
  auto* s = static_cast<int16_t*>(r);
  for (int i = 0; i < kCycle; ++i) s[i] = static_cast<int16_t>(12000 * std::sin(2 * std::numbers::pi * i / kCycle));
  if (!UnlockSoundBuffer(b, r, n, nullptr, 0)) {
    ReleaseSoundBuffer(b);
    return nullptr;
  }
  return b;
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 0.4;
  InstallSdlAudio();
  UseAudioOutput(AudioOutputKind::device);
  SoundDevice* device = CreateSoundDevice();
  if (device == nullptr) {
    std::printf("tone: no audio device could be opened; nothing to play\n");
    return 0;
  }
  SoundBuffer* primary = CreateSoundBuffer(device, BufferDescription{kBufferPrimary, 0, nullptr});
  // A format refused leaves the output's default, in which the tune plays as well.
  (void)SetSoundBufferFormat(primary, PcmFormat{1, 2, 44100, 176400, 4, 16, 0});
  SoundBuffer* voice = SineCycle(device);
  if (voice == nullptr) {
    std::printf("tone: no memory for the tone's buffer; nothing played\n");
    ReleaseSoundBuffer(primary);
    ReleaseSoundDevice(device);
    return 1;
  }
  const int pitches[] = {262, 294, 330, 349, 392, 440, 494, 523};  // Hz
  int pan = -2560;
  // The voice exists and every rate and pan here is in range: nothing is refused.
  for (int hz : pitches) {
    (void)SetSoundBufferFrequency(voice, static_cast<uint32_t>(hz * kCycle));
    (void)SetSoundBufferPan(voice, pan);
    (void)PlaySoundBuffer(voice, 1);
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    pan += 5120 / 7;
  }
  (void)PlaySoundBuffer(voice, 0);  // finish the cycle, then stop
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  std::printf("tone: played %zu notes through the audio device\n", std::size(pitches));
  ReleaseSoundBuffer(voice);
  ReleaseSoundBuffer(primary);
  ReleaseSoundDevice(device);
  return 0;
}
