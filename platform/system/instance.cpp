#include "platform/system/instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>

namespace {

std::mutex held_lock;
std::map<std::string, int> held;   // guards this process holds, by name, and their descriptors

// A directory the user alone can write in: XDG_RUNTIME_DIR is one by its
// definition; without it, plinkat-UID in the temporary directory, made here
// and trusted only when it is a real directory of this user with no write
// bit for anyone else. Empty when there is none.
std::string PrivateDirectory() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && *runtime) return runtime;
  const char* tmp = std::getenv("TMPDIR");
  const std::string dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/plinkat-" + std::to_string(getuid());
  if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return "";
  struct stat st{};
  if (lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid() ||
      (st.st_mode & (S_IWGRP | S_IWOTH)) != 0)
    return "";
  return dir;
}

std::string LockPath(const std::string& dir, const char* name) {
  return dir + "/" + name + "-" + std::to_string(getuid()) + ".lock";
}

}  // namespace

int AcquireSingleInstance(const char* name) {
  std::lock_guard lock(held_lock);
  if (held.count(name)) return 1;
  const std::string dir = PrivateDirectory();
  if (dir.empty()) return 1;
  // Never closed while held: the lock lasts as long as the process.
  const int fd = open(LockPath(dir, name).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return 1;
  if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
    held[name] = fd;
    return 1;
  }
  // Only a lock another process holds keeps the program out; a lock that
  // cannot be taken at all (ENOLCK, short of memory) is a guard that cannot work.
  const bool held_elsewhere = errno == EWOULDBLOCK;
  close(fd);
  return held_elsewhere ? 0 : 1;
}

void ReleaseSingleInstance(const char* name) {
  std::lock_guard lock(held_lock);
  auto it = held.find(name);
  if (it == held.end()) return;
  const std::string dir = PrivateDirectory();
  if (!dir.empty()) unlink(LockPath(dir, name).c_str());
  close(it->second);
  held.erase(it);
}

void DescribeSingleInstance(const char* name, const char* who) {
  std::lock_guard lock(held_lock);
  auto it = held.find(name);
  if (it == held.end()) return;
  // In the lock file itself: it lives exactly as long as the lock.
  const std::string line = std::string(who) + " (process " + std::to_string(getpid()) + ")\n";
  if (ftruncate(it->second, 0) != 0) return;
  [[maybe_unused]] const ssize_t n = pwrite(it->second, line.data(), line.size(), 0);
}

std::string SingleInstanceHolder(const char* name) {
  const std::string dir = PrivateDirectory();
  if (dir.empty()) return "";
  const int fd = open(LockPath(dir, name).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return "";
  char bytes[256];
  const ssize_t n = read(fd, bytes, sizeof bytes);
  close(fd);
  std::string line;
  for (ssize_t i = 0; i < n && bytes[i] != '\n'; ++i) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c >= 0x20 && c != 0x7F) line += char(c);  // no control bytes reach a terminal
  }
  return line;
}
