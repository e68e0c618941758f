// zvo: the song tool. `zvo <command> ...`; `zvo help` lists the commands.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

#include "editions/edition_profile.h"
#include "platform/window/message_box.h"
#include "platform/system/process_memory.h"
#include "platform/system/text.h"
#include "tools/zvo/zvo_commands.h"
#include "tools/zvo/zvo_output_file.h"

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
    {"play", "SONG [--repeat-one] [--watch]",
     "play through the audio device, steered from the keyboard; --watch: each save plays on at its step", RunPlay},
    {"frames", "SONG --steps N|A,B-C -o DIR", "the window after chosen steps, as PNG files", RunFrames},
    {"soak", "[--edition NAME] [--passes N] [--no-compare] [--strict]",
     "every catalogue auto-advanced N times (2) on the virtual clock, checked for what long runs go wrong", RunSoak},
    {"import", "SCORE.mid|.musicxml|.xml|.mxl [-o SONG.zvs]",
     "a MIDI file or a MusicXML score as song text, saying what it chose and dropped", RunImport},
    {"export", "--midi OUT.mid SONG|--song NAME [--passes N]",
     "a song as a MIDI file: the first pass, and the loop N - 1 more times", RunExport},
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

const ZvoCommand* FindCommand(const char* name) {
  for (const ZvoCommand& c : kZvoCommands)
    if (std::strcmp(name, c.name) == 0) return &c;
  return nullptr;
}

bool AsksForHelp(std::span<char* const> args) {
  for (const char* a : args)
    if (std::strcmp(a, "--help") == 0 || std::strcmp(a, "-h") == 0) return true;
  return false;
}

// Whatever went to standard output must have arrived: a full disk or a closed
// pipe is an error, not a success.
int CheckStandardOutput(int status) {
  errno = 0;
  const bool flushed = std::fflush(stdout) == 0;
  const int error = errno;
  if (flushed && !std::ferror(stdout)) return status;
  std::fprintf(stderr, "zvo: cannot write standard output: %s\n",
               error != 0 ? std::strerror(error) : "a write failed");
  return status == 0 ? 1 : status;
}

int RunCommand(const ZvoCommand& c, std::span<char* const> args) {
  try {
    return c.run(args);
  } catch (const std::bad_alloc&) {
    // Out of memory anywhere in a command: one line, and no temporary left behind.
    DiscardAllTemporaries();
    std::fputs("zvo: out of memory\n", stderr);
    return 1;
  }
}

// The engine's message boxes, one line each, escaped.
void PrintMessageBox(const char* text, const char* caption) {
  std::string line = ShownShiftJis(caption) + ": " + ShownShiftJis(text);
  for (char& c : line)
    if (c == '\r' || c == '\n') c = ' ';
  std::fprintf(stderr, "%s\n", ShownText(line, 400).c_str());
}

}  // namespace

std::string ZvoUsage(const char* command) {
  const ZvoCommand* c = FindCommand(command);
  return c ? std::string("zvo ") + c->name + " " + c->usage : "zvo help";
}

int main(int argc, char** argv) {
  (void)KeepFreedMemory();  // renders load song after song; without the setting only slower
  CleanUpOnTerminatingSignals();
  SetMessageBoxHandler(&PrintMessageBox);
  if (argc < 2) {
    RunHelp({});
    return 2;
  }
  if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)
    return CheckStandardOutput(RunHelp({}));
  const ZvoCommand* c = FindCommand(argv[1]);
  if (c == nullptr) {
    std::fprintf(stderr, "zvo: unknown command '%s' (try 'zvo help')\n", ShownText(argv[1]).c_str());
    return 2;
  }
  const std::span<char* const> args(argv + 2, size_t(argc - 2));
  if (AsksForHelp(args)) {
    std::printf("usage: zvo %s %s\n      %s\n", c->name, c->usage, c->summary);
    return CheckStandardOutput(0);
  }
  return CheckStandardOutput(RunCommand(*c, args));
}
