#pragma once
// Reading a whole file that a user named: only a regular file is read (a
// directory, a FIFO or a device is refused without blocking), and never more
// than the reader can use. Any thread.
#include <cstddef>
#include <cstdint>
#include <vector>

enum class FileReadError {
  none,
  cannot_open,    // missing, no permission: errno tells
  not_a_file,     // a directory, a FIFO, a device
  too_large,      // longer than the reader takes
  read_failed,    // an I/O error, or the file's status could not be read: errno tells
};

// Reads `path` into `bytes`. A file longer than `max_bytes` is refused
// (too_large) unless `truncate_to_max`, when only its first `max_bytes` are
// read. On failure `bytes` is empty and errno holds the system's reason where there is one.
[[nodiscard]] FileReadError ReadUserFile(const char* path, size_t max_bytes, bool truncate_to_max,
                                         std::vector<uint8_t>& bytes);

// A short reason for a read error, "" for none: "is a directory", "is not a regular file", ...
const char* FileReadErrorText(FileReadError error, int saved_errno);
