#include "shell/program.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "editions/edition_profile.h"
#include "platform/window/desktop.h"
#include "platform/audio/audio_device.h"
#include "platform/system/instance.h"
#include "platform/system/process_memory.h"
#include "platform/system/text.h"
#include "platform/window/media_player.h"
#include "shell/main_window.h"
#include "shell/media_link.h"
#include "shell/program_options.h"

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

// The name the program was started by, for its usage.
std::string ProgramName(int argc, char** argv, const char* edition_name) {
  if (argc < 1 || !argv[0] || !*argv[0]) return std::string("plinkat-") + edition_name;
  const char* slash = std::strrchr(argv[0], '/');
  return slash ? slash + 1 : argv[0];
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
  const ProgramOptions options = ReadProgramOptions(argc, argv);
  switch (options.action) {
    case ProgramAction::help:
      std::fputs(ProgramUsage(ProgramName(argc, argv, edition_name).c_str()).c_str(), stdout);
      return 0;
    case ProgramAction::version:
      return PrintVersion(*profile, resources);
    case ProgramAction::mistake: {
      const std::string name = ProgramName(argc, argv, edition_name);
      std::fprintf(stderr, "%s: %s\n%s", name.c_str(), options.mistake.c_str(), ProgramUsage(name.c_str()).c_str());
      return 2;
    }
    case ProgramAction::run:
      break;
  }
  if (!OpenDesktop(&argc, argv)) return 1;
  InstallSystemAudio();
  PlatformWindow* window = StartPlinkat();
  if (!window) {  // another copy runs: bring its window to the front, end at once, and say which
    const std::string holder = SingleInstanceHolder(kPlinkatInstance);
    // Without a session bus or a player to ask, the line alone says it.
    (void)RaiseRunningCopy(HolderProcess(holder));
    std::fprintf(stderr, "plinkat: %s already runs\n", holder.empty() ? "another copy" : holder.c_str());
    CloseDesktop();
    return 0;
  }
  JoinMediaControls(ProgramName(argc, argv, edition_name));
  const int code = RunDesktop(window);
  LeaveMediaControls();
  // Clock and sound stop first, so quitting with a song playing ends cleanly.
  StopPlinkat(window);
  CloseDesktop();
  return code;
}
