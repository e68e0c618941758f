// zvo list [--json]: the edition's song catalogue.
#include <cstdio>

#include "editions/edition_profile.h"
#include "platform/system/text.h"
#include "tools/zvo/zvo_commands.h"
#include "tools/zvo/zvo_json.h"
#include "tools/zvo/zvo_session.h"

namespace {

void PrintListJson(const EditionProfile& p) {
  std::printf("{\"edition\": %s, \"songs\": [", JsonString(p.edition_name).c_str());
  const char* separator = "";
  for (const SongCatalogueEntry& row : p.catalogue->Rows()) {
    std::printf("%s{\"id\": %d, \"name\": %s, \"title\": %s}", separator, row.command_id,
                JsonString(row.resource_name).c_str(), JsonString(ShownShiftJis(row.title)).c_str());
    separator = ", ";
  }
  std::printf("]}\n");
}

}  // namespace

int RunList(std::span<char* const> args) {
  ZvoOptions options;
  if (!ParseZvoOptions(args, options)) return 2;
  const bool json = TakeFlag(options.rest, "--json");
  if (!options.song_resource.empty()) options.rest.push_back("--song");
  if (!TakeSongOperand(options, ZvoUsage("list"), false)) return 2;
  const EditionProfile& p = *FindEditionProfile(options.edition);
  if (json) {
    PrintListJson(p);
    return 0;
  }
  std::printf("edition %s: %zu songs\n", p.edition_name, p.catalogue->count);
  for (const SongCatalogueEntry& row : p.catalogue->Rows())
    std::printf("%5d  %-15s  %s\n", row.command_id, row.resource_name, ShownShiftJis(row.title).c_str());
  return 0;
}
