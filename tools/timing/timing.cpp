// Live timing through the real SDL2 audio path, captured by SDL's disk
// driver: a drum-like click retriggered on every tick of a periodic timer
// (plus volume changes on seven other voices, as a busy tick does), then the
// onsets found in the captured audio compared with the step grid; and the
// latency from a play request outside any tick to its first rendered frame.
//   timing [seconds per run, default 10] [step_ms ...; default 93 100]
// PLINKAT_TIMING_RATE=22050 sets the output rate (16-bit stereo either way).
// With PLINKAT_TIMING_UNSTAMPED=1 the ticks' operations apply at the next
// mixed block instead of their own frame, to show what stamping buys.
// Writes the capture to $SDL_DISKAUDIOFILE (default /tmp/plinkat_timing.raw).
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "platform/audio/audio_output.h"
#include "platform/time/clock_link.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/audio/sound_buffers.h"
#include "platform/time/timer.h"

namespace {

using Clock = std::chrono::steady_clock;
uint32_t kRate = 44100;  // output rate; PLINKAT_TIMING_RATE changes it

// A buffer of `frames` frames all `value`; a measurement without it means nothing, so none is made without it.
SoundBuffer* Constant(SoundDevice* d, uint32_t frames, int16_t value) {
  const PcmFormat f{1, 1, kRate, kRate * 2, 2, 16, 0};
  SoundBuffer* b = CreateSoundBuffer(d, BufferDescription{0x80E2, frames * 2, &f});
  void* r;
  uint32_t n;
  if (b == nullptr || !LockSoundBuffer(b, &r, &n, nullptr, nullptr)) {
    std::printf("timing: a test buffer could not be made\n");
    std::exit(1);
  }
  std::fill_n(static_cast<int16_t*>(r), n / 2, value);
  if (!UnlockSoundBuffer(b, r, n, nullptr, 0)) {
    std::printf("timing: a test buffer could not be filled\n");
    std::exit(1);
  }
  return b;
}

struct Song {
  SoundBuffer* click;
  SoundBuffer* others[7];
  bool unstamped = false;
  static void Tick(uint32_t, void* user) {
    auto* s = static_cast<Song*>(user);
    if (s->unstamped) clock_link::TickStampOnThisThread() = 0;
    // On buffers that exist, with values in range, none of these is refused.
    (void)StopSoundBuffer(s->click);
    (void)SetSoundBufferPosition(s->click, 0);
    (void)PlaySoundBuffer(s->click, 0);
    for (SoundBuffer* b : s->others) (void)SetSoundBufferVolume(b, -10000);
  }
};

std::vector<int16_t> ReadCapture(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
  std::vector<int16_t> left(bytes.size() / 4);
  for (size_t i = 0; i < left.size(); ++i)
    left[i] = static_cast<int16_t>((uint8_t(bytes[4 * i]) | uint8_t(bytes[4 * i + 1]) << 8));
  return left;
}

// Frames where a click starts after silence, from `from` on.
std::vector<uint64_t> Onsets(const std::vector<int16_t>& left, uint64_t from, int16_t level) {
  std::vector<uint64_t> out;
  for (uint64_t j = std::max<uint64_t>(from, 1); j < left.size(); ++j)
    if (left[j] == level && left[j - 1] != level) out.push_back(j);
  return out;
}

void ReportGrid(const std::vector<uint64_t>& onsets, uint32_t step_ms) {
  if (onsets.size() < 3) {
    std::printf("  step %u ms: too few onsets (%zu)\n", step_ms, onsets.size());
    return;
  }
  int64_t worst = 0;
  double sx = 0, sy = 0, sxx = 0, sxy = 0;
  const double n = static_cast<double>(onsets.size());
  for (uint64_t k = 0; k < onsets.size(); ++k) {
    const int64_t grid = int64_t((k + 1) * step_ms * kRate / 1000) - int64_t(step_ms * kRate / 1000);
    const int64_t dev = int64_t(onsets[k] - onsets[0]) - grid;
    worst = std::max(worst, std::abs(dev));
    if (getenv("PLINKAT_TIMING_VERBOSE")) std::printf("    tick %llu onset %llu deviation %lld\n", (unsigned long long)k, (unsigned long long)onsets[k], (long long)dev);
    sx += k, sy += dev, sxx += double(k) * k, sxy += double(k) * dev;
  }
  const double slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);  // frames per tick
  std::printf("  step %u ms (%.2f frames): %zu onsets, worst deviation %lld frames, drift %.4f frames/min\n",
              step_ms, step_ms * kRate / 1000.0, onsets.size(), static_cast<long long>(worst),
              slope * 60000.0 / step_ms);
}

// Render passes seen while polling: (first frame, when).
struct Pass {
  uint64_t frame;
  Clock::time_point when;
};

void MeasureLatency(SoundDevice* d, const char* capture) {
  SoundBuffer* marker = Constant(d, 400, 7777);
  std::vector<Pass> passes;
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  uint64_t before = RenderedAudioFrames();
  const Clock::time_point request = Clock::now();
  (void)PlaySoundBuffer(marker, 0);   // it exists: never refused
  // Until the marker is in the capture (the driver writes it a while after
  // mixing) and a render pass after its onset was seen; at most two seconds.
  std::vector<uint64_t> onsets;
  Clock::time_point next_look = request + std::chrono::milliseconds(50);
  while (Clock::now() - request < std::chrono::seconds(2)) {
    uint32_t rate;
    Pass p;
    if (clock_link::LiveClock(&rate, &p.frame, &p.when) && (passes.empty() || passes.back().frame != p.frame))
      passes.push_back(p);
    if (Clock::now() >= next_look) {
      next_look += std::chrono::milliseconds(50);
      // From two blocks back: the block being mixed as the request comes may
      // already count as rendered and still take the marker. Nothing else plays this level.
      const uint64_t back = 2 * uint64_t(LiveBlockFrames(kRate));
      onsets = Onsets(ReadCapture(capture), before > back ? before - back : 0, 7777);
      if (!onsets.empty() && !passes.empty() && passes.back().frame > onsets[0]) break;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  bool reported = false;
  for (size_t i = 0; !onsets.empty() && i + 1 < passes.size(); ++i) {
    if (passes[i + 1].frame <= onsets[0]) continue;
    const double rendered = std::chrono::duration<double, std::milli>(passes[i].when - request).count() +
                            (double(onsets[0]) - double(passes[i].frame)) * 1000.0 / kRate;
    const double block = LiveBlockFrames(kRate) * 1000.0 / kRate;
    // Below 0: the block being mixed as the request came took the marker at once.
    std::printf("  play request to first frame rendered: %.2f ms%s; heard after one device block: %.2f ms\n",
                std::max(rendered, 0.0), rendered < 0 ? " (the block being mixed took it)" : "",
                std::max(rendered, 0.0) + block);
    reported = true;
    break;
  }
  if (!reported)
    std::printf("  play request to first frame rendered: not measured (%s)\n",
                onsets.empty() ? "the marker never reached the capture" : "no render pass seen around its onset");
  ReleaseSoundBuffer(marker);
}

// Reads `text` as a whole number in [low, high]; false for anything else.
bool ReadWhole(const char* text, long low, long high, long& value) {
  char* end = nullptr;
  errno = 0;
  value = std::strtol(text, &end, 10);
  return *text != '\0' && *end == '\0' && errno == 0 && value >= low && value <= high;
}

// The run's settings from the command line and PLINKAT_TIMING_RATE; false (with the reason) when one is not understood.
bool ReadSettings(int argc, char** argv, long& seconds, std::vector<uint32_t>& steps) {
  const char* usage = "usage: timing [SECONDS 1-3600] [STEP_MS 1-65535 ...]; PLINKAT_TIMING_RATE=8000-192000";
  seconds = 10;
  if (argc > 1 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::printf("%s\n", usage);
    std::exit(0);
  }
  long value = 0;
  if (argc > 1 && !ReadWhole(argv[1], 1, 3600, seconds)) {
    std::fprintf(stderr, "timing: seconds must be 1 to 3600, not '%.40s'\n%s\n", argv[1], usage);
    return false;
  }
  for (int i = 2; i < argc; ++i) {
    if (!ReadWhole(argv[i], 1, 65535, value)) {
      std::fprintf(stderr, "timing: a step must be 1 to 65535 ms, not '%.40s'\n%s\n", argv[i], usage);
      return false;
    }
    steps.push_back(uint32_t(value));
  }
  if (steps.empty()) steps = {93, 100};
  // The rate divides block sizes and grids: 0 or nonsense would crash the run, not measure it.
  if (const char* rate = getenv("PLINKAT_TIMING_RATE")) {
    if (!ReadWhole(rate, 8000, 192000, value)) {
      std::fprintf(stderr, "timing: PLINKAT_TIMING_RATE must be 8000 to 192000 Hz, not '%.40s'\n", rate);
      return false;
    }
    kRate = uint32_t(value);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  long seconds = 10;
  std::vector<uint32_t> steps;
  if (!ReadSettings(argc, argv, seconds, steps)) return 2;
  setenv("SDL_AUDIODRIVER", "disk", 0);
  setenv("SDL_DISKAUDIOFILE", "/tmp/plinkat_timing.raw", 0);
  const char* capture = getenv("SDL_DISKAUDIOFILE");
  InstallSdlAudio();
  SoundDevice* d = CreateSoundDevice();
  if (d == nullptr) {
    std::printf("timing: the SDL disk audio driver could not be opened\n");
    return 1;
  }
  SoundBuffer* primary = CreateSoundBuffer(d, BufferDescription{kBufferPrimary, 0, nullptr});
  if (!SetSoundBufferFormat(primary, PcmFormat{1, 2, kRate, kRate * 4, 4, 16, 0})) {
    std::printf("timing: the output refused %u Hz\n", kRate);
    return 1;
  }
  std::printf("timing: %u Hz, %u-frame blocks, capture %s\n", kRate, LiveBlockFrames(kRate), capture);
  for (uint32_t step : steps) {
    Song song{Constant(d, 64, 12000), {}, getenv("PLINKAT_TIMING_UNSTAMPED") != nullptr};
    for (auto& b : song.others) b = Constant(d, 512, 1), (void)PlaySoundBuffer(b, 1);
    const uint64_t from = RenderedAudioFrames();
    const uint32_t id = StartPeriodicTimer(step, 10, Song::Tick, &song);
    if (id == 0) {
      std::printf("timing: the timer refused a step of %u ms\n", step);
      return 1;
    }
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    (void)KillPeriodicTimer(id);   // it runs until killed: the kill finds it
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ReportGrid(Onsets(ReadCapture(capture), from, 12000), step);
    std::printf("    tick operations applied late so far: %llu\n",
                static_cast<unsigned long long>(LateAudioOperations()));
    ReleaseSoundBuffer(song.click);
    for (auto& b : song.others) ReleaseSoundBuffer(b);
  }
  MeasureLatency(d, capture);
  ReleaseSoundBuffer(primary);
  ReleaseSoundDevice(d);
  return 0;
}
