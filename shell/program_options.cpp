// The program's command line.
#include "shell/program_options.h"

#include <cstring>
#include <string_view>

#include "editions/edition_profile.h"
#include "shell/main_window.h"

namespace {

// The window toolkit's options (one or two dashes), which it takes out of
// the command line itself: those that take a value, as "-style NAME" or
// "-style=NAME", and those that stand alone.
constexpr std::string_view kToolkitOptionsWithValue[] = {
    "platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry", "qwindowicon",
    "qwindowtitle", "session", "style", "stylesheet", "display", "geometry", "title", "name", "visual",
    "ncols", "cmap", "qmljsdebugger"};
constexpr std::string_view kToolkitFlags[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};

// How many arguments the toolkit option at argv[i] takes up (1 or 2), or 0
// when it is none of the toolkit's.
int ToolkitOptionLength(int argc, const char* const* argv, int i) {
  std::string_view arg = argv[i];
  if (arg.size() < 2 || arg[0] != '-') return 0;
  arg.remove_prefix(arg[1] == '-' ? 2 : 1);
  const size_t equals = arg.find('=');
  const std::string_view name = arg.substr(0, equals);
  for (std::string_view o : kToolkitOptionsWithValue)
    if (name == o) return equals != std::string_view::npos || i + 1 >= argc ? 1 : 2;
  if (equals == std::string_view::npos)
    for (std::string_view o : kToolkitFlags)
      if (name == o) return 1;
  return 0;
}

}  // namespace

ProgramOptions ReadProgramOptions(int argc, const char* const* argv) {
  ProgramOptions options;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
      options.action = ProgramAction::help;
      return options;
    }
    if (std::strcmp(arg, "--version") == 0) {
      options.action = ProgramAction::version;
      continue;
    }
    if (const int n = ToolkitOptionLength(argc, argv, i)) {
      i += n - 1;
      continue;
    }
    options.action = ProgramAction::mistake;
    options.mistake = std::string(arg[0] == '-' ? "unknown option '" : "unexpected argument '") + arg + "'";
    return options;
  }
  return options;
}

std::string ProgramUsage(const char* program) {
  const EditionProfile& edition = CurrentEdition();
  return std::string("usage: ") + program + " [--help] [--version] [toolkit options]\n" +
         EditionTitle() + ", edition " + edition.edition_name +
         ": a music box. Choose a song from the menus; it plays,\n"
         "fades out and the next one follows.\n"
         "  -h, --help   print this and end\n"
         "  --version    print the edition and what it carries, and end\n"
         "The window toolkit's options (-platform NAME, -style NAME, -display NAME, ...)\n"
         "pass on to it.\n";
}
