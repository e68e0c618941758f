// The virtual clock: ticks fired by the renderer at exact output frames, the
// operations of a tick landing on its frame, and deterministic renders.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "mixer_fixture.h"
#include "platform/headless/offline_audio.h"
#include "platform/time/timer.h"
#include "platform/time/virtual_clock.h"

namespace {

class VirtualClock : public MixerTest {
 protected:
  void SetUp() override {
    MixerTest::SetUp();
    UseVirtualClock(true);
  }
  void TearDown() override {
    UseVirtualClock(false);
    MixerTest::TearDown();
  }
};

// A tick that retriggers a short click: rewind, rate, play once.
struct Clicker {
  SoundBuffer* click;
  std::vector<uint64_t> frames;  // output frame of each tick
  uint32_t id = 0;
  int kill_after = -1;
  int kill_result = -1;
  static void Tick(uint32_t, void* user) {
    auto* c = static_cast<Clicker*>(user);
    c->frames.push_back(RenderedAudioFrames());
    EXPECT_EQ(StopSoundBuffer(c->click), 1);
    EXPECT_EQ(SetSoundBufferPosition(c->click, 0), 1);
    EXPECT_EQ(PlaySoundBuffer(c->click, 0), 1);
    if (static_cast<int>(c->frames.size()) == c->kill_after) c->kill_result = KillPeriodicTimer(c->id);
  }
};

std::vector<size_t> Onsets(const std::vector<int16_t>& channel) {
  std::vector<size_t> out;
  for (size_t j = 0; j < channel.size(); ++j)
    if (channel[j] != 0 && (j == 0 || channel[j - 1] == 0)) out.push_back(j);
  return out;
}

// Tick k sounds at floor(k × step_ms × rate / 1000) exactly, also for a step
// whose length is no whole number of frames (93 ms = 4101.3 frames).
TEST_F(VirtualClock, TicksAndTheirNotesLandOnTheStepGrid) {
  for (uint32_t step_ms : {93u, 100u, 71u}) {
    Clicker c{ConstantBuffer(50, 10000), {}};
    const uint64_t origin = RenderedAudioFrames();
    c.id = StartPeriodicTimer(step_ms, 10, Clicker::Tick, &c);
    const std::vector<size_t> onsets = Onsets(Channel(Render(44100 * 3), 0));
    EXPECT_EQ(KillPeriodicTimer(c.id), 1);
    ASSERT_GE(onsets.size(), 29u);
    for (size_t k = 1; k <= onsets.size(); ++k) {
      const uint64_t due = origin + k * step_ms * 44100 / 1000;
      ASSERT_EQ(c.frames[k - 1], due) << "tick " << k;
      ASSERT_EQ(origin + onsets[k - 1], due) << "onset of tick " << k << " at " << step_ms << " ms";
    }
    ReleaseSoundBuffer(c.click);
  }
}

TEST_F(VirtualClock, KillInsideATickStopsTheTicksThere) {
  Clicker c{ConstantBuffer(50, 10000), {}};
  c.kill_after = 3;
  c.id = StartPeriodicTimer(10, 10, Clicker::Tick, &c);
  Render(44100);
  EXPECT_EQ(c.frames.size(), 3u);
  EXPECT_EQ(c.kill_result, 1);
  EXPECT_EQ(KillPeriodicTimer(c.id), 0);
  ReleaseSoundBuffer(c.click);
}

TEST_F(VirtualClock, NoTickWithoutRendering) {
  Clicker c{ConstantBuffer(50, 10000), {}};
  c.id = StartPeriodicTimer(1, 1, Clicker::Tick, &c);
  EXPECT_TRUE(c.frames.empty());
  Render(442);  // tick 10 is due at frame 441
  EXPECT_EQ(c.frames.size(), 10u);
  EXPECT_EQ(KillPeriodicTimer(c.id), 1);
  ReleaseSoundBuffer(c.click);
}

// A small song: a looping voice whose rate, volume and pan change each tick,
// and a click retriggered every third tick.
struct Song {
  SoundBuffer* voice;
  SoundBuffer* drum;
  int tick = 0;
  static void Tick(uint32_t, void* user) {
    auto* s = static_cast<Song*>(user);
    ++s->tick;
    EXPECT_EQ(SetSoundBufferFrequency(s->voice, 8000 + 997 * (s->tick % 40)), 1);
    EXPECT_EQ(SetSoundBufferVolume(s->voice, -37 * (s->tick % 50)), 1);
    EXPECT_EQ(SetSoundBufferPan(s->voice, 400 * (s->tick % 13) - 2400), 1);
    if (s->tick % 3 == 0) {
      EXPECT_EQ(StopSoundBuffer(s->drum), 1);
      EXPECT_EQ(SetSoundBufferPosition(s->drum, 0), 1);
      EXPECT_EQ(PlaySoundBuffer(s->drum, 0), 1);
    }
  }
};

// Renders two seconds in pulls of `pull` frames (0 = one pull).
std::vector<uint8_t> RenderSong(const char* wav_path, uint32_t pull = 0) {
  UseOfflineAudio(wav_path);
  SoundDevice* d = CreateSoundDevice();
  SoundBuffer* primary = CreateSoundBuffer(d, BufferDescription{kBufferPrimary, 0, nullptr});
  EXPECT_EQ(SetSoundBufferFormat(primary, Pcm(2, 16, 44100)), 1);
  std::vector<int16_t> wave, hit;
  for (int i = 0; i < 64; ++i) wave.push_back(static_cast<int16_t>((i * 977) % 20000 - 10000));
  for (int i = 0; i < 3000; ++i) hit.push_back(static_cast<int16_t>((i * 7919) % 16000 - 8000));
  auto make = [&](const std::vector<int16_t>& s) {
    const PcmFormat f = Pcm(1, 16, 22050);
    SoundBuffer* b = CreateSoundBuffer(d, BufferDescription{0x80E2, uint32_t(s.size() * 2), &f});
    void* r;
    uint32_t n;
    EXPECT_EQ(LockSoundBuffer(b, &r, &n, nullptr, nullptr), 1);
    std::memcpy(r, s.data(), n);
    EXPECT_EQ(UnlockSoundBuffer(b, r, n, nullptr, 0), 1);
    return b;
  };
  Song song{make(wave), make(hit)};
  EXPECT_EQ(PlaySoundBuffer(song.voice, 1), 1);
  const uint32_t id = StartPeriodicTimer(87, 10, Song::Tick, &song);
  std::vector<uint8_t> bytes;
  for (uint32_t left = 44100 * 2; left > 0;) {
    const uint32_t n = pull == 0 ? left : std::min(pull, left);
    const std::vector<uint8_t> part = RenderOfflineFrames(n);
    bytes.insert(bytes.end(), part.begin(), part.end());
    left -= n;
  }
  EXPECT_EQ(KillPeriodicTimer(id), 1);
  ReleaseSoundBuffer(song.voice);
  ReleaseSoundBuffer(song.drum);
  ReleaseSoundBuffer(primary);
  ReleaseSoundDevice(d);
  LeaveOfflineAudio();
  return bytes;
}

TEST(OfflineRender, SameCallsRenderTheSameBytesAndTheWavHoldsThem) {
  const std::string path = ::testing::TempDir() + "plinkat_render.wav";
  const std::vector<uint8_t> first = RenderSong(nullptr);
  const std::vector<uint8_t> second = RenderSong(path.c_str());
  ASSERT_EQ(first.size(), 44100u * 2 * 4);
  EXPECT_TRUE(first == second);
  std::ifstream in(path, std::ios::binary);
  const std::vector<uint8_t> file{std::istreambuf_iterator<char>(in), {}};
  ASSERT_EQ(file.size(), 44 + first.size());
  EXPECT_EQ(std::string(file.begin(), file.begin() + 4), "RIFF");
  EXPECT_EQ(file[22], 2);                         // channels
  EXPECT_EQ(file[24] | file[25] << 8, 44100);     // rate
  EXPECT_EQ(file[34], 16);                        // bits
  EXPECT_TRUE(std::equal(first.begin(), first.end(), file.begin() + 44));
  std::remove(path.c_str());
}

// How the output is cut into pulls changes nothing: a live device pulling in
// its own blocks renders what the offline renderer does.
TEST(OfflineRender, PullSizesDoNotChangeTheBytes) {
  const std::vector<uint8_t> whole = RenderSong(nullptr);
  for (uint32_t pull : {1u, 97u, 256u, 1000u}) EXPECT_TRUE(RenderSong(nullptr, pull) == whole) << pull;
}

}  // namespace
