// Whole files named by a user, read without blocking on what is no file.
#include "platform/system/file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

#ifdef _WIN32
// Bytes as stored: Windows has no FIFO to wait on and no exec to close across.
constexpr int kOpenFlags = O_RDONLY | O_BINARY;
#else
// O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
constexpr int kOpenFlags = O_RDONLY | O_NONBLOCK | O_CLOEXEC;
#endif

}  // namespace

FileReadError ReadUserFile(const char* path, size_t max_bytes, bool truncate_to_max, std::vector<uint8_t>& bytes) {
  bytes.clear();
  const int fd = open(path, kOpenFlags);
  if (fd < 0) return FileReadError::cannot_open;
  struct stat st{};
  if (fstat(fd, &st) != 0) {
    const int saved = errno;   // the system's reason, not one of ours
    close(fd);
    errno = saved;
    return FileReadError::read_failed;
  }
  if (!S_ISREG(st.st_mode)) {
    close(fd);
    errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;   // after the close, which may set its own
    return FileReadError::not_a_file;
  }
  const size_t size = size_t(st.st_size);
  if (size > max_bytes && !truncate_to_max) {
    close(fd);
    errno = EFBIG;
    return FileReadError::too_large;
  }
  bytes.resize(size < max_bytes ? size : max_bytes);
  size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int saved = errno;
      close(fd);
      bytes.clear();
      errno = saved;
      return FileReadError::read_failed;
    }
    if (n == 0) break;   // shorter than it was when looked at
    got += size_t(n);
  }
  bytes.resize(got);
  close(fd);
  return FileReadError::none;
}

const char* FileReadErrorText(FileReadError error, int saved_errno) {
  switch (error) {
    case FileReadError::none: return "";
    case FileReadError::cannot_open: return std::strerror(saved_errno);
    case FileReadError::not_a_file: return saved_errno == EISDIR ? "is a directory" : "is not a regular file";
    case FileReadError::too_large: return "too large";
    case FileReadError::read_failed: return std::strerror(saved_errno);
  }
  return "";
}
