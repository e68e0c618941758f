#include "platform/system/report_times.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

void ReportMoment(const char* what) {
  static const bool report = std::getenv("PLINKAT_REPORT_TIMES") != nullptr;
  if (!report) return;
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  std::fprintf(stderr, "plinkat: %s at %lld ns\n", what,
               static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
}
