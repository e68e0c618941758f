#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/system/file_read.h"
#include "tools/zvo/zvo_commands.h"

namespace {

// No song file or song text comes near this; a file past it is refused unread.

// The length of the UTF-8 sequence starting at `s`, 0 when it is not one.
size_t Utf8Length(const unsigned char* s, size_t left) {
  const size_t n = s[0] < 0x80 ? 1 : (s[0] >> 5) == 6 ? 2 : (s[0] >> 4) == 14 ? 3 : (s[0] >> 3) == 30 ? 4 : 0;
  if (n == 0 || n > left) return 0;
  for (size_t i = 1; i < n; ++i)
    if ((s[i] & 0xC0) != 0x80) return 0;
  return n;
}

}  // namespace

std::string ShownPath(const std::string& path) { return ShownText(path, path.size()); }

std::string ShownText(std::string_view text, size_t most) {
  std::string out;
  const std::string_view path = text.substr(0, most);
  const auto* s = reinterpret_cast<const unsigned char*>(path.data());
  for (size_t i = 0; i < path.size();) {
    const size_t n = Utf8Length(s + i, path.size() - i);
    if (n == 0 || s[i] < 0x20 || s[i] == 0x7F) {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", s[i]);
      out += escaped;
      ++i;
    } else {
      out.append(path, i, n);
      i += n;
    }
  }
  if (text.size() > most) out += "...";
  return out;
}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes, size_t most, const char* verb) {
  const FileReadError e = ReadUserFile(path.c_str(), most, false, bytes);
  if (e == FileReadError::none) return true;
  const int saved = errno;
  if (e == FileReadError::too_large)
    std::fprintf(stderr, "zvo: cannot %s %s: too large (more than %zu MiB)\n", verb, ShownPath(path).c_str(),
                 most >> 20);
  else
    std::fprintf(stderr, "zvo: cannot %s %s: %s\n", verb, ShownPath(path).c_str(), FileReadErrorText(e, saved));
  return false;
}

int RefuseArguments(const std::string& reason, const std::string& usage) {
  std::fprintf(stderr, "zvo: %s\nusage: %s\n", reason.c_str(), usage.c_str());
  return 2;
}
