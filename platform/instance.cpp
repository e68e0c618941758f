#include "platform/instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <set>
#include <string>

namespace {

std::mutex held_lock;
std::set<std::string> held;   // guards this process holds, by name

}  // namespace

int AcquireSingleInstance(const char* name) {
  std::lock_guard lock(held_lock);
  if (held.count(name)) return 1;
  const char* dir = std::getenv("XDG_RUNTIME_DIR");
  if (!dir || !*dir) dir = std::getenv("TMPDIR");
  if (!dir || !*dir) dir = "/tmp";
  const std::string path = std::string(dir) + "/" + name + "-" + std::to_string(getuid()) + ".lock";
  // Never closed: the lock lasts as long as the process.
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return 1;
  if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
    held.insert(name);
    return 1;
  }
  close(fd);
  return 0;
}
