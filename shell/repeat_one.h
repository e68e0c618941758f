#pragma once
// The repeat-one flag: 1 while "repeat one song only" is ticked. Written by
// the window thread's command, read once per tick by the timer thread.
#include <atomic>
#include <cstdint>

extern std::atomic<int32_t> repeat_one;
