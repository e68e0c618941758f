#include "platform/headless/headless_view.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/audio/audio_output.h"
#include "platform/time/clock_link.h"
#include "platform/graphics/png_file.h"
#include "platform/window/presentation.h"

namespace {

struct ViewState {
  std::mutex lock;
  std::condition_variable wake;      // a change arrived, or stop
  std::condition_variable idle;      // a presentation finished
  PlatformWindow* window = nullptr;
  bool stop = false;
  bool running = false;
  uint64_t changes_told = 0;         // changes the listener heard of
  uint64_t changes_taken = 0;        // of those, taken from the window
  uint64_t changes_presented = 0;    // of those, presented
  uint64_t frames = 0;
  std::vector<Colour> presented;
  PresentObserver observer = nullptr;
  std::thread thread;
};

ViewState view;

void OnWindowChange(void*, const Rect&, uint64_t) {
  {
    std::lock_guard hold(view.lock);
    ++view.changes_told;
  }
  view.wake.notify_one();
}

// A frame whose sound never comes (the output stopped) still shows after this.
constexpr auto kLongestHold = std::chrono::milliseconds(250);

void Present(const PendingFrame& frame) {
  PresentObserver observer;
  {
    std::lock_guard hold(view.lock);
    view.presented = frame.pixels;
    ++view.frames;
    observer = view.observer;
  }
  if (observer) observer(frame.pixels, frame.changed, frame.due_frame);
}

// The frame the output plays now; with no live output (offline, where a
// tick draws at the very frame being rendered) every frame is due at once.
// Never takes the render lock: a tool may wait for the view from inside a tick.
uint64_t PlayingFrame(uint32_t* rate) {
  uint64_t frame;
  std::chrono::steady_clock::time_point when;
  if (!clock_link::LiveClock(rate, &frame, &when)) return UINT64_MAX;
  return EstimatedPlayingFrame();
}

// How long to sleep before the oldest waiting frame is due.
std::chrono::microseconds UntilDue(const PresentationQueue& queue) {
  uint32_t rate = 0;
  const uint64_t frames = queue.FramesUntilNext(PlayingFrame(&rate));
  if (frames == UINT64_MAX || rate == 0) return kLongestHold;
  return std::min<std::chrono::microseconds>(kLongestHold, std::chrono::microseconds(frames * 1000000 / rate + 1));
}

// Takes each change as it comes and shows it once the output plays its tick's frame.
void ViewThread() {
  std::vector<Colour> taken;
  PresentationQueue queue;
  auto oldest = std::chrono::steady_clock::now();
  std::unique_lock hold(view.lock);
  for (;;) {
    const auto changed_or_stopped = [] { return view.stop || view.changes_told != view.changes_presented; };
    if (queue.Empty()) view.wake.wait(hold, changed_or_stopped);
    else view.wake.wait_for(hold, UntilDue(queue), [&] { return view.stop || view.changes_told != view.changes_taken; });
    const uint64_t told = view.changes_told;
    const bool stopping = view.stop;
    hold.unlock();
    uint64_t due = 0;
    const Rect changed = TakeWindowChanges(view.window, taken, &due);
    if (!changed.Empty()) {
      if (queue.Empty()) oldest = std::chrono::steady_clock::now();
      queue.Push({taken, changed, due});
    }
    const bool overdue = std::chrono::steady_clock::now() - oldest >= kLongestHold;
    PendingFrame frame;
    uint32_t rate;
    if (queue.TakeDue(stopping || overdue ? UINT64_MAX : PlayingFrame(&rate), &frame)) {
      Present(frame);
      oldest = std::chrono::steady_clock::now();
    }
    hold.lock();
    view.changes_taken = told;
    if (queue.Empty()) {
      view.changes_presented = told;
      view.idle.notify_all();
      if (stopping) return;
    }
  }
}

}  // namespace

void StartHeadlessView(PlatformWindow* window) {
  view.window = window;
  view.stop = false;
  view.changes_told = 1;  // the whole client area, first
  view.changes_taken = 0;
  view.changes_presented = 0;
  view.frames = 0;
  view.running = true;
  SetWindowChangeListener(window, &OnWindowChange, nullptr);
  view.thread = std::thread(ViewThread);
}

void StopHeadlessView() {
  if (!view.thread.joinable()) return;
  SetWindowChangeListener(view.window, nullptr, nullptr);
  {
    std::lock_guard hold(view.lock);
    view.stop = true;
  }
  view.wake.notify_one();
  view.thread.join();
  std::lock_guard hold(view.lock);
  view.running = false;
}

void SetPresentObserver(PresentObserver observer) {
  std::lock_guard hold(view.lock);
  view.observer = observer;
}

void WaitHeadlessViewIdle() {
  std::unique_lock hold(view.lock);
  const uint64_t target = view.changes_told;
  view.idle.wait(hold, [&] { return view.changes_presented >= target || !view.running; });
}

std::vector<Colour> PresentedPixels() {
  std::lock_guard hold(view.lock);
  return view.presented;
}

uint64_t PresentedFrameCount() {
  std::lock_guard hold(view.lock);
  return view.frames;
}

bool SavePresentedPng(const std::string& path) {
  const Surface& client = WindowClientPixels(view.window);
  return WritePngFile(path, PresentedPixels(), client.width, client.height);
}
