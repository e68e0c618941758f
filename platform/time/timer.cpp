// Periodic timers on threads of their own, against absolute deadlines. With
// a live audio output the deadlines are counted in output frames, read from
// the output's sample clock, and each tick carries the frame it is due at so
// its buffer operations land there; otherwise they follow the steady clock.
#include "platform/time/timer.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <map>
#include <set>
#include <vector>

#include "platform/time/clock_link.h"
#include "platform/system/report_times.h"
#include "platform/time/timer_internal.h"
#include "platform/time/virtual_clock.h"

namespace {

using timers::Timer;
using Clock = std::chrono::steady_clock;

constexpr uint32_t kPeriodMin = 1;
constexpr uint32_t kPeriodMax = 1000000;

// Never destroyed: detached timer threads may outlive static destruction.
struct Registry {
  std::mutex lock;  // guards the fields below
  std::map<uint32_t, std::shared_ptr<Timer>> timers;
  uint32_t next_id = 1;
  std::multiset<uint32_t> open_periods;
};
Registry& registry = *new Registry;

struct TestClock {
  std::mutex lock;  // guards now
  Clock::time_point now{};
  std::atomic<bool> in_use{false};
};
TestClock& test_clock = *new TestClock;

Clock::time_point NowFor(const Timer& t) { return t.test_clock ? timers::TestTimerClockNow() : Clock::now(); }

// When tick k of a synced timer is due, from the newest pass of the output;
// *stamp is the frame its operations apply at. False when the output is gone.
bool SyncedDeadline(const Timer& t, uint64_t k, Clock::time_point* due, uint64_t* stamp) {
  uint32_t rate;
  uint64_t frame;
  Clock::time_point when;
  if (!clock_link::LiveClock(&rate, &frame, &when) || rate != t.rate) return false;
  const uint64_t target = timers::TickFrame(t, k);
  const int64_t ahead = static_cast<int64_t>(target) - static_cast<int64_t>(frame);
  *due = when + std::chrono::nanoseconds(ahead * 1000000000 / static_cast<int64_t>(rate));
  *stamp = target + clock_link::LiveLeadFrames(rate);
  return true;
}

// Waits for tick k; false once killed. Marks the callback running. Timer thread.
bool WaitForTick(Timer& t, Clock::time_point start, uint64_t k, uint64_t* stamp) {
  std::unique_lock<std::mutex> lock(t.lock);
  for (;;) {
    if (t.killed) return false;
    const Clock::time_point now = NowFor(t);
    Clock::time_point due = start + std::chrono::milliseconds(k * t.period_ms);
    *stamp = 0;
    if (t.synced && SyncedDeadline(t, k, &due, stamp)) {
      // Its operations carry their own frame, so a tick run up to 8 ms early
      // sounds exactly on time; the look again near the end then needs no
      // second wake-up (each costs more than a tick's work), even when the
      // output's newest pass came a few ms late and moved the deadline.
      if (due <= now + std::chrono::milliseconds(8)) break;
      // The output's clock may run a little fast or slow: look again near the end.
      const auto slice = due - now > std::chrono::milliseconds(4) ? due - std::chrono::milliseconds(2) : due;
      t.changed.wait_until(lock, slice);
      continue;
    }
    if (due <= now) break;
    if (t.test_clock)
      t.changed.wait(lock);  // AdvanceTestTimerClock wakes it
    else
      t.changed.wait_until(lock, due);
  }
  t.running = true;
  return true;
}

// The system's fine timer resolution for as long as a timer thread runs, ended as begun.
struct FineResolution {
  FineResolution() : begun(timers::BeginFineResolution()) {}
  ~FineResolution() {
    if (begun) timers::EndFineResolution();
  }
  const bool begun;
  FineResolution(const FineResolution&) = delete;
  FineResolution& operator=(const FineResolution&) = delete;
};

void RunTimer(std::shared_ptr<Timer> t) {
  if (t->synced) timers::RaiseThreadPriority();
  const FineResolution resolution;
  const Clock::time_point start = t->start;
  {
    std::lock_guard<std::mutex> lock(t->lock);
    t->thread = std::this_thread::get_id();
  }
  for (uint64_t k = 1;; ++k) {
    uint64_t stamp;
    if (!WaitForTick(*t, start, k, &stamp)) return;
    if (k == 1) ReportMoment("first tick");  // splits a click's way to the sound
    clock_link::TickStampOnThisThread() = stamp;
    t->callback(t->id, t->user);
    clock_link::TickStampOnThisThread() = 0;
    std::lock_guard<std::mutex> lock(t->lock);
    t->running = false;
    ++t->ticks;
    t->changed.notify_all();
  }
}

// Ties a new timer to the output: the virtual clock, the live output's sample clock, or neither.
void ChooseClock(Timer& t) {
  if (VirtualClockInUse()) {
    t.virtual_clock = true;
    clock_link::OutputClock(&t.rate, &t.origin);
    return;
  }
  if (test_clock.in_use.load()) {
    t.test_clock = true;
    return;
  }
  uint64_t frame;
  Clock::time_point when;
  if (clock_link::LiveClock(&t.rate, &frame, &when)) {
    t.synced = true;
    // Started inside a tick (the next song): continue from that tick's own frame.
    const uint64_t stamp = clock_link::TickStampOnThisThread();
    const uint64_t lead = clock_link::LiveLeadFrames(t.rate);
    if (stamp >= lead) {
      t.origin = stamp - lead;
      return;
    }
    const auto since = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - when);
    t.origin = frame + static_cast<uint64_t>(std::max<int64_t>(0, since.count()) * t.rate / 1000000000);
  }
}

// Kills every timer left running when the program ends (it never stops its
// clock), so no tick runs on into destroyed state. At exit only.
void KillAllAtExit() {
  std::vector<uint32_t> ids;
  {
    std::lock_guard<std::mutex> lock(registry.lock);
    for (const auto& [id, timer] : registry.timers) ids.push_back(id);
  }
  // One its owner killed meanwhile is gone already: nothing left to do for it.
  for (uint32_t id : ids) (void)KillPeriodicTimer(id);
}

}  // namespace

int GetTimerCaps(TimerCaps* caps) {
  if (caps == nullptr) return 0;
  *caps = TimerCaps{kPeriodMin, kPeriodMax};
  return 1;
}

int BeginTimerPeriod(uint32_t ms) {
  if (ms < kPeriodMin || ms > kPeriodMax) return 0;
  std::lock_guard<std::mutex> lock(registry.lock);
  registry.open_periods.insert(ms);
  return 1;
}

int EndTimerPeriod(uint32_t ms) {
  std::lock_guard<std::mutex> lock(registry.lock);
  auto it = registry.open_periods.find(ms);
  if (it == registry.open_periods.end()) return 0;
  registry.open_periods.erase(it);
  return 1;
}

uint32_t StartPeriodicTimer(uint32_t delay_ms, uint32_t, TimerCallback callback, void* user) {
  if (callback == nullptr || delay_ms < kPeriodMin || delay_ms > kPeriodMax) return 0;
  static const int at_exit = std::atexit(KillAllAtExit);
  (void)at_exit;
  auto t = std::make_shared<Timer>();
  t->period_ms = delay_ms;
  t->callback = callback;
  t->user = user;
  ChooseClock(*t);
  // Counted in before it starts, so a resting output wakes in time for the first tick.
  if (t->synced) clock_link::NoteLiveTimer(+1);
  t->start = NowFor(*t);
  {
    std::lock_guard<std::mutex> lock(registry.lock);
    t->id = registry.next_id++;
    if (registry.next_id == 0) registry.next_id = 1;
    registry.timers[t->id] = t;
  }
  if (t->virtual_clock)
    timers::AddVirtualTimer(t);
  else
    std::thread(RunTimer, t).detach();
  return t->id;
}

int KillPeriodicTimer(uint32_t timer_id) {
  std::shared_ptr<Timer> t;
  {
    std::lock_guard<std::mutex> lock(registry.lock);
    auto it = registry.timers.find(timer_id);
    if (it == registry.timers.end()) return 0;
    t = it->second;
    registry.timers.erase(it);
  }
  if (t->synced) clock_link::NoteLiveTimer(-1);
  if (t->virtual_clock) timers::RemoveVirtualTimer(t.get());
  std::unique_lock<std::mutex> lock(t->lock);
  t->killed = true;
  t->changed.notify_all();
  // From inside its own callback: return at once; no later callback starts.
  if (t->running && t->thread == std::this_thread::get_id()) return 1;
  t->changed.wait(lock, [&] { return !t->running; });
  return 1;
}

namespace timers {

void UseTestTimerClock(bool on) { test_clock.in_use = on; }

Clock::time_point TestTimerClockNow() {
  std::lock_guard<std::mutex> lock(test_clock.lock);
  return test_clock.now;
}

void AdvanceTestTimerClock(std::chrono::microseconds by) {
  {
    std::lock_guard<std::mutex> lock(test_clock.lock);
    test_clock.now += by;
  }
  std::vector<std::shared_ptr<Timer>> waiting;
  {
    std::lock_guard<std::mutex> lock(registry.lock);
    for (const auto& [id, timer] : registry.timers)
      if (timer->test_clock) waiting.push_back(timer);
  }
  // Under each timer's lock, so a timer between its look at the clock and its wait cannot miss it.
  for (const auto& t : waiting) {
    std::lock_guard<std::mutex> lock(t->lock);
    t->changed.notify_all();
  }
}

}  // namespace timers
