#include "platform/headless/headless_view.h"

#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/png_file.h"

namespace {

struct ViewState {
  std::mutex lock;
  std::condition_variable wake;      // a change arrived, or stop
  std::condition_variable idle;      // a presentation finished
  PlatformWindow* window = nullptr;
  bool stop = false;
  bool running = false;
  uint64_t changes_told = 0;         // changes the listener heard of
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

// Takes the window's changes into the presented buffer; false when there were none.
bool PresentOnce(std::vector<Colour>& frame) {
  uint64_t due = 0;
  const Rect changed = TakeWindowChanges(view.window, frame, &due);
  if (changed.Empty()) return false;
  PresentObserver observer;
  {
    std::lock_guard hold(view.lock);
    view.presented = frame;
    ++view.frames;
    observer = view.observer;
  }
  if (observer) observer(frame, changed, due);
  return true;
}

void ViewThread() {
  std::vector<Colour> frame;
  std::unique_lock hold(view.lock);
  for (;;) {
    view.wake.wait(hold, [] { return view.stop || view.changes_told != view.changes_presented; });
    const uint64_t told = view.changes_told;
    const bool stopping = view.stop;
    hold.unlock();
    PresentOnce(frame);
    hold.lock();
    view.changes_presented = told;
    view.idle.notify_all();
    if (stopping) return;
  }
}

}  // namespace

void StartHeadlessView(PlatformWindow* window) {
  view.window = window;
  view.stop = false;
  view.changes_told = 1;  // the whole client area, first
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
