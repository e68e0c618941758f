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

// The same device, which may rest.
const AudioDeviceBackend kRestingBackend{.open = kFakeBackend.open,
                                         .close = kFakeBackend.close,
                                         .lost = kFakeBackend.lost,
                                         .may_rest = [] { return 1; }};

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
    SetAudioRestDelay(3000);
  }
};

// The output's clock in frames as the steady clock counts them since `t0`.
uint64_t FramesSince(std::chrono::steady_clock::time_point t0) {
  PcmFormat f{};
  EXPECT_EQ(GetAudioOutputFormat(&f), 1);
  const auto us = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0);
  return uint64_t(us.count()) * f.samples_per_sec / 1000000;
}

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

// With nothing sounding and no timer, the output rests: a device that may
// rest is closed, a missing one is no longer pulled. A live timer's start
// wakes it (the device opens again) with its clock caught up with the time
// it rested, so the timer's ticks land on their frames; a play request wakes
// it too. Nothing is said about resting.
TEST_F(DeviceFaults, RestsWhileQuietAndWakesForATimerOrAPlay) {
  SetAudioRestDelay(100);
  const struct {
    const char* name;
    bool can_open;
    int closes_when_resting;   // the fake device's closes once the output rests
  } kCases[] = {{"a device that may rest", true, 1}, {"no device", false, 0}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    fake.can_open = c.can_open, fake.opens = 0, fake.closes = 0;
    InstallAudioDeviceBackend(&kRestingBackend);
    SoundDevice* d = CreateSoundDevice();
    ASSERT_NE(d, nullptr);
    const auto t0 = std::chrono::steady_clock::now();
    ASSERT_TRUE(Within(30s, [] { return AudioOutputResting() == 1; }));
    EXPECT_EQ(fake.closes, c.closes_when_resting);
    EXPECT_EQ(AudioDevicePlaying(), 0);
    std::this_thread::sleep_for(400ms);   // a rest long enough for lost frames to show

    std::atomic<int> ticks{0};
    // The clock may lag the steady clock by the output's own start and a late pass, never by the rest.
    const uint64_t slack = FramesSince(std::chrono::steady_clock::now() - 100ms);
    const uint64_t before_wake = FramesSince(t0) - slack;
    const uint32_t timer =
        StartPeriodicTimer(10, 1, [](uint32_t, void* n) { ++*static_cast<std::atomic<int>*>(n); }, &ticks);
    ASSERT_NE(timer, 0u);
    ASSERT_TRUE(Within(30s, [] { return AudioOutputResting() == 0; }));
    EXPECT_GE(RenderedAudioFrames(), before_wake) << "the clock counts the frames of the rest";
    EXPECT_TRUE(Within(30s, [&] { return ticks >= 5; }));
    if (c.can_open) EXPECT_TRUE(Within(30s, [] { return AudioDevicePlaying() == 1; })) << "the device opens again";
    EXPECT_EQ(fake.opens, c.can_open ? 2 : 0);
    // Longer than the rest delay and the keeper's look (every 2 s with a
    // device, every block without): a running timer keeps it awake.
    std::this_thread::sleep_for(c.can_open ? 2500ms : 300ms);
    EXPECT_EQ(AudioOutputResting(), 0);
    EXPECT_EQ(KillPeriodicTimer(timer), 1);

    ASSERT_TRUE(Within(30s, [] { return AudioOutputResting() == 1; })) << "quiet again once the timer ends";
    const PcmFormat mono{1, 1, 22050, 44100, 2, 16, 0};
    SoundBuffer* b = CreateSoundBuffer(d, BufferDescription{0x80E2, 2000, &mono});
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(PlaySoundBuffer(b, 0), 1);
    EXPECT_TRUE(Within(30s, [] { return AudioOutputResting() == 0; })) << "a play request wakes it";
    ReleaseSoundBuffer(b);
    ReleaseSoundDevice(d);
    EXPECT_EQ(fake.opens, fake.closes) << "every open device is closed once";
    const std::vector<std::string> said =
        c.can_open ? std::vector<std::string>{}
                   : std::vector<std::string>{"no audio device: playing silently, trying one again every second"};
    EXPECT_EQ(TakeNotices(), said);
  }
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
