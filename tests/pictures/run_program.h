#pragma once
// Runs a program with arguments, without a shell, and collects what it
// writes to standard output. Used by the pictures tests to run the
// generator and, when installed, ImageMagick's identify and convert.
#include <cstdint>
#include <string>
#include <vector>

namespace pictures_test {

struct ProgramResult {
  bool started = false;  // false when the program could not be run at all
  int exit_code = -1;
  std::string out;
};

// Runs argv[0] (looked up in PATH) with argv[1..]; waits for it to end.
ProgramResult RunProgram(const std::vector<std::string>& argv);

// A path in the test scratch folder that no other test process shares
// (ctest runs the cases of one program as parallel processes).
std::string ScratchPath(const std::string& name);

// The whole content of a file, or empty when it cannot be read.
std::vector<uint8_t> ReadFileBytes(const std::string& path);

}  // namespace pictures_test
