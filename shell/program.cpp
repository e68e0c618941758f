#include "shell/program.h"

#include <cstdio>
#include <string>

#include "editions/edition_profile.h"
#include "platform/text.h"

namespace {

// The version box text as a terminal shows it: CR LF becomes a newline.
std::string ForTerminal(const char* sjis) {
  std::string text = ShiftJisToUtf8(sjis), out;
  for (char c : text)
    if (c != '\r') out += c;
  return out;
}

}  // namespace

int PlinkatMain(const char* edition_name, ResourceTable resources, int, char**) {
  const EditionProfile* profile = FindEditionProfile(edition_name);
  if (!profile) return 1;
  SelectEdition(*profile);
  UseResourceTable(resources);
  // The window is not built yet: say which edition this is and what it carries.
  std::printf("%s\n%s\n", ForTerminal(profile->window_title).c_str(),
              ForTerminal(profile->version_text).c_str());
  std::printf("edition %s: %zu songs, %zu resources\n", profile->edition_name,
              profile->catalogue->count, resources.count);
  return 0;
}
