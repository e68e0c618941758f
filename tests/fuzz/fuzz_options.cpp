// AddressSanitizer settings every fuzz target starts with (ASAN_OPTIONS still
// overrides them).
//
// The quarantine keeps freed memory out of use for a while so that a late use
// of it is caught. Its 256 MB default means every input allocates memory no
// input touched for a long time: under the fuzzer that was most of the cost
// of an input (the song language's line and token vectors, the mixer's
// sample blocks), page faults and cache misses, not our code. 32 MB still
// holds everything any one input frees, which is where a use after free in
// these readers would come from.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=32"; }
