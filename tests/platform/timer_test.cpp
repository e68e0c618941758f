// The periodic timer on threads of its own: pairing of resolution periods,
// kill from inside and from outside a callback, and absolute deadlines.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/time/timer.h"
#include "platform/time/timer_internal.h"

namespace {

using namespace std::chrono_literals;

TEST(TimerPeriods, EndPairsOnlyWithAnOpenBeginOfTheSameValue) {
  struct Call {
    bool begin;
    uint32_t ms;
    int result;
  };
  const Call calls[] = {
      {true, 13, 1},  {true, 13, 1},  {false, 13, 1}, {false, 13, 1}, {false, 13, 0},
      {true, 70, 1},  {false, 13, 0}, {false, 70, 1}, {true, 0, 0},   {false, 0, 0},
      {true, 1000001, 0},
  };
  for (const Call& c : calls)
    EXPECT_EQ(c.begin ? BeginTimerPeriod(c.ms) : EndTimerPeriod(c.ms), c.result)
        << (c.begin ? "begin " : "end ") << c.ms;
  TimerCaps caps{};
  ASSERT_EQ(GetTimerCaps(&caps), 1);
  EXPECT_EQ(caps.period_min, 1u);
}

TEST(Timer, RefusesBadArgumentsAndUnknownIds) {
  auto nothing = [](uint32_t, void*) {};
  EXPECT_EQ(StartPeriodicTimer(0, 10, nothing, nullptr), 0u);
  EXPECT_EQ(StartPeriodicTimer(10, 10, nullptr, nullptr), 0u);
  EXPECT_EQ(KillPeriodicTimer(0), 0);
  EXPECT_EQ(KillPeriodicTimer(987654), 0);
  const uint32_t id = StartPeriodicTimer(1000, 10, nothing, nullptr);
  ASSERT_NE(id, 0u);
  EXPECT_EQ(KillPeriodicTimer(id), 1);
  EXPECT_EQ(KillPeriodicTimer(id), 0);
}

// Counts callbacks and lets a test wait for a number of them.
struct Ticks {
  std::mutex lock;
  std::condition_variable changed;
  int count = 0;
  void Add() {
    std::lock_guard<std::mutex> l(lock);
    ++count;
    changed.notify_all();
  }
  bool WaitFor(int n) {
    std::unique_lock<std::mutex> l(lock);
    return changed.wait_for(l, 120s, [&] { return count >= n; });  // only a hang fails
  }
};

// Thread timers on a clock the test moves: their deadlines without sleeps.
class TestClockTimer : public ::testing::Test {
 protected:
  void SetUp() override { timers::UseTestTimerClock(true); }
  void TearDown() override { timers::UseTestTimerClock(false); }
  static void Advance(std::chrono::microseconds by) { timers::AdvanceTestTimerClock(by); }
};

// The next-song request kills the very timer whose tick is running: the kill
// returns 1 at once and no later callback of that timer starts.
TEST_F(TestClockTimer, KillFromInsideItsOwnCallbackReturnsAtOnce) {
  struct State {
    Ticks ticks;
    std::atomic<int> kill_result{-1};
  } s;
  auto callback = [](uint32_t id, void* user) {
    auto* st = static_cast<State*>(user);
    st->kill_result = KillPeriodicTimer(id);
    st->ticks.Add();
  };
  const uint32_t id = StartPeriodicTimer(2, 1, callback, &s);
  Advance(2ms);
  ASSERT_TRUE(s.ticks.WaitFor(1));
  EXPECT_EQ(s.kill_result.load(), 1);
  Advance(30ms);   // fifteen more periods
  EXPECT_EQ(KillPeriodicTimer(id), 0) << "it is gone";
  std::lock_guard<std::mutex> l(s.ticks.lock);
  EXPECT_EQ(s.ticks.count, 1);
}

// A kill from another thread waits for a running callback, and no callback
// starts after it returns.
TEST(Timer, NoCallbackRunsAfterAKillFromAnotherThread) {
  struct State {
    Ticks ticks;
    std::atomic<bool> killed{false};
    std::atomic<bool> late{false};
  };
  for (int round = 0; round < 20; ++round) {
    State s;
    auto callback = [](uint32_t, void* user) {
      auto* st = static_cast<State*>(user);
      if (st->killed) st->late = true;
      std::this_thread::sleep_for(1ms);  // let the kill land inside a callback now and then
      if (st->killed) st->late = true;
      st->ticks.Add();
    };
    const uint32_t id = StartPeriodicTimer(1, 1, callback, &s);
    ASSERT_TRUE(s.ticks.WaitFor(2));
    ASSERT_EQ(KillPeriodicTimer(id), 1);
    s.killed = true;
    std::this_thread::sleep_for(3ms);
    EXPECT_FALSE(s.late.load()) << "round " << round;
  }
}

// A callback that takes most of the period does not push the next ticks
// later: tick k comes at start + k × period exactly, on a clock the test moves.
TEST_F(TestClockTimer, TicksFollowAbsoluteDeadlines) {
  struct State {
    Ticks ticks;
    std::chrono::steady_clock::time_point at[41];
  } s;
  auto callback = [](uint32_t, void* user) {
    auto* st = static_cast<State*>(user);
    int n;
    {
      std::lock_guard<std::mutex> l(st->ticks.lock);
      n = st->ticks.count;
    }
    if (n < 41) st->at[n] = timers::TestTimerClockNow();
    timers::AdvanceTestTimerClock(4ms);   // a callback that runs for 4 ms of the 10
    st->ticks.Add();
  };
  const auto start = timers::TestTimerClockNow();
  const uint32_t id = StartPeriodicTimer(10, 1, callback, &s);
  for (int done = 0; done < 41;) {
    Advance(1ms);
    const int due = int((timers::TestTimerClockNow() - start) / 10ms);
    ASSERT_TRUE(s.ticks.WaitFor(due));
    done = due;
  }
  EXPECT_EQ(KillPeriodicTimer(id), 1);
  // Delays counted from each callback's end would put tick k at k × 14 ms.
  for (int k = 1; k <= 41; ++k) EXPECT_EQ(s.at[k - 1] - start, k * 10ms) << "tick " << k;
}

}  // namespace
