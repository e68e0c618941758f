// Moments for measurements: with PLINKAT_REPORT_TIMES set, a few steps of
// start-up and play print "plinkat: WHAT at N ns" (wall clock) on standard
// error, so an end-to-end test can wait for them and a person can time them.
#pragma once

// Prints the moment when PLINKAT_REPORT_TIMES is set; nothing otherwise. Any thread.
void ReportMoment(const char* what);

// The same with a number after WHAT ("plinkat: WHAT N at T ns"): the output
// frame a moment belongs to, so a test can set it against captured sound.
void ReportMoment(const char* what, unsigned long long number);
