/*
 * Gives the repeat flag its single definition, starting at 0, unticked.
 */
#include "shell/repeat_one.h"

std::atomic<int32_t> repeat_one{0};
