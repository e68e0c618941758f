// Devices and their outputs: which output a new device uses, the primary
// buffer's output format, the real-time thread of the null output and the
// hand-over to an installed audio device backend.
#include "platform/audio_output.h"

#include <algorithm>
#include <cstdlib>
#include <atomic>
#include <thread>
#include <vector>

#include "platform/clock_link.h"
#include "platform/mixer_internal.h"
#include "platform/wav_writer.h"

namespace {

std::mutex settings_lock;  // guards the settings below
AudioOutputKind output_kind = AudioOutputKind::device;
std::string wav_path;
const AudioDeviceBackend* backend = nullptr;
PcmFormat last_format = mixer::DefaultOutputFormat();
std::vector<SoundDevice*> devices;  // guarded by RenderLock; the last one renders

// The null output's thread: renders in real time against absolute deadlines.
struct NullOutput {
  std::thread thread;
  std::atomic<bool> stop{false};
} null_output;
std::atomic<bool> live_device_open{false};  // a device or null output is pulling
std::atomic<SoundDevice*> live_device{nullptr};  // the device whose output pulls

void RunNullOutput() {
  std::vector<uint8_t> scratch;
  const auto start = std::chrono::steady_clock::now();
  uint64_t frames = 0;
  while (!null_output.stop.load(std::memory_order_acquire)) {
    PcmFormat f;
    if (!GetAudioOutputFormat(&f)) f = mixer::DefaultOutputFormat();
    const uint32_t n = LiveBlockFrames(f.samples_per_sec);
    scratch.resize(static_cast<size_t>(n) * f.block_align);
    RenderAudio(scratch.data(), n);
    frames += n;
    std::this_thread::sleep_until(start + std::chrono::microseconds(frames * 1000000 / f.samples_per_sec));
  }
}

bool IsLive(const SoundDevice* d) {
  return d->output == AudioOutputKind::device || d->output == AudioOutputKind::null_output;
}

void StopLive(SoundDevice* d);

// Starts the output pulling; 1 on success. Caller thread.
int StartLive(SoundDevice* d, const PcmFormat& f) {
  if (!IsLive(d)) return 1;
  if (live_device_open.exchange(true)) return 0;  // one live output at a time
  if (d->output == AudioOutputKind::null_output) {
    null_output.stop = false;
    null_output.thread = std::thread(RunNullOutput);
  } else if (d->output == AudioOutputKind::device) {
    const AudioDeviceBackend* b;
    {
      std::lock_guard<std::mutex> lock(settings_lock);
      b = backend;
    }
    if (b == nullptr || !b->open(f, LiveBlockFrames(f.samples_per_sec))) {
      live_device_open = false;
      return 0;
    }
  }
  d->live = true;
  live_device = d;
  // The program never releases its device: stop the pulling thread before
  // static destruction, or it would run on into destroyed state.
  static const int at_exit = std::atexit([] {
    if (SoundDevice* live = live_device.exchange(nullptr)) StopLive(live);
  });
  (void)at_exit;
  clock_link::SetLiveClockRate(f.samples_per_sec, d->rendered.load());
  return 1;
}

// Stops the output pulling; no RenderAudio of it runs afterwards. Caller thread.
void StopLive(SoundDevice* d) {
  if (!IsLive(d) || !d->live) return;
  d->live = false;
  live_device = nullptr;
  if (d->output == AudioOutputKind::null_output) {
    null_output.stop = true;
    null_output.thread.join();
  } else {
    std::lock_guard<std::mutex> lock(settings_lock);
    if (backend != nullptr) backend->close();
  }
  clock_link::SetLiveClockRate(0, 0);
  live_device_open = false;
}

SoundDevice* NewDevice(AudioOutputKind kind, const std::string& path) {
  auto* d = new SoundDevice;
  d->output = kind;
  d->wav_path = path;
  d->format = mixer::DefaultOutputFormat();
  d->queue.resize(mixer::kQueueCapacity);
  d->active.reset(new SoundBuffer*[mixer::kMaxBuffers]);
  return d;
}

// Frees every buffer, block and queued operation of a device no one renders.
void FreeDevice(SoundDevice* d) {
  {
    std::lock_guard<std::mutex> lock(d->lock);
    for (; d->queue_size > 0; --d->queue_size, d->queue_head = (d->queue_head + 1) % mixer::kQueueCapacity)
      mixer::ApplyOpLocked(d, d->queue[d->queue_head]);
  }
  std::vector<const mixer::SampleBlock*> blocks;
  std::vector<SoundBuffer*> buffers(d->active.get(), d->active.get() + d->active_count);
  buffers.insert(buffers.end(), d->retired_buffers.begin(), d->retired_buffers.end());
  blocks.assign(d->retired_blocks.begin(), d->retired_blocks.end());
  mixer::DeleteRetired(blocks, buffers);
  CloseWav(d);
  delete d;
}

}  // namespace

namespace mixer {

PcmFormat DefaultOutputFormat() { return PcmFormat{1, 2, 22050, 44100, 2, 8, 0}; }

PcmFormat LastOutputFormat() {
  std::lock_guard<std::mutex> lock(settings_lock);
  return last_format;
}

}  // namespace mixer

void UseAudioOutput(AudioOutputKind kind, const char* path) {
  std::lock_guard<std::mutex> lock(settings_lock);
  output_kind = kind;
  wav_path = path != nullptr ? path : "";
}

AudioOutputKind CurrentAudioOutput() {
  std::lock_guard<std::mutex> lock(settings_lock);
  return output_kind;
}

void InstallAudioDeviceBackend(const AudioDeviceBackend* b) {
  std::lock_guard<std::mutex> lock(settings_lock);
  backend = b;
}

uint32_t LiveBlockFrames(uint32_t samples_per_sec) {
  uint32_t n = 16;
  while (n * 2 <= samples_per_sec * 6 / 1000) n *= 2;
  return n;
}

SoundDevice* CreateSoundDevice() {
  AudioOutputKind kind;
  std::string path;
  {
    std::lock_guard<std::mutex> lock(settings_lock);
    kind = output_kind;
    path = wav_path;
    last_format = mixer::DefaultOutputFormat();
  }
  if (kind == AudioOutputKind::none) return nullptr;
  SoundDevice* d = NewDevice(kind, path);
  if (kind == AudioOutputKind::wav_file && !OpenWav(d)) {
    FreeDevice(d);
    return nullptr;
  }
  {
    std::lock_guard<std::mutex> render(mixer::RenderLock());
    devices.push_back(d);
    mixer::CurrentDeviceLocked() = d;
  }
  if (!StartLive(d, d->format)) {
    ReleaseSoundDevice(d);
    return nullptr;
  }
  return d;
}

void ReleaseSoundDevice(SoundDevice* d) {
  if (d == nullptr) return;
  StopLive(d);
  {
    std::lock_guard<std::mutex> render(mixer::RenderLock());
    devices.erase(std::remove(devices.begin(), devices.end(), d), devices.end());
    mixer::CurrentDeviceLocked() = devices.empty() ? nullptr : devices.back();
  }
  FreeDevice(d);
}

int SetSoundBufferFormat(SoundBuffer* buffer, const PcmFormat& format) {
  if (buffer == nullptr) return 0;
  if (!buffer->primary) return 1;  // accepted; a secondary buffer keeps its format
  PcmFormat f = format;
  f.avg_bytes_per_sec = f.samples_per_sec * f.block_align;
  if (!mixer::IsValidFormat(f) || f.samples_per_sec < 4000) return 0;
  SoundDevice* d = buffer->device;
  const bool live = d->live;
  if (live) StopLive(d);
  {
    std::lock_guard<std::mutex> lock(d->lock);
    d->format = f;
    ++d->format_changes;
  }
  {
    std::lock_guard<std::mutex> lock(settings_lock);
    last_format = f;
  }
  if (live && !StartLive(d, f)) return 0;
  return 1;
}

namespace {

// The render lock, unless this thread already holds it (a tick inside RenderAudio).
std::unique_lock<std::mutex> LockRenderUnlessHeld() {
  std::unique_lock<std::mutex> render(mixer::RenderLock(), std::defer_lock);
  if (!mixer::HoldingRenderLockOnThisThread()) render.lock();
  return render;
}

}  // namespace

int GetAudioOutputFormat(PcmFormat* format) {
  auto render = LockRenderUnlessHeld();
  SoundDevice* d = mixer::CurrentDeviceLocked();
  if (d == nullptr) return 0;
  std::lock_guard<std::mutex> lock(d->lock);
  *format = d->format;
  return 1;
}

uint64_t RenderedAudioFrames() {
  auto render = LockRenderUnlessHeld();
  SoundDevice* d = mixer::CurrentDeviceLocked();
  return d == nullptr ? 0 : d->rendered.load(std::memory_order_relaxed);
}

uint64_t LateAudioOperations() {
  auto render = LockRenderUnlessHeld();
  SoundDevice* d = mixer::CurrentDeviceLocked();
  return d == nullptr ? 0 : d->late_ops.load(std::memory_order_relaxed);
}
