// Virtual timers: fired by RenderAudio at exact output frames, on the
// rendering thread, in order of due frame and then of timer id.
#include "platform/time/virtual_clock.h"

#include <algorithm>
#include <atomic>
#include <vector>

#include "platform/time/clock_link.h"
#include "platform/time/timer_internal.h"

namespace {

std::atomic<bool> virtual_clock_on{false};
std::mutex virtual_lock;  // guards virtual_timers
std::vector<std::shared_ptr<timers::Timer>>& virtual_timers =
    *new std::vector<std::shared_ptr<timers::Timer>>;

// The virtual timer due first, or null when none is due by `frame`. Rendering thread.
std::shared_ptr<timers::Timer> NextDue(uint64_t frame, uint64_t* next) {
  std::lock_guard<std::mutex> lock(virtual_lock);
  std::shared_ptr<timers::Timer> first;
  uint64_t first_due = UINT64_MAX;
  for (const auto& t : virtual_timers) {
    std::lock_guard<std::mutex> tl(t->lock);
    const uint64_t due = timers::TickFrame(*t, t->ticks + 1);
    if (due < first_due) {
      first_due = due;
      first = t;
    }
  }
  *next = first_due;
  return first_due <= frame ? first : nullptr;
}

// Runs one tick of `t` unless it was killed meanwhile. Rendering thread.
void Fire(timers::Timer& t, uint64_t frame) {
  {
    std::lock_guard<std::mutex> lock(t.lock);
    if (t.killed) return;
    t.running = true;
    t.thread = std::this_thread::get_id();
  }
  clock_link::TickStampOnThisThread() = frame;
  clock_link::FiringVirtualTickOnThisThread() = true;
  t.callback(t.id, t.user);
  clock_link::FiringVirtualTickOnThisThread() = false;
  clock_link::TickStampOnThisThread() = 0;
  std::lock_guard<std::mutex> lock(t.lock);
  t.running = false;
  ++t.ticks;
  t.changed.notify_all();
}

}  // namespace

void UseVirtualClock(bool on) { virtual_clock_on.store(on); }

bool VirtualClockInUse() { return virtual_clock_on.load(); }

namespace timers {

void AddVirtualTimer(std::shared_ptr<Timer> timer) {
  std::lock_guard<std::mutex> lock(virtual_lock);
  virtual_timers.push_back(std::move(timer));
}

void RemoveVirtualTimer(const Timer* timer) {
  std::lock_guard<std::mutex> lock(virtual_lock);
  std::erase_if(virtual_timers, [&](const auto& t) { return t.get() == timer; });
}

}  // namespace timers

namespace clock_link {

uint64_t FireVirtualTimers(uint64_t frame) {
  uint64_t next;
  while (auto t = NextDue(frame, &next)) Fire(*t, frame);
  return next;
}

}  // namespace clock_link
