// Text conversion through the system's code page 932 tables. Conversion
// goes one character at a time where a byte may be invalid, so a bad byte
// costs one U+FFFD and the rest of the text survives, as on other systems.
#include <windows.h>

#include "platform/system/text.h"

namespace {

constexpr UINT kShiftJis = 932;

std::string WideToUtf8(const wchar_t* wide, int length) {
  if (length <= 0) return {};
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide, length, nullptr, 0, nullptr, nullptr);
  std::string out(size_t(size > 0 ? size : 0), '\0');
  if (size > 0) WideCharToMultiByte(CP_UTF8, 0, wide, length, out.data(), size, nullptr, nullptr);
  return out;
}

}  // namespace

// The code page's tables are part of the system: the conversions always have a value.
std::optional<std::string> ShiftJisToUtf8(std::string_view sjis) {
  std::wstring wide;
  wide.reserve(sjis.size());
  size_t i = 0;
  while (i < sjis.size()) {
    const size_t length = IsDBCSLeadByteEx(kShiftJis, static_cast<BYTE>(sjis[i])) && i + 1 < sjis.size() ? 2 : 1;
    wchar_t c[2];
    const int n = MultiByteToWideChar(kShiftJis, MB_ERR_INVALID_CHARS, sjis.data() + i, int(length), c, 2);
    if (n > 0) {
      wide.append(c, size_t(n));
      i += length;
    } else {
      wide.push_back(L'\xFFFD');
      ++i;
    }
  }
  return WideToUtf8(wide.data(), int(wide.size()));
}

std::optional<std::string> Utf8ToShiftJis(std::string_view utf8) {
  if (utf8.empty()) return std::string();
  const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
  std::wstring wide(size_t(size > 0 ? size : 0), L'\0');
  if (size > 0) MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), wide.data(), size);
  // A character outside the basic plane has no Shift-JIS form: one '?', not one per half.
  std::wstring single;
  single.reserve(wide.size());
  for (size_t i = 0; i < wide.size(); ++i) {
    const bool pair = IS_HIGH_SURROGATE(wide[i]) && i + 1 < wide.size() && IS_LOW_SURROGATE(wide[i + 1]);
    single.push_back(pair ? L'?' : wide[i]);
    if (pair) ++i;
  }
  // No "best fit": a character the code page lacks becomes '?', not a look-alike ('a' for U+00E6).
  const DWORD flags = WC_NO_BEST_FIT_CHARS;
  const int out_size = WideCharToMultiByte(kShiftJis, flags, single.data(), int(single.size()), nullptr, 0, "?", nullptr);
  std::string out(size_t(out_size > 0 ? out_size : 0), '\0');
  if (out_size > 0)
    WideCharToMultiByte(kShiftJis, flags, single.data(), int(single.size()), out.data(), out_size, "?", nullptr);
  return out;
}
