// Whole-or-nothing output files for zvo: write beside, rename when complete.
#include "tools/zvo/zvo_output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

std::atomic<int> interrupt_signal{0};  // set by the signal handler, read by the render loops

void OnInterrupt(int signal) { interrupt_signal.store(signal); }

}  // namespace

std::string MakeTemporaryBeside(const std::string& path) {
  // A dot file in the same directory, so the rename stays on one file system.
  const size_t slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  std::string pattern = dir + "." + base + ".part-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int fd = mkstemp(name.data());
  if (fd < 0) {
    std::fprintf(stderr, "zvo: cannot write %s: %s\n", path.c_str(), std::strerror(errno));
    return "";
  }
#ifndef _WIN32
  // mkstemp makes it private; the finished file gets the mode any new file would.
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);
#endif
  close(fd);
  return name.data();
}

bool PutInPlace(const std::string& temporary, const std::string& path) {
#ifdef _WIN32
  // Windows renames onto no existing file: the old one goes first.
  std::remove(path.c_str());
#endif
  if (std::rename(temporary.c_str(), path.c_str()) == 0) return true;
  std::fprintf(stderr, "zvo: cannot write %s: %s\n", path.c_str(), std::strerror(errno));
  DiscardTemporary(temporary);
  return false;
}

void DiscardTemporary(const std::string& temporary) {
  if (!temporary.empty()) unlink(temporary.c_str());
}

void CatchRenderInterrupts() {
#ifdef _WIN32
  std::signal(SIGINT, OnInterrupt);
  std::signal(SIGTERM, OnInterrupt);
#else
  struct sigaction action{};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  std::signal(SIGXFSZ, SIG_IGN);  // a file-size limit is a write error, not the end
#endif
}

int RenderInterruptSignal() { return interrupt_signal.load(); }

std::string InterruptReason() {
  const int s = interrupt_signal.load();
  return s == SIGINT ? "interrupted by SIGINT" : s == SIGTERM ? "interrupted by SIGTERM" : "interrupted";
}
