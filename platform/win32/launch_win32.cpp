// Starting another program through the shell's "open" verb, by an absolute
// path with no parameters, so nothing from outside can change what runs.
#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

#include "platform/system/launch.h"

namespace {

std::wstring Wide(const char* utf8) {
  const int size = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
  std::wstring out(size_t(size > 0 ? size : 1), L'\0');
  if (size > 0) MultiByteToWideChar(CP_UTF8, 0, utf8, -1, out.data(), size);
  out.resize(out.size() - 1);
  return out;
}

// "X:\..." or a network path "\\server\...".
bool IsAbsolute(const std::wstring& path) {
  if (path.size() >= 3 && path[1] == L':' && (path[2] == L'\\' || path[2] == L'/')) return true;
  return path.size() >= 2 && path[0] == L'\\' && path[1] == L'\\';
}

std::vector<std::string> test_candidates;   // window thread only; empty = the system's

}  // namespace

int LaunchProgram(const char* absolute_path) {
  if (!absolute_path) return 0;
  const std::wstring path = Wide(absolute_path);
  if (!IsAbsolute(path)) return 0;
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return 0;
  const auto result = reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, L"open", path.c_str(), nullptr, nullptr, SW_SHOW));
  return result > 32 ? 1 : 0;
}

// The system volume mixer: in the system directory, else in its parent (the
// Windows directory). The second is tried only when the first did not start,
// so the mixer never opens twice.
int StartVolumeControl() {
  std::vector<std::string> candidates = test_candidates;
  if (candidates.empty()) {
    wchar_t system[MAX_PATH];
    const UINT length = GetSystemDirectoryW(system, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return 0;
    std::wstring dir(system, length);
    std::wstring parent = dir.substr(0, dir.find_last_of(L'\\') == std::wstring::npos ? dir.size()
                                                                                        : dir.find_last_of(L'\\'));
    for (const std::wstring& d : {dir, parent}) {
      const std::wstring path = d + L"\\Sndvol32.exe";
      const int size = WideCharToMultiByte(CP_UTF8, 0, path.c_str(), -1, nullptr, 0, nullptr, nullptr);
      std::string utf8(size_t(size > 0 ? size : 1), '\0');
      if (size > 0) WideCharToMultiByte(CP_UTF8, 0, path.c_str(), -1, utf8.data(), size, nullptr, nullptr);
      utf8.resize(utf8.size() - 1);
      candidates.push_back(utf8);
    }
  }
  for (const std::string& path : candidates)
    if (LaunchProgram(path.c_str())) return 1;
  return 0;
}

void SetVolumeControlCandidates(std::initializer_list<const char*> paths) {
  test_candidates.assign(paths.begin(), paths.end());
}
