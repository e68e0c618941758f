// zvo: the song tool. `zvo <command> ...`; `zvo help` lists the commands.
#include <cstdio>
#include <cstring>

#include "editions/edition_profile.h"
#include "platform/process_memory.h"
#include "tools/zvo/zvo_commands.h"

namespace {

int RunHelp(std::span<char* const> args);

const ZvoCommand kZvoCommands[] = {
    {"compile", "SONG.zvs [-o SONG.zvo]", "compile song text to a song file", RunCompile},
    {"decompile", "SONG.zvo [-o SONG.zvs]", "print a song file as song text", RunDecompile},
    {"info", "SONG | --song NAME [--json]", "what a song holds and how long it plays", RunInfo},
    {"list", "[--edition NAME] [--json]", "the edition's songs", RunList},
    {"trace", "SONG [--ticks N] [--repeat-one]", "the buffer operations of each tick", RunTrace},
    {"render",
     "SONG -o OUT.wav [--passes N] [--seconds S] [--no-fade | --repeat-one] | SONG --loop -o LOOP.wav "
     "[--intro INTRO.wav] | SONG --stems DIR | --all -o DIR",
     "render to WAV files, offline: passes then the fade, a seamless loop, or each track", RunRender},
    {"play", "SONG [--repeat-one]", "play through the audio device, steered from the keyboard", RunPlay},
    {"frames", "SONG --steps N|A,B-C -o DIR", "the window after chosen steps, as PNG files", RunFrames},
    {"soak", "[--edition NAME] [--passes N] [--no-compare] [--strict]",
     "every catalogue auto-advanced N times (2) on the virtual clock, checked for what long runs go wrong", RunSoak},
    {"help", "", "list the commands", RunHelp},
};

int RunHelp(std::span<char* const>) {
  std::printf("usage: zvo <command> [arguments]\n\n"
              "SONG is a song file; --song NAME takes a song of the edition instead,\n"
              "--edition NAME picks the edition (default %s).\n\ncommands:\n", kNewestEditionName);
  for (const ZvoCommand& c : kZvoCommands)
    std::printf("  %s %s\n      %s\n", c.name, c.usage, c.summary);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  KeepFreedMemory();  // renders load song after song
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
