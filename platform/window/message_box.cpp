#include "platform/window/message_box.h"

#include <atomic>
#include <cstdio>
#include <string>

#include "platform/system/text.h"

namespace {

void PrintMessage(const char* text, const char* caption) {
  std::fprintf(stderr, "%s: %s\n", ShownShiftJis(caption).c_str(),
               ShownShiftJis(text).c_str());
}

// Swapped by backends and tests from the window thread; atomic because a
// message may come from the timer thread during auto-advance.
std::atomic<MessageBoxHandler> handler{&PrintMessage};

}  // namespace

void ShowMessageBox(const char* text, const char* caption) { handler.load()(text, caption); }

void SetMessageBoxHandler(MessageBoxHandler h) { handler.store(h ? h : &PrintMessage); }
