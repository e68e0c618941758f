// Outputs and the device: which output a device gets, the primary buffer's
// format, the listener, and ticks stamped by the live output's clock.
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "mixer_fixture.h"
#include "platform/time/clock_link.h"
#include "platform/time/timer.h"

namespace {

TEST(AudioOutputs, NoneAndAMissingBackendGiveNoDevice) {
  UseAudioOutput(AudioOutputKind::none);
  EXPECT_EQ(CreateSoundDevice(), nullptr);
  InstallAudioDeviceBackend(nullptr);
  UseAudioOutput(AudioOutputKind::device);
  EXPECT_EQ(CreateSoundDevice(), nullptr);
  UseAudioOutput(AudioOutputKind::wav_file, "/nonexistent-dir/x.wav");
  EXPECT_EQ(CreateSoundDevice(), nullptr);
  UseAudioOutput(AudioOutputKind::device);
}

// The device plays on silently (tests/robustness/device_faults_test.cpp follows it further).
TEST(AudioOutputs, BackendThatCannotOpenGivesASilentDevice) {
  static const AudioDeviceBackend refusing{[](const PcmFormat&, uint32_t) { return 0; }, [] {}};
  SetAudioNoticeHandler([](const char*) {});
  InstallAudioDeviceBackend(&refusing);
  UseAudioOutput(AudioOutputKind::device);
  SoundDevice* d = CreateSoundDevice();
  EXPECT_NE(d, nullptr);
  EXPECT_EQ(AudioDevicePlaying(), 0);
  ReleaseSoundDevice(d);
  InstallAudioDeviceBackend(nullptr);
  SetAudioNoticeHandler(nullptr);
}

// A program that knows its format opens the audio device once, in it; setting
// that format again on the primary buffer keeps the device open.
std::atomic<int> opens{0};
std::atomic<uint32_t> opened_rate{0};
TEST(AudioOutputs, ADeviceStartedInItsFormatOpensOnce) {
  static const AudioDeviceBackend counting{[](const PcmFormat& f, uint32_t) {
                                             ++opens;
                                             opened_rate = f.samples_per_sec;
                                             return 1;
                                           },
                                           [] {}};
  InstallAudioDeviceBackend(&counting);
  UseAudioOutput(AudioOutputKind::device);
  const PcmFormat cd{1, 2, 44100, 176400, 4, 16, 0};
  EXPECT_EQ(UseAudioOutputFormat(PcmFormat{1, 2, 44100, 0, 4, 12, 0}), 0) << "12 bits are no output format";
  ASSERT_EQ(UseAudioOutputFormat(cd), 1);
  opens = 0;
  SoundDevice* d = CreateSoundDevice();
  ASSERT_NE(d, nullptr);
  SoundBuffer* primary = CreateSoundBuffer(d, {kBufferPrimary, 0, nullptr});
  EXPECT_EQ(SetSoundBufferFormat(primary, cd), 1);
  EXPECT_EQ(opens, 1);
  EXPECT_EQ(opened_rate, 44100u);
  EXPECT_EQ(SetSoundBufferFormat(primary, DefaultOutputFormat()), 1);
  EXPECT_EQ(opens, 2) << "a new format opens the device again";
  EXPECT_EQ(opened_rate, 22050u);
  ReleaseSoundBuffer(primary);
  ReleaseSoundDevice(d);
  SoundDevice* next = CreateSoundDevice();
  PcmFormat f{};
  ASSERT_EQ(GetAudioOutputFormat(&f), 1);
  EXPECT_EQ(f.samples_per_sec, DefaultOutputFormat().samples_per_sec) << "the next device starts in the default";
  ReleaseSoundDevice(next);
  InstallAudioDeviceBackend(nullptr);
}

TEST_F(MixerTest, PrimaryFormatSetsTheOutputAndSecondariesKeepTheirs) {
  PcmFormat f{};
  ASSERT_EQ(GetAudioOutputFormat(&f), 1);
  EXPECT_EQ(f.samples_per_sec, 44100u);
  EXPECT_EQ(f.bits_per_sample, 16);
  EXPECT_EQ(SetSoundBufferFormat(primary_, Pcm(3, 16, 44100)), 0);
  EXPECT_EQ(SetSoundBufferFormat(primary_, Pcm(2, 12, 44100)), 0);
  SoundBuffer* b = ConstantBuffer(10, 5, 11025);
  EXPECT_EQ(SetSoundBufferFormat(b, Pcm(2, 8, 44100)), 1);
  EXPECT_EQ(State(b).format.samples_per_sec, 11025u);
  EXPECT_EQ(State(b).format.channels, 1);
  ReleaseSoundBuffer(b);
}

TEST_F(MixerTest, BadDescriptionsGiveNoBuffer) {
  struct Case {
    const char* why;
    PcmFormat format;
    uint32_t bytes;
  };
  const Case cases[] = {
      {"zero bytes", Pcm(1, 8, 22050), 0},
      {"not PCM", {2, 1, 22050, 22050, 1, 8, 0}, 100},
      {"three channels", Pcm(3, 8, 22050), 100},
      {"24 bits", Pcm(1, 24, 22050), 100},
      {"rate below 100", Pcm(1, 8, 99), 100},
      {"rate above 200,000", Pcm(1, 8, 200001), 100},
      {"block align disagrees", {1, 2, 22050, 88200, 2, 16, 0}, 100},
      {"shorter than one frame", Pcm(2, 16, 22050), 3},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CreateSoundBuffer(device_, BufferDescription{0x80E2, c.bytes, &c.format}), nullptr) << c.why;
  EXPECT_EQ(CreateSoundBuffer(device_, BufferDescription{0x80E2, 100, nullptr}), nullptr);
  EXPECT_EQ(CreateSoundBuffer(nullptr, BufferDescription{kBufferPrimary, 0, nullptr}), nullptr);
}

// The listener sees every call, in order, including calls that change nothing.
TEST_F(MixerTest, ListenerSeesEveryOperationAsCalled) {
  std::vector<std::string> seen;
  ListenToSoundBuffers(
      [](const SoundBuffer*, SoundBufferOp op, int32_t value, void* user) {
        static const char* names[] = {"play_loop", "play_once", "stop", "rewind", "frequency", "volume", "pan"};
        static_cast<std::vector<std::string>*>(user)->push_back(names[int(op)] + (" " + std::to_string(value)));
      },
      &seen);
  SoundBuffer* b = ConstantBuffer(10, 5);
  EXPECT_EQ(PlaySoundBuffer(b, 1), 1);
  EXPECT_EQ(PlaySoundBuffer(b, 1), 1);
  EXPECT_EQ(StopSoundBuffer(b), 1);
  EXPECT_EQ(SetSoundBufferPosition(b, 0), 1);
  EXPECT_EQ(SetSoundBufferFrequency(b, 8384), 1);
  EXPECT_EQ(SetSoundBufferVolume(b, -2040), 1);
  EXPECT_EQ(SetSoundBufferVolume(b, -2040), 1);
  EXPECT_EQ(SetSoundBufferPan(b, 2560), 1);
  EXPECT_EQ(PlaySoundBuffer(b, 0), 1);
  ListenToSoundBuffers(nullptr, nullptr);
  EXPECT_EQ(StopSoundBuffer(b), 1);
  const std::vector<std::string> expected = {"play_loop 1", "play_loop 1", "stop 0", "rewind 0",
                                             "frequency 8384", "volume -2040", "volume -2040",
                                             "pan 2560", "play_once 0"};
  EXPECT_EQ(seen, expected);
  ReleaseSoundBuffer(b);
}

// With a live output, a tick wakes ahead of its frame and carries it:
// origin + lead + floor(k × period × rate / 1000), on the grid however late
// the thread woke.
TEST(LiveClock, TicksCarryTheirFrameOnTheStepGrid) {
  UseAudioOutput(AudioOutputKind::null_output);
  SoundDevice* d = CreateSoundDevice();
  ASSERT_NE(d, nullptr);
  struct State {
    std::atomic<int> count{0};
    uint64_t stamps[12];
  } s;
  auto tick = [](uint32_t, void* user) {
    auto* st = static_cast<State*>(user);
    const int n = st->count.load();
    if (n < 12) st->stamps[n] = clock_link::TickStampOnThisThread();
    st->count = n + 1;
  };
  const uint32_t id = StartPeriodicTimer(7, 1, tick, &s);
  while (s.count.load() < 12) std::this_thread::yield();
  EXPECT_EQ(KillPeriodicTimer(id), 1);
  ReleaseSoundDevice(d);
  UseAudioOutput(AudioOutputKind::device);
  // 7 ms at 22,050 Hz is 154.35 frames: the grid carries the fraction.
  const uint64_t origin = s.stamps[0] - 154;
  for (uint64_t k = 1; k <= 12; ++k) EXPECT_EQ(s.stamps[k - 1], origin + k * 7 * 22050 / 1000) << k;
}

// When a frame's pixels should show: the live clock's latest pass plus the
// frames between at its rate, past frames included; nothing for frame 0, more
// than 250 ms ahead (a restarted clock) or without a live output.
TEST(LiveClock, TellsWhenTheOutputPlaysAFrame) {
  using std::chrono::milliseconds;
  const auto now = std::chrono::steady_clock::now();
  clock_link::SetLiveClockRate(44100, 10000);
  clock_link::NoteLiveRender(10000, now);
  struct Case {
    uint64_t frame;
    bool known;
    std::chrono::nanoseconds after;  // from `now`
  };
  const Case cases[] = {{10000, true, milliseconds(0)},     {10000 + 4410, true, milliseconds(100)},
                        {10000 - 441, true, milliseconds(-10)}, {10000 + 44100 / 5, true, milliseconds(200)},
                        {10000 + 44100 / 2, false, {}},         {0, false, {}}};
  for (const Case& c : cases) {
    std::chrono::steady_clock::time_point at{};
    ASSERT_EQ(clock_link::LiveFrameTime(c.frame, &at), c.known) << c.frame;
    if (c.known) {
      EXPECT_EQ(at - now, c.after) << c.frame;
    }
  }
  clock_link::SetLiveClockRate(0, 0);
  std::chrono::steady_clock::time_point at{};
  EXPECT_FALSE(clock_link::LiveFrameTime(10000, &at)) << "no live output";
}

// The next song's clock, started inside a tick, continues from that tick's frame.
TEST(LiveClock, ATimerStartedInsideATickContinuesItsGrid) {
  UseAudioOutput(AudioOutputKind::null_output);
  SoundDevice* d = CreateSoundDevice();
  ASSERT_NE(d, nullptr);
  struct State {
    std::atomic<uint32_t> first_id{0}, second_id{0};
    std::atomic<uint64_t> handover{0}, next{0};
  } s;
  auto first = [](uint32_t, void* user) {
    auto* st = static_cast<State*>(user);
    while (st->first_id.load() == 0) std::this_thread::yield();
    if (st->handover.load() != 0) return;
    st->handover = clock_link::TickStampOnThisThread();
    EXPECT_EQ(KillPeriodicTimer(st->first_id.load()), 1);
    st->second_id = StartPeriodicTimer(9, 10, +[](uint32_t, void* u) {
      auto* inner = static_cast<State*>(u);
      if (inner->next.load() == 0) inner->next = clock_link::TickStampOnThisThread();
    }, st);
  };
  s.first_id = StartPeriodicTimer(5, 1, first, &s);
  while (s.next.load() == 0 || s.second_id.load() == 0) std::this_thread::yield();
  EXPECT_EQ(KillPeriodicTimer(s.second_id.load()), 1);
  ReleaseSoundDevice(d);
  UseAudioOutput(AudioOutputKind::device);
  EXPECT_EQ(s.next.load(), s.handover.load() + 9 * 22050 / 1000);
}

}  // namespace

namespace {

// A program ends with its clock running and its device open: the timer and
// the output thread stop before static destruction instead of running on.
TEST(AudioOutputsDeathTest, ExitWithARunningClockAndDeviceIsClean) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        UseAudioOutput(AudioOutputKind::null_output);
        SoundDevice* d = CreateSoundDevice();
        const PcmFormat f = Pcm(1, 8, 22050);
        static SoundBuffer* b = CreateSoundBuffer(d, BufferDescription{0x80E2, 100, &f});
        // The tick runs on into the exit; it only plays, and an assertion there would outlive the test.
        if (StartPeriodicTimer(1, 1, [](uint32_t, void*) { (void)PlaySoundBuffer(b, 0); }, nullptr) == 0) std::exit(4);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::exit(3);
      },
      ::testing::ExitedWithCode(3), "");
}

}  // namespace

namespace {

// Offline the playing frame is the frame rendered; live it runs on between
// passes and stays behind the frames rendered by at most the device's block.
TEST(PlayingFrame, FollowsTheRenderOfflineAndTheClockLive) {
  UseAudioOutput(AudioOutputKind::pulled);
  SoundDevice* d = CreateSoundDevice();
  std::vector<uint8_t> out(1000 * 2);
  RenderAudio(out.data(), 1000);
  EXPECT_EQ(EstimatedPlayingFrame(), 1000u);
  ReleaseSoundDevice(d);
  UseAudioOutput(AudioOutputKind::null_output);
  d = CreateSoundDevice();
  ASSERT_NE(d, nullptr);
  while (RenderedAudioFrames() < 22050 / 10) std::this_thread::yield();
  const uint64_t playing = EstimatedPlayingFrame(), rendered = RenderedAudioFrames();
  EXPECT_LE(playing, rendered + LiveBlockFrames(22050));
  EXPECT_GE(playing + 4 * LiveBlockFrames(22050), rendered);
  ReleaseSoundDevice(d);
  UseAudioOutput(AudioOutputKind::device);
}

}  // namespace
