#include "platform/system/text.h"

#include <iconv.h>

#include <cerrno>

namespace {

// Bytes of the UTF-8 character at the start of `s` (1 when it is not a whole one).
size_t Utf8Length(const char* s, size_t left) {
  const auto lead = static_cast<unsigned char>(s[0]);
  const size_t n = lead >= 0xF0 && lead < 0xF8 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  if (n > left) return 1;
  for (size_t i = 1; i < n; ++i)
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 1;
  return n;
}

std::optional<std::string> Convert(std::string_view in, const char* from, const char* to,
                                   std::string_view replacement) {
  const bool from_utf8 = std::string_view(from) == "UTF-8";
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::string out;
  char* src = const_cast<char*>(in.data());
  size_t src_left = in.size();
  char chunk[256];
  while (src_left > 0) {
    char* dst = chunk;
    size_t dst_left = sizeof chunk;
    size_t r = iconv(cd, &src, &src_left, &dst, &dst_left);
    out.append(chunk, dst - chunk);
    if (r == static_cast<size_t>(-1) && errno != E2BIG) {
      // Invalid or incomplete sequence, or a character the target lacks:
      // replace it (a whole UTF-8 character, else one byte) and go on.
      const size_t skip = from_utf8 ? Utf8Length(src, src_left) : 1;
      out.append(replacement);
      src += skip;
      src_left -= skip;
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
  iconv_close(cd);
  return out;
}

}  // namespace

std::optional<std::string> ShiftJisToUtf8(std::string_view sjis) {
  return Convert(sjis, "CP932", "UTF-8", "\xEF\xBF\xBD");
}

std::optional<std::string> Utf8ToShiftJis(std::string_view utf8) { return Convert(utf8, "UTF-8", "CP932", "?"); }
