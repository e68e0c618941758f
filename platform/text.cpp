/*
 * Converts between CP932 and UTF-8 through one shared iconv loop; the two directions differ only
 * in code pages and in the marker that replaces a failing byte.
 */
#include "platform/text.h"

#include <iconv.h>

#include <cerrno>

namespace {

std::string Convert(std::string_view in, const char* from, const char* to,
                    std::string_view replacement) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(in);
  std::string out;
  char* src = const_cast<char*>(in.data());
  size_t src_left = in.size();
  char chunk[256];
  while (src_left > 0) {
    // When the chunk fills, iconv stops with E2BIG and src already advanced, so the next round
    // continues from there.
    char* dst = chunk;
    size_t dst_left = sizeof chunk;
    size_t r = iconv(cd, &src, &src_left, &dst, &dst_left);
    out.append(chunk, dst - chunk);
    if (r == static_cast<size_t>(-1) && errno != E2BIG) {
      // Invalid or incomplete sequence: replace one byte and go on.
      out.append(replacement);
      ++src;
      --src_left;
      // Resets the conversion state, so the next byte starts a character.
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
  iconv_close(cd);
  return out;
}

}  // namespace

std::string ShiftJisToUtf8(std::string_view sjis) {
  return Convert(sjis, "CP932", "UTF-8", "\xEF\xBF\xBD");
}

std::string Utf8ToShiftJis(std::string_view utf8) { return Convert(utf8, "UTF-8", "CP932", "?"); }
