// The real device path end to end, on SDL's disk driver: SDL's audio thread
// pulls through RenderAudio and the file holds what the voices played.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

#include "mixer_fixture.h"
#include "platform/sdl/sdl_audio.h"

namespace {

TEST(SdlOutput, DiskDriverCapturesTheMix) {
  const std::string path = ::testing::TempDir() + "plinkat_sdl_capture.raw";
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);
  InstallSdlAudio();
  UseAudioOutput(AudioOutputKind::device);
  SoundDevice* d = CreateSoundDevice();
  ASSERT_NE(d, nullptr) << "SDL's disk audio driver did not open";
  SoundBuffer* primary = CreateSoundBuffer(d, BufferDescription{kBufferPrimary, 0, nullptr});
  ASSERT_EQ(SetSoundBufferFormat(primary, Pcm(2, 16, 44100)), 1);
  const PcmFormat mono = Pcm(1, 16, 44100);
  SoundBuffer* b = CreateSoundBuffer(d, BufferDescription{0x80E2, 2000, &mono});
  void* r;
  uint32_t n;
  EXPECT_EQ(LockSoundBuffer(b, &r, &n, nullptr, nullptr), 1);
  std::fill_n(static_cast<int16_t*>(r), n / 2, int16_t{4321});
  EXPECT_EQ(UnlockSoundBuffer(b, r, n, nullptr, 0), 1);
  EXPECT_EQ(SetSoundBufferPan(b, 10000), 1);  // right only
  EXPECT_EQ(PlaySoundBuffer(b, 1), 1);
  const uint64_t from = RenderedAudioFrames();
  while (RenderedAudioFrames() < from + 8192) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  ReleaseSoundBuffer(b);
  ReleaseSoundBuffer(primary);
  ReleaseSoundDevice(d);
  InstallAudioDeviceBackend(nullptr);
  unsetenv("SDL_AUDIODRIVER");
  std::ifstream in(path, std::ios::binary);
  const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
  ASSERT_GE(bytes.size(), 8192u * 4);
  // The capture holds silence before the voice starts and after it is
  // released (the device may write a few more blocks before it closes), and
  // the voice for at least the 8192 frames waited for, less a block or two,
  // with a ramp in and a ramp out between.
  const auto* frames = reinterpret_cast<const int16_t*>(bytes.data());
  size_t sounding = 0, ramping = 0;
  for (size_t f = 0; f < bytes.size() / 4; ++f) {
    ASSERT_EQ(frames[2 * f], 0) << "left, panned away, frame " << f;
    ASSERT_TRUE(frames[2 * f + 1] >= 0 && frames[2 * f + 1] <= 4321) << "right, frame " << f;
    sounding += frames[2 * f + 1] == 4321;
    ramping += frames[2 * f + 1] > 0 && frames[2 * f + 1] < 4321;
  }
  EXPECT_GE(sounding, 8192u - 2 * 1024);
  EXPECT_LE(ramping, 2 * RampFrames(44100));
  std::remove(path.c_str());
}

}  // namespace
