// Devices and their outputs: which output a new device uses, the primary
// buffer's output format, the WAV file, the real-time thread of the null
// output and the hand-over to an installed audio device backend. Every
// output renders through the mixer's MixDevice, then does its own step.
#include "platform/audio/audio_output.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "platform/time/clock_link.h"
#include "platform/audio/mixer_internal.h"
#include "platform/system/report_times.h"
#include "platform/audio/wav_writer.h"

namespace {

// A device and where its mix goes.
struct Output {
  SoundDevice* device = nullptr;
  AudioOutputKind kind = AudioOutputKind::pulled;
  std::string wav_path;
  WavFile wav;       // wav_file: written by the renderer
  bool live = false;  // device, null_output: pulled by a thread of its own; callers' side only
};

std::mutex settings_lock;  // guards the settings below
AudioOutputKind output_kind = AudioOutputKind::device;
std::string wav_path;
const AudioDeviceBackend* backend = nullptr;
PcmFormat last_format = DefaultOutputFormat();
PcmFormat first_format = DefaultOutputFormat();  // of the next device

// Guarded by RenderLock; the last one renders.
std::vector<std::unique_ptr<Output>>& outputs = *new std::vector<std::unique_ptr<Output>>;

Output* CurrentOutputLocked() { return outputs.empty() ? nullptr : outputs.back().get(); }

Output* OutputOfLocked(const SoundDevice* d) {
  for (auto& o : outputs)
    if (o->device == d) return o.get();
  return nullptr;
}

// The null output's thread: renders in real time against absolute deadlines.
struct NullOutput {
  std::thread thread;
  std::atomic<bool> stop{false};
} null_output;
std::atomic<bool> live_device_open{false};  // a device or null output is pulling
std::atomic<Output*> live_output{nullptr};  // the output that pulls
std::atomic<int> last_wav_error{0};  // errno of the last released WAV output's failed write, or 0

void RunNullOutput() {
  std::vector<uint8_t> scratch;
  const auto start = std::chrono::steady_clock::now();
  uint64_t frames = 0;
  while (!null_output.stop.load(std::memory_order_acquire)) {
    PcmFormat f;
    if (!GetAudioOutputFormat(&f)) f = DefaultOutputFormat();
    const uint32_t n = LiveBlockFrames(f.samples_per_sec);
    scratch.resize(static_cast<size_t>(n) * f.block_align);
    RenderAudio(scratch.data(), n);
    frames += n;
    std::this_thread::sleep_until(start + std::chrono::microseconds(frames * 1000000 / f.samples_per_sec));
  }
}

void PublishOutputClockLocked();

// The keeper of a device output. While the device plays it looks every
// kWatchEvery whether the device went away; while there is none (it would
// not open, or it went) it pulls the mix in real time and drops it, so the
// clock, the strip and the next song go on, and tries the device again every
// kRetryEvery. Once nothing has sounded for the rest delay and no live timer
// runs, it rests: it closes the device (where the backend allows) or stops
// pulling, and sleeps until a sound is wanted. Only the keeper and StopLive
// (after joining it) open and close the backend.
constexpr auto kWatchEvery = std::chrono::seconds(2);
constexpr auto kRetryEvery = std::chrono::seconds(1);

struct Keeper {
  std::thread thread;
  std::mutex lock;                 // guards stop and wanted; the keeper waits on `wake` under it
  std::condition_variable wake;
  bool stop = false;
  bool wanted = false;             // a sound was asked for since the keeper began to rest
  std::atomic<bool> device_open{false};   // the backend is open and pulling
  std::atomic<bool> resting{false};       // closed and asleep until a sound is wanted
} keeper;

using Clock = std::chrono::steady_clock;

int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

// The last live pass that was not silence, or the last wake request, in ns of
// the steady clock; written by the rendering thread and by callers: atomic.
std::atomic<int64_t> last_sound_ns{0};
std::atomic<int64_t> rest_delay_ns{3'000'000'000};

void NoteSound() { last_sound_ns.store(NowNs(), std::memory_order_relaxed); }

// True when every byte of the pass is the format's silence.
bool IsSilence(const void* out, uint32_t frames, const PcmFormat& f) {
  const auto* bytes = static_cast<const uint8_t*>(out);
  const uint8_t zero = f.bits_per_sample == 8 ? 128 : 0;
  const size_t n = static_cast<size_t>(frames) * f.block_align;
  for (size_t i = 0; i < n; ++i)
    if (bytes[i] != zero) return false;
  return true;
}

std::atomic<void (*)(const char*)> notice_handler{nullptr};

void Notice(const char* text) {
  if (auto* handler = notice_handler.load()) {
    handler(text);
    return;
  }
  std::fprintf(stderr, "audio: %s\n", text);
}

// Says `text` when the device's state differs from what was said last, so a
// restart of the output (a new format) that finds the same state says nothing.
std::atomic<bool> said_silent{false};

void SayDeviceState(bool playing, const char* text) {
  if (said_silent.exchange(!playing) != !playing) Notice(text);
}

const AudioDeviceBackend* CurrentBackend() {
  std::lock_guard<std::mutex> lock(settings_lock);
  return backend;
}

// Sleeps until `until` or a stop request; true when asked to stop. Keeper thread.
bool KeeperSleep(std::chrono::steady_clock::time_point until) {
  std::unique_lock<std::mutex> lock(keeper.lock);
  return keeper.wake.wait_until(lock, until, [] { return keeper.stop; });
}

// The frames the output would have pulled while it rested: the device's
// clock moves on to where the live clock has reached, so a tick stamped
// meanwhile lands on its frame. Keeper thread.
void CatchUpAfterRest() {
  uint32_t rate;
  uint64_t frame;
  Clock::time_point when;
  if (!clock_link::LiveClock(&rate, &frame, &when)) return;
  const auto since = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - when).count();
  const uint64_t reached = frame + uint64_t(std::max<int64_t>(0, since)) * rate / 1000000;
  std::lock_guard<std::mutex> render(mixer::RenderLock());
  Output* o = live_output.load();
  if (o == nullptr) return;
  if (o->device->rendered.load(std::memory_order_relaxed) < reached)
    o->device->rendered.store(reached, std::memory_order_relaxed);
  PublishOutputClockLocked();
}

enum class Rest { not_quiet, woken, stopped };

// Rests if nothing has sounded for the rest delay and no live timer runs:
// closes the open device of `closing` (null: none is open), then sleeps until
// a sound is wanted or a stop request. Keeper thread.
Rest RestWhileQuiet(const AudioDeviceBackend* closing) {
  {
    // Decided under the lock a wake request takes, so none is lost between.
    std::lock_guard<std::mutex> lock(keeper.lock);
    if (keeper.stop) return Rest::stopped;
    if (clock_link::LiveTimers() != 0 || NowNs() - last_sound_ns.load() < rest_delay_ns.load())
      return Rest::not_quiet;
    keeper.wanted = false;
    keeper.resting = true;
  }
  if (closing != nullptr) {
    keeper.device_open = false;
    closing->close();
  }
  bool stop;
  {
    std::unique_lock<std::mutex> lock(keeper.lock);
    keeper.wake.wait(lock, [] { return keeper.stop || keeper.wanted; });
    stop = keeper.stop;
  }
  if (!stop) CatchUpAfterRest();
  keeper.resting = false;
  return stop ? Rest::stopped : Rest::woken;
}

// Pulls silently against absolute deadlines until the device opens again
// (true) or a stop request (false); rests meanwhile while nothing sounds.
// Keeper thread.
bool PullUntilDeviceOpens(const PcmFormat& f, uint32_t block_frames, std::vector<uint8_t>& scratch) {
  auto start = std::chrono::steady_clock::now();
  auto next_try = start + kRetryEvery;
  for (uint64_t frames = 0;;) {
    RenderAudio(scratch.data(), block_frames);
    frames += block_frames;
    if (std::chrono::steady_clock::now() >= next_try) {
      const AudioDeviceBackend* b = CurrentBackend();
      if (b != nullptr && b->open(f, block_frames)) return true;
      next_try += kRetryEvery;
    }
    switch (RestWhileQuiet(nullptr)) {
      case Rest::stopped:
        return false;
      case Rest::woken: {
        // A sound is wanted: the device may be back; else pull on from now.
        const AudioDeviceBackend* b = CurrentBackend();
        if (b != nullptr && b->open(f, block_frames)) return true;
        start = std::chrono::steady_clock::now();
        next_try = start + kRetryEvery;
        frames = 0;
        continue;
      }
      case Rest::not_quiet:
        break;
    }
    if (KeeperSleep(start + std::chrono::microseconds(frames * 1000000 / f.samples_per_sec))) return false;
  }
}

void RunKeeper(PcmFormat f) {
  const uint32_t n = LiveBlockFrames(f.samples_per_sec);
  std::vector<uint8_t> scratch(static_cast<size_t>(n) * f.block_align);
  for (;;) {
    if (keeper.device_open) {
      if (KeeperSleep(std::chrono::steady_clock::now() + kWatchEvery)) return;
      const AudioDeviceBackend* b = CurrentBackend();
      if (b == nullptr) continue;
      if (b->lost != nullptr && b->lost()) {
        b->close();
        keeper.device_open = false;
        SayDeviceState(false, "the audio device went away: playing on silently, trying it again every second");
        continue;
      }
      if (b->may_rest == nullptr || !b->may_rest()) continue;
      const Rest rest = RestWhileQuiet(b);
      if (rest == Rest::stopped) return;
      if (rest == Rest::not_quiet) continue;
      b = CurrentBackend();   // the one installed now, after however long a rest
      if (b != nullptr && b->open(f, n)) {
        keeper.device_open = true;
        continue;
      }
      SayDeviceState(false, "no audio device: playing silently, trying one again every second");
      continue;
    }
    if (!PullUntilDeviceOpens(f, n, scratch)) return;
    keeper.device_open = true;
    SayDeviceState(true, "the audio device opened: sound is back");
  }
}

bool IsLive(const Output* o) {
  return o->kind == AudioOutputKind::device || o->kind == AudioOutputKind::null_output;
}

void StopLive(Output* o);

// Starts the output pulling; 1 on success. Caller thread.
int StartLive(Output* o, const PcmFormat& f) {
  if (!IsLive(o)) return 1;
  if (live_device_open.exchange(true)) return 0;  // one live output at a time
  if (o->kind == AudioOutputKind::null_output) {
    null_output.stop = false;
    null_output.thread = std::thread(RunNullOutput);
  } else {
    const AudioDeviceBackend* b = CurrentBackend();
    if (b == nullptr) {   // a build without a backend has no device at all
      live_device_open = false;
      return 0;
    }
    // The device's first frame: nothing renders between here and its first pull.
    const uint64_t first = o->device->rendered.load();
    keeper.device_open = b->open(f, LiveBlockFrames(f.samples_per_sec)) != 0;
    if (keeper.device_open) {
      ReportMoment("audio device open");
      ReportMoment("audio device's first frame", first);
      ReportMoment("audio device's rate", f.samples_per_sec);
      ReportMoment("audio device's bytes a frame", f.block_align);
      SayDeviceState(true, "the audio device opened: sound is back");
    } else {
      SayDeviceState(false, "no audio device: playing silently, trying one again every second");
    }
    {
      std::lock_guard<std::mutex> lock(keeper.lock);   // a wake request may come from any thread
      keeper.stop = false;
      keeper.wanted = false;
    }
    keeper.resting = false;
    NoteSound();   // a device just opened stays awake for the rest delay
    keeper.thread = std::thread(RunKeeper, f);
  }
  o->live = true;
  live_output = o;
  // The program never releases its device: stop the pulling thread before
  // static destruction, or it would run on into destroyed state.
  static const int at_exit = std::atexit([] {
    if (Output* live = live_output.exchange(nullptr)) StopLive(live);
  });
  (void)at_exit;
  clock_link::SetLiveClockRate(f.samples_per_sec, o->device->rendered.load());
  return 1;
}

// Stops the output pulling; no RenderAudio of it runs afterwards. Caller thread.
void StopLive(Output* o) {
  if (!IsLive(o) || !o->live) return;
  o->live = false;
  live_output = nullptr;
  if (o->kind == AudioOutputKind::null_output) {
    null_output.stop = true;
    null_output.thread.join();
  } else {
    {
      std::lock_guard<std::mutex> lock(keeper.lock);
      keeper.stop = true;
    }
    keeper.wake.notify_all();
    keeper.thread.join();
    const AudioDeviceBackend* b = CurrentBackend();
    if (keeper.device_open.exchange(false) && b != nullptr) {
      b->close();  // waits for a pull under way
      ReportMoment("audio device's end frame", o->device->rendered.load());
    }
  }
  clock_link::SetLiveClockRate(0, 0);
  live_device_open = false;
}

// Tells the clock link the current output's rate and the frame it renders
// next, for the virtual timers started from now on. Render lock held.
void PublishOutputClockLocked() {
  Output* o = CurrentOutputLocked();
  if (o == nullptr) {
    clock_link::NoteOutputClock(DefaultOutputFormat().samples_per_sec, 0);
    return;
  }
  uint32_t rate;
  {
    std::lock_guard<std::mutex> lock(o->device->lock);
    rate = o->device->format.samples_per_sec;
  }
  clock_link::NoteOutputClock(rate, o->device->rendered.load(std::memory_order_relaxed));
}
// Before any device: the default format, from the start.
const bool output_clock_published = (PublishOutputClockLocked(), true);
// A live timer's start wakes a resting output before its first tick.
const bool wake_listener_set = (clock_link::SetLiveWakeListener(&WakeAudioOutput), true);

// The render lock, unless this thread already holds it (a tick inside RenderAudio).
std::unique_lock<std::mutex> LockRenderUnlessHeld() {
  std::unique_lock<std::mutex> render(mixer::RenderLock(), std::defer_lock);
  if (!mixer::HoldingRenderLockOnThisThread()) render.lock();
  return render;
}

PcmFormat LastOutputFormat() {
  std::lock_guard<std::mutex> lock(settings_lock);
  return last_format;
}

}  // namespace

void UseAudioOutput(AudioOutputKind kind, const char* path) {
  std::lock_guard<std::mutex> lock(settings_lock);
  output_kind = kind;
  wav_path = path != nullptr ? path : "";
}

void InstallAudioDeviceBackend(const AudioDeviceBackend* b) {
  std::lock_guard<std::mutex> lock(settings_lock);
  backend = b;
  clock_link::SetLiveBlockMs(b != nullptr && b->block_ms != 0 ? b->block_ms : clock_link::kDefaultLiveBlockMs);
}

void SetAudioNoticeHandler(void (*handler)(const char* text)) { notice_handler = handler; }

int AudioDevicePlaying() { return keeper.device_open ? 1 : 0; }

int AudioOutputResting() { return keeper.resting ? 1 : 0; }

void WakeAudioOutput() {
  NoteSound();
  // The keeper sets `resting` under this lock before it sleeps: a request
  // either finds it set, or comes before and its sound keeps the keeper awake.
  // Only a resting keeper is woken (every note of a tick asks).
  bool resting;
  {
    std::lock_guard<std::mutex> lock(keeper.lock);
    keeper.wanted = true;
    resting = keeper.resting;
  }
  if (resting) keeper.wake.notify_all();
}

void SetAudioRestDelay(uint32_t delay_ms) { rest_delay_ns = int64_t(delay_ms) * 1000000; }

uint32_t LiveBlockFrames(uint32_t samples_per_sec) { return clock_link::LiveBlockFrames(samples_per_sec); }

SoundDevice* CreateSoundDevice() {
  auto o = std::make_unique<Output>();
  PcmFormat format;
  {
    std::lock_guard<std::mutex> lock(settings_lock);
    o->kind = output_kind;
    o->wav_path = wav_path;
    format = first_format;
    first_format = DefaultOutputFormat();
    last_format = format;
  }
  if (o->kind == AudioOutputKind::none) return nullptr;
  o->device = mixer::NewDevice();
  o->device->format = format;
  if (o->kind == AudioOutputKind::wav_file && !OpenWav(o->wav, o->wav_path, o->device->format)) {
    mixer::FreeDevice(o->device);
    return nullptr;
  }
  Output* added = o.get();
  {
    std::lock_guard<std::mutex> render(mixer::RenderLock());
    outputs.push_back(std::move(o));
    PublishOutputClockLocked();
  }
  if (!StartLive(added, added->device->format)) {
    SoundDevice* d = added->device;
    ReleaseSoundDevice(d);
    return nullptr;
  }
  return added->device;
}

void ReleaseSoundDevice(SoundDevice* d) {
  if (d == nullptr) return;
  Output* o;
  {
    std::lock_guard<std::mutex> render(mixer::RenderLock());
    o = OutputOfLocked(d);
  }
  if (o == nullptr) return;
  StopLive(o);   // waits for the pulling thread's pass, which takes the render lock
  std::unique_ptr<Output> gone;
  {
    std::lock_guard<std::mutex> render(mixer::RenderLock());
    auto it = std::find_if(outputs.begin(), outputs.end(), [&](auto& p) { return p.get() == o; });
    gone = std::move(*it);
    outputs.erase(it);
    PublishOutputClockLocked();
  }
  if (gone->kind == AudioOutputKind::wav_file) {
    (void)CloseWav(gone->wav);   // a failure is in wav.error, kept for WavOutputError
    last_wav_error = gone->wav.error;
  }
  mixer::FreeDevice(d);
}

namespace {

// A format the outputs take: one the mixer takes, at 4,000 Hz or more, its
// bytes per second made to agree with its rate and block.
bool OutputFormatFor(const PcmFormat& format, PcmFormat* out) {
  PcmFormat f = format;
  f.avg_bytes_per_sec = f.samples_per_sec * f.block_align;
  if (!mixer::IsValidFormat(f) || f.samples_per_sec < 4000) return false;
  *out = f;
  return true;
}

bool SameFormat(const PcmFormat& a, const PcmFormat& b) {
  return a.format_tag == b.format_tag && a.channels == b.channels && a.samples_per_sec == b.samples_per_sec &&
         a.avg_bytes_per_sec == b.avg_bytes_per_sec && a.block_align == b.block_align &&
         a.bits_per_sample == b.bits_per_sample && a.extra_size == b.extra_size;
}

}  // namespace

int UseAudioOutputFormat(const PcmFormat& format) {
  PcmFormat f;
  if (!OutputFormatFor(format, &f)) return 0;
  std::lock_guard<std::mutex> lock(settings_lock);
  first_format = f;
  return 1;
}

int SetSoundBufferFormat(SoundBuffer* buffer, const PcmFormat& format) {
  if (buffer == nullptr) return 0;
  if (!buffer->primary) return 1;  // accepted; a secondary buffer keeps its format
  PcmFormat f;
  if (!OutputFormatFor(format, &f)) return 0;
  SoundDevice* d = buffer->device;
  {
    // The format it already has: nothing to change, and a live device stays open.
    std::lock_guard<std::mutex> lock(d->lock);
    if (SameFormat(d->format, f)) return 1;
  }
  Output* o;
  {
    auto render = LockRenderUnlessHeld();
    o = OutputOfLocked(d);
  }
  const bool live = o != nullptr && o->live;
  if (live) StopLive(o);
  {
    std::lock_guard<std::mutex> lock(d->lock);
    d->format = f;
    ++d->format_changes;
  }
  {
    std::lock_guard<std::mutex> lock(settings_lock);
    last_format = f;
  }
  {
    auto render = LockRenderUnlessHeld();
    PublishOutputClockLocked();
  }
  if (live && !StartLive(o, f)) return 0;
  return 1;
}

uint32_t RenderAudio(void* out, uint32_t frames) {
  auto render = mixer::LockForRender(mixer::RenderLock());
  Output* o = CurrentOutputLocked();
  if (o == nullptr) {
    const PcmFormat f = LastOutputFormat();
    std::memset(out, f.bits_per_sample == 8 ? 128 : 0, static_cast<size_t>(frames) * f.block_align);
    return frames;
  }
  mixer::HoldingRenderLockOnThisThread() = true;
  const auto when = std::chrono::steady_clock::now();
  const uint64_t first = o->device->rendered.load(std::memory_order_relaxed);
  const PcmFormat format = mixer::MixDevice(o->device, out, frames);
  if (o->kind == AudioOutputKind::wav_file) AppendWav(o->wav, out, frames * format.block_align, format);
  if (IsLive(o)) {
    clock_link::NoteLiveRender(first, when);
    if (!IsSilence(out, frames, format)) NoteSound();
  }
  PublishOutputClockLocked();
  mixer::HoldingRenderLockOnThisThread() = false;
  return frames;
}

int WavOutputError() {
  auto render = LockRenderUnlessHeld();
  Output* o = CurrentOutputLocked();
  if (o != nullptr) return o->kind == AudioOutputKind::wav_file ? o->wav.error : 0;
  return last_wav_error;
}

int GetAudioOutputFormat(PcmFormat* format) {
  auto render = LockRenderUnlessHeld();
  Output* o = CurrentOutputLocked();
  if (o == nullptr) return 0;
  std::lock_guard<std::mutex> lock(o->device->lock);
  *format = o->device->format;
  return 1;
}

uint64_t RenderedAudioFrames() {
  auto render = LockRenderUnlessHeld();
  Output* o = CurrentOutputLocked();
  return o == nullptr ? 0 : o->device->rendered.load(std::memory_order_relaxed);
}

uint64_t LateAudioOperations() {
  auto render = LockRenderUnlessHeld();
  Output* o = CurrentOutputLocked();
  return o == nullptr ? 0 : o->device->late_ops.load(std::memory_order_relaxed);
}

uint64_t TakeLongestAudioWait() { return mixer::TakeLongestRenderWait(); }

uint64_t EstimatedPlayingFrame() {
  uint32_t rate;
  uint64_t frame;
  std::chrono::steady_clock::time_point when;
  if (!clock_link::LiveClock(&rate, &frame, &when)) return RenderedAudioFrames();
  const auto since = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - when);
  const uint64_t ahead = frame + uint64_t(std::max<int64_t>(0, since.count())) * rate / 1000000;
  const uint64_t block = clock_link::LiveBlockFrames(rate);
  return ahead > block ? ahead - block : 0;
}
