// zvo: the song tool. `zvo <command> ...`; `zvo help` lists the commands.
#include <cstdio>
#include <cstring>

#include "tools/zvo/zvo_commands.h"

namespace {

int RunHelp(std::span<char* const> args);

const ZvoCommand kZvoCommands[] = {
    {"compile", "SONG.zvs [-o SONG.zvo]", "compile song text to a song file", RunCompile},
    {"decompile", "SONG.zvo [-o SONG.zvs]", "print a song file as song text", RunDecompile},
    {"help", "", "list the commands", RunHelp},
};

int RunHelp(std::span<char* const>) {
  std::printf("usage: zvo <command> [arguments]\n\ncommands:\n");
  for (const ZvoCommand& c : kZvoCommands)
    std::printf("  %-10s %-28s %s\n", c.name, c.usage, c.summary);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    RunHelp({});
    return 2;
  }
  for (const ZvoCommand& c : kZvoCommands)
    if (std::strcmp(argv[1], c.name) == 0)
      return c.run(std::span<char* const>(argv + 2, size_t(argc - 2)));
  std::fprintf(stderr, "zvo: unknown command '%s' (try 'zvo help')\n", argv[1]);
  return 2;
}
