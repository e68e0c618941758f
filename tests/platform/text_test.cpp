// Text conversion when the converter cannot be had: the conversions say so
// rather than hand back the bytes unconverted, and a text to show keeps its
// ASCII and escapes the rest. (The conversions themselves: tests/windows/text_check.cpp.)
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>

#include <gtest/gtest.h>

#include "platform/system/text.h"

namespace {

// "[演奏中]", the playing status, in Shift-JIS and in UTF-8.
const char kPlayingSjis[] = "[\x89\x89\x91\x74\x92\x86]";
const char kPlayingUtf8[] = "[\xE6\xBC\x94\xE5\xA5\x8F\xE4\xB8\xAD]";

TEST(Text, AShownTextIsItsConversion) {
  EXPECT_EQ(ShiftJisToUtf8(kPlayingSjis), std::optional<std::string>(kPlayingUtf8));
  EXPECT_EQ(ShownShiftJis(kPlayingSjis), kPlayingUtf8);
}

// A fresh process whose every descriptor below the limit is taken: the
// converter's tables cannot be loaded (as under `ulimit -n` with all in use).
TEST(TextDeathTest, WithoutAConverterTheConversionsSaySo) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");   // re-run from the start: no tables loaded yet
  EXPECT_EXIT(
      {
        const int lowest_free = dup(0);   // every descriptor below it is in use
        close(lowest_free);
        rlimit limit{};
        getrlimit(RLIMIT_NOFILE, &limit);
        limit.rlim_cur = rlim_t(lowest_free);
        if (setrlimit(RLIMIT_NOFILE, &limit) != 0) std::_Exit(2);
        int faults = 0;
        if (ShiftJisToUtf8(kPlayingSjis)) faults |= 4;
        if (Utf8ToShiftJis(kPlayingUtf8)) faults |= 8;
        if (ShownShiftJis(kPlayingSjis) != "[\\x89\\x89\\x91t\\x92\\x86]") faults |= 16;
        std::_Exit(faults);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
