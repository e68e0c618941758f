// Reads raw audio captured by SDL's disk driver from a byte offset on:
// prints the offset of the first sound (a byte neither 0x00 nor 0x80, the
// silences of signed 16-bit and unsigned 8-bit samples) and how many bytes
// are sound, for the end-to-end test's onset and "not silent" checks.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: audio_onset FILE FROM-BYTE\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t from = std::strtoull(argv[2], nullptr, 10);
  long long onset = -1, sound = 0;
  for (size_t i = from; i < bytes.size(); ++i) {
    if (bytes[i] == 0x00 || bytes[i] == 0x80) continue;
    if (onset < 0) onset = static_cast<long long>(i);
    ++sound;
  }
  std::printf("onset %lld sound %lld size %zu\n", onset, sound, bytes.size());
  return 0;
}
