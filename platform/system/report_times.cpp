#include "platform/system/report_times.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

bool Reporting() {
  static const bool report = std::getenv("PLINKAT_REPORT_TIMES") != nullptr;
  return report;
}

long long WallNs() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  return static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
}

}  // namespace

void ReportMoment(const char* what) {
  if (Reporting()) std::fprintf(stderr, "plinkat: %s at %lld ns\n", what, WallNs());
}

void ReportMoment(const char* what, unsigned long long number) {
  if (Reporting()) std::fprintf(stderr, "plinkat: %s %llu at %lld ns\n", what, number, WallNs());
}
