// When the sound of each output frame reached SDL's disk driver, against
// when the program showed the picture due at that frame.
//   sound_clock watch FILE      prints "T SIZE" (wall-clock ns, bytes) each
//                               time FILE grows, until SIGTERM or SIGINT
//   sound_clock match GROWTH LOG FILE
//                               for every "picture shown for frame F at T ns"
//                               in LOG (the program's PLINKAT_REPORT_TIMES
//                               lines) prints how long after F was written
//                               it was shown, then "median M worst W count N"
//                               (ms; negative: shown before its sound)
// The driver writes a block at a time as it plays it, so frame F of a block
// written at T is heard at T + (F - the block's first frame) / rate. Before
// the program's first pull the driver may write a block or two of silence
// of its own (its device starts paused): what FILE holds beyond the frames
// the program rendered into it comes first.
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

volatile std::sig_atomic_t stop = 0;

long long WallNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

int Watch(const char* file) {
  std::signal(SIGTERM, [](int) { stop = 1; });
  std::signal(SIGINT, [](int) { stop = 1; });
  long long last = -1;
  while (!stop) {
    struct stat st;
    const long long size = stat(file, &st) == 0 ? static_cast<long long>(st.st_size) : -1;
    if (size != last) {
      std::printf("%lld %lld\n", WallNs(), size);
      last = size;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  std::fflush(stdout);
  return 0;
}

struct Growth {
  long long ns, size;
};

// The number after "plinkat: WHAT " on the last line that has it, or -1.
long long Reported(const std::vector<std::string>& log, const std::string& what) {
  long long n = -1;
  const std::string key = "plinkat: " + what + " ";
  for (const std::string& line : log)
    if (line.compare(0, key.size(), key) == 0) n = std::atoll(line.c_str() + key.size());
  return n;
}

int Match(const char* growth_file, const char* log_file, const char* sound_file) {
  std::vector<Growth> growth;
  {
    std::ifstream in(growth_file);
    Growth g;
    while (in >> g.ns >> g.size) growth.push_back(g);
  }
  std::vector<std::string> log;
  {
    std::ifstream in(log_file);
    for (std::string line; std::getline(in, line);) log.push_back(line);
  }
  const long long first = Reported(log, "audio device's first frame");
  const long long rate = Reported(log, "audio device's rate");
  const long long bytes = Reported(log, "audio device's bytes a frame");
  const long long end = Reported(log, "audio device's end frame");
  struct stat st;
  if (first < 0 || end < first || rate <= 0 || bytes <= 0 || growth.empty() || stat(sound_file, &st) != 0) {
    std::fprintf(stderr, "sound_clock: no device format or end in the log, or no sound written\n");
    return 1;
  }
  const long long lead_in = static_cast<long long>(st.st_size) - (end - first) * bytes;
  if (lead_in < 0) {
    std::fprintf(stderr, "sound_clock: the capture holds less than the program rendered\n");
    return 1;
  }
  std::printf("lead-in %lld bytes\n", lead_in);
  std::vector<double> offsets;
  const std::string key = "plinkat: picture shown for frame ";
  for (const std::string& line : log) {
    if (line.compare(0, key.size(), key) != 0) continue;
    long long frame = 0, shown = 0;
    if (std::sscanf(line.c_str() + key.size(), "%lld at %lld ns", &frame, &shown) != 2) continue;
    const long long byte = lead_in + (frame - first) * bytes;
    if (byte < 0) continue;
    // The write that took the frame: the first size past it.
    auto it = std::find_if(growth.begin(), growth.end(), [&](const Growth& g) { return g.size > byte; });
    if (it == growth.begin() || it == growth.end()) continue;
    const long long block_first = std::max(0LL, std::prev(it)->size);
    const double heard = double(it->ns) + double(byte - block_first) / double(bytes) * 1e9 / double(rate);
    const double offset = (double(shown) - heard) / 1e6;
    offsets.push_back(offset);
    std::printf("frame %lld offset %.1f ms\n", frame, offset);
  }
  if (offsets.empty()) {
    std::fprintf(stderr, "sound_clock: no picture shown for a frame that was written\n");
    return 1;
  }
  std::vector<double> sorted = offsets;
  std::sort(sorted.begin(), sorted.end());
  const double median = sorted[sorted.size() / 2];
  const double worst = std::abs(sorted.front()) > std::abs(sorted.back()) ? sorted.front() : sorted.back();
  std::printf("median %.1f worst %.1f count %zu\n", median, worst, sorted.size());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "watch") == 0) return Watch(argv[2]);
  if (argc == 5 && std::strcmp(argv[1], "match") == 0) return Match(argv[2], argv[3], argv[4]);
  std::fprintf(stderr, "usage: sound_clock watch FILE | sound_clock match GROWTH LOG FILE\n");
  return 2;
}
