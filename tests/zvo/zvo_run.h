#pragma once
// Running the real zvo from the tests, and reading what it writes.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace zvo_test {

struct ZvoRun {
  int status;
  std::string out;
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  }
};

// Runs `command` under sh, capturing stdout and stderr together.
inline ZvoRun Shell(const std::string& command) {
  FILE* p = popen((command + " 2>&1").c_str(), "r");
  ZvoRun r{-1, ""};
  char chunk[4096];
  size_t got;
  while ((got = fread(chunk, 1, sizeof chunk, p)) > 0) r.out.append(chunk, got);
  const int status = pclose(p);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// Runs zvo with `args` (already quoted), capturing stdout and stderr together.
inline ZvoRun Zvo(const std::string& args) { return Shell(std::string(PLINKAT_ZVO) + " " + args); }

// In a file of this test process's own: ctest runs the cases of one program
// side by side, and two writing one path read each other's half-written song.
inline std::string WriteSong(const std::string& name, const std::vector<uint8_t>& bytes) {
  const std::string path = ::testing::TempDir() + std::to_string(getpid()) + "-" + name;
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  return path;
}

inline std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24;
}

// The body of chunk `id` of a RIFF WAVE file; empty when absent.
inline std::vector<uint8_t> WavChunk(const std::vector<uint8_t>& file, const char* id) {
  for (size_t at = 12; at + 8 <= file.size();) {
    const uint32_t size = U32(file, at + 4);
    if (std::memcmp(file.data() + at, id, 4) == 0 && at + 8 + size <= file.size())
      return {file.begin() + at + 8, file.begin() + at + 8 + size};
    at += 8 + size_t(size) + (size & 1);
  }
  return {};
}

// The 16-bit samples of a WAV file (both channels interleaved).
inline std::vector<int16_t> WavSamples(const std::string& path) {
  const std::vector<uint8_t> data = WavChunk(ReadFile(path), "data");
  std::vector<int16_t> samples(data.size() / 2);
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = int16_t(data[2 * i] | data[2 * i + 1] << 8);
  return samples;
}

}  // namespace zvo_test
