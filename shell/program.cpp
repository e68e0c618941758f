#include "shell/program.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "editions/edition_profile.h"
#include "platform/window/desktop.h"
#include "platform/audio/audio_device.h"
#include "platform/system/process_memory.h"
#include "platform/system/text.h"
#include "shell/main_window.h"

namespace {

// The version box text as a terminal shows it: CR LF becomes a newline.
std::string ForTerminal(const char* sjis) {
  std::string text = ShownShiftJis(sjis), out;
  for (char c : text)
    if (c != '\r') out += c;
  return out;
}

// `--version`: which edition this is and what it carries, without a window.
int PrintVersion(const EditionProfile& profile, const ResourceTable& resources) {
  std::printf("%s\n%s\n", ForTerminal(profile.window_title).c_str(), ForTerminal(profile.version_text).c_str());
  std::printf("edition %s: %zu songs, %zu resources\n", profile.edition_name, profile.catalogue->count,
              resources.count);
  return 0;
}

bool AskedForVersion(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--version") == 0) return true;
  return false;
}

}  // namespace

int PlinkatMain(const char* edition_name, ResourceTable resources, int argc, char** argv) {
  // Each song change frees and rebuilds its sound buffers; a C library without
  // the setting only makes that slower.
  (void)KeepFreedMemory();
  const EditionProfile* profile = FindEditionProfile(edition_name);
  if (!profile) return 1;
  SelectEdition(*profile);
  UseResourceTable(resources);
  if (AskedForVersion(argc, argv)) return PrintVersion(*profile, resources);
  if (!OpenDesktop(&argc, argv)) return 1;
  InstallSystemAudio();
  PlatformWindow* window = StartPlinkat();
  if (!window) {  // another copy runs: end at once, showing nothing
    CloseDesktop();
    return 0;
  }
  const int code = RunDesktop(window);
  // Clock and sound stop first, so quitting with a song playing ends cleanly.
  StopPlinkat(window);
  CloseDesktop();
  return code;
}
