#include "platform/window/message_loop.h"

#include <atomic>

namespace {

// The requested exit code, or kNone; written by any thread: atomic.
constexpr int64_t kNone = INT64_MIN;
std::atomic<int64_t> quit_code{kNone};
// The loop's listener; set by the window thread, called by any: atomic.
std::atomic<QuitListener> quit_listener{nullptr};
std::atomic<void*> quit_context{nullptr};

}  // namespace

void PostQuitMessage(int32_t exit_code) {
  int64_t none = kNone;
  if (!quit_code.compare_exchange_strong(none, exit_code)) return;
  if (QuitListener f = quit_listener.load()) f(quit_context.load(), exit_code);
}

bool QuitRequested(int32_t* exit_code) {
  const int64_t code = quit_code.load();
  if (code == kNone) return false;
  if (exit_code) *exit_code = int32_t(code);
  return true;
}

void ResetQuitRequest() { quit_code = kNone; }

void SetQuitListener(QuitListener listener, void* context) {
  quit_context = context;
  quit_listener = listener;
}
