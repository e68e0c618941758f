// The live output's sample clock as the timer reads it, and the stamp of the
// tick running on a thread.
#include "platform/time/clock_link.h"

#include <algorithm>
#include <atomic>
#include <mutex>


namespace clock_link {
namespace {

std::mutex live_lock;  // guards the live clock below; held for a few instructions
uint32_t live_rate = 0;
uint64_t live_frame = 0;
std::chrono::steady_clock::time_point live_when;

std::mutex output_lock;  // guards the output's clock below; held for a few instructions
uint32_t output_rate = 0;
uint64_t output_frame = 0;

std::atomic<uint32_t> live_block_ms{kDefaultLiveBlockMs};
std::atomic<uint32_t> live_timers{0};
std::atomic<void (*)()> wake_listener{nullptr};

}  // namespace

uint64_t& TickStampOnThisThread() {
  thread_local uint64_t stamp = 0;
  return stamp;
}

void NoteLiveRender(uint64_t first_frame, std::chrono::steady_clock::time_point when) {
  std::lock_guard<std::mutex> lock(live_lock);
  live_frame = first_frame;
  live_when = when;
}

bool& FiringVirtualTickOnThisThread() {
  thread_local bool firing = false;
  return firing;
}

void NoteOutputClock(uint32_t rate, uint64_t frame) {
  std::lock_guard<std::mutex> lock(output_lock);
  output_rate = rate;
  output_frame = frame;
}

void OutputClock(uint32_t* rate, uint64_t* frame) {
  std::lock_guard<std::mutex> lock(output_lock);
  *rate = output_rate;
  *frame = FiringVirtualTickOnThisThread() ? TickStampOnThisThread() : output_frame;
}

void SetLiveClockRate(uint32_t rate, uint64_t frame) {
  std::lock_guard<std::mutex> lock(live_lock);
  live_rate = rate;
  live_frame = frame;
  live_when = std::chrono::steady_clock::now();
}

bool LiveClock(uint32_t* rate, uint64_t* frame, std::chrono::steady_clock::time_point* when) {
  std::lock_guard<std::mutex> lock(live_lock);
  *rate = live_rate;
  *frame = live_frame;
  *when = live_when;
  return live_rate != 0;
}

bool LiveFrameTime(uint64_t frame, std::chrono::steady_clock::time_point* at) {
  uint32_t rate = 0;
  uint64_t from = 0;
  std::chrono::steady_clock::time_point when;
  if (frame == 0 || !LiveClock(&rate, &from, &when)) return false;
  const auto due = when + std::chrono::nanoseconds((int64_t(frame) - int64_t(from)) * 1000000000 / rate);
  const auto lead = std::chrono::nanoseconds(int64_t(LiveLeadFrames(rate)) * 1000000000 / rate);
  if (due - std::chrono::steady_clock::now() > lead + std::chrono::milliseconds(250)) return false;
  *at = due;
  return true;
}

uint32_t LiveBlockFrames(uint32_t rate) {
  const uint64_t most = uint64_t(rate) * live_block_ms.load(std::memory_order_relaxed) / 1000;
  uint32_t n = 16;
  while (n * 2 <= most) n *= 2;
  return n;
}

void SetLiveBlockMs(uint32_t ms) { live_block_ms = std::clamp<uint32_t>(ms, 1, 200); }

// One block may be mixed just before the tick wakes and one more is queued
// in the device; half a block more, at most 12 ms, covers the timer's own
// lateness (1 to 4 ms).
uint32_t LiveLeadFrames(uint32_t rate) {
  const uint32_t block = LiveBlockFrames(rate);
  return 2 * block + std::min(block / 2, rate * 12 / 1000);
}

void NoteLiveTimer(int delta) {
  live_timers.fetch_add(uint32_t(delta));
  if (delta > 0) WakeLiveOutput();
}

void WakeLiveOutput() {
  if (auto* listener = wake_listener.load()) listener();
}

uint32_t LiveTimers() { return live_timers.load(); }

void SetLiveWakeListener(void (*listener)()) { wake_listener = listener; }

}  // namespace clock_link
