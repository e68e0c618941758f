// The audio device fails: none opens, or the one playing goes away. The
// output plays on silently in real time, so the clock and the timers it
// drives go on; it says so once per change and takes the device back when
// it opens again. A backend of our own plays the device; SDL's drivers
// show the real one opening and refusing.
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/audio/audio_output.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/audio/sound_buffers.h"
#include "platform/time/timer.h"

namespace {

using namespace std::chrono_literals;

// A device that opens when told to and goes away when told to.
struct FakeDevice {
  std::atomic<bool> can_open{false};
  std::atomic<bool> gone{false};
  std::atomic<int> opens{0}, closes{0};
} fake;

const AudioDeviceBackend kFakeBackend{
    [](const PcmFormat&, uint32_t) {
      if (!fake.can_open) return 0;
      fake.gone = false;
      ++fake.opens;
      return 1;
    },
    [] { ++fake.closes; },
    [] { return fake.gone ? 1 : 0; }};

std::mutex notices_lock;
std::vector<std::string> notices;   // guarded by notices_lock

void Record(const char* text) {
  std::lock_guard<std::mutex> lock(notices_lock);
  notices.push_back(text);
}

std::vector<std::string> TakeNotices() {
  std::lock_guard<std::mutex> lock(notices_lock);
  return std::exchange(notices, {});
}

// Polls `done` for up to `limit`; true once it holds.
template <typename F>
bool Within(std::chrono::milliseconds limit, F done) {
  for (auto end = std::chrono::steady_clock::now() + limit; std::chrono::steady_clock::now() < end;) {
    if (done()) return true;
    std::this_thread::sleep_for(5ms);
  }
  return done();
}

// The output's clock moves: frames are rendered while nobody pulls by hand.
bool ClockRuns() {
  const uint64_t from = RenderedAudioFrames();
  return Within(30s, [&] { return RenderedAudioFrames() > from + 2048; });
}

class DeviceFaults : public ::testing::Test {
 protected:
  // Each case starts from a device that played: what was said last is that it plays.
  void SetUp() override {
    SetAudioNoticeHandler(&Record);
    UseAudioOutput(AudioOutputKind::device);
    fake.can_open = true;
    InstallAudioDeviceBackend(&kFakeBackend);
    ReleaseSoundDevice(CreateSoundDevice());
    InstallAudioDeviceBackend(nullptr);
    fake.can_open = false, fake.gone = false, fake.opens = 0, fake.closes = 0;
    TakeNotices();
  }
  void TearDown() override {
    InstallAudioDeviceBackend(nullptr);
    SetAudioNoticeHandler(nullptr);
  }
};

TEST_F(DeviceFaults, NoDeviceThenOneThenItGoesAway) {
  InstallAudioDeviceBackend(&kFakeBackend);
  SoundDevice* d = CreateSoundDevice();
  ASSERT_NE(d, nullptr) << "a device that will not open still gives the program its clock";
  EXPECT_EQ(AudioDevicePlaying(), 0);
  EXPECT_TRUE(ClockRuns());
  std::atomic<int> ticks{0};
  const uint32_t timer = StartPeriodicTimer(10, 1, [](uint32_t, void* n) { ++*static_cast<std::atomic<int>*>(n); }, &ticks);
  EXPECT_TRUE(Within(30s, [&] { return ticks >= 5; })) << "timers tick on without a device";
  EXPECT_EQ(TakeNotices(), std::vector<std::string>{"no audio device: playing silently, trying one again every second"});

  fake.can_open = true;   // plugged in: taken at the next try
  ASSERT_TRUE(Within(30s, [] { return AudioDevicePlaying() == 1; }));
  EXPECT_EQ(fake.opens, 1);
  EXPECT_EQ(TakeNotices(), std::vector<std::string>{"the audio device opened: sound is back"});

  fake.gone = true;        // unplugged while playing
  ASSERT_TRUE(Within(30s, [] { return AudioDevicePlaying() == 0; }));
  EXPECT_EQ(fake.closes, 1);
  EXPECT_TRUE(ClockRuns()) << "the clock goes on after the device went";
  fake.can_open = false;
  std::this_thread::sleep_for(1200ms);   // a failed retry says nothing more
  EXPECT_EQ(TakeNotices(),
            std::vector<std::string>{"the audio device went away: playing on silently, trying it again every second"});
  const int before = ticks;
  EXPECT_TRUE(Within(30s, [&] { return ticks > before + 5; }));
  EXPECT_EQ(KillPeriodicTimer(timer), 1);
  ReleaseSoundDevice(d);
  EXPECT_EQ(fake.opens, fake.closes) << "every open device is closed once";
}

TEST_F(DeviceFaults, ReleasedWhilePlayingClosesTheDeviceOnce) {
  fake.can_open = true;
  InstallAudioDeviceBackend(&kFakeBackend);
  SoundDevice* d = CreateSoundDevice();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(AudioDevicePlaying(), 1);
  ReleaseSoundDevice(d);
  EXPECT_EQ(fake.opens, 1);
  EXPECT_EQ(fake.closes, 1);
  EXPECT_TRUE(TakeNotices().empty());
}

// SDL's own drivers: an unknown driver is a machine without a device; the
// dummy driver opens and pulls.
TEST_F(DeviceFaults, SdlWithoutAndWithADevice) {
  InstallSdlAudio();
  const struct {
    const char* driver;
    int playing;
    const char* notice;
  } kDrivers[] = {{"no-such-driver", 0, "no audio device: playing silently, trying one again every second"},
                  {"dummy", 1, "the audio device opened: sound is back"}};
  for (const auto& [driver, playing, notice] : kDrivers) {
    SCOPED_TRACE(driver);
    setenv("SDL_AUDIODRIVER", driver, 1);
    SoundDevice* d = CreateSoundDevice();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(AudioDevicePlaying(), playing);
    EXPECT_TRUE(ClockRuns());
    ReleaseSoundDevice(d);
    EXPECT_EQ(TakeNotices(), std::vector<std::string>{notice});
  }
  unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
