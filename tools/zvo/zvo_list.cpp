// zvo list: the edition's song catalogue.
#include <cstdio>

#include "editions/edition_profile.h"
#include "platform/text.h"
#include "tools/zvo/zvo_commands.h"
#include "tools/zvo/zvo_session.h"

int RunList(std::span<char* const> args) {
  ZvoOptions options;
  if (!ParseZvoOptions(args, options)) return 2;
  const EditionProfile& p = *FindEditionProfile(options.edition);
  std::printf("edition %s: %zu songs\n", p.edition_name, p.catalogue->count);
  for (const SongCatalogueEntry& row : p.catalogue->Rows())
    std::printf("%5d  %-15s  %s\n", row.command_id, row.resource_name, ShiftJisToUtf8(row.title).c_str());
  return 0;
}
