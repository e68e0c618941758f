#pragma once
// The program's command line: --help (-h) and --version, read before any
// window opens; the window toolkit's own options, which pass on to it;
// anything else is a mistake, said with the usage (status 2).
#include <string>

enum class ProgramAction { run, help, version, mistake };

struct ProgramOptions {
  ProgramAction action = ProgramAction::run;
  std::string mistake;  // what was wrong, for `mistake`: "unknown option '--x'"
};

// Reads argv[1..argc). Any thread.
ProgramOptions ReadProgramOptions(int argc, const char* const* argv);

// The usage, for the program named `program` (as it was started) of the
// current edition, in UTF-8, ending in a newline.
std::string ProgramUsage(const char* program);
