#pragma once
// The subcommands of zvo. To add one: write tools/zvo/zvo_<name>.cpp with its
// Run function, declare it here and add a row to kZvoCommands in zvo_main.cpp.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Arguments after the subcommand name. Returns the process exit code.
using ZvoRun = int (*)(std::span<char* const> args);

struct ZvoCommand {
  const char* name;     // e.g. "compile"
  const char* usage;    // arguments after the name
  const char* summary;  // one line for `zvo help`
  ZvoRun run;
};

int RunCompile(std::span<char* const> args);
int RunDecompile(std::span<char* const> args);
int RunInfo(std::span<char* const> args);
int RunList(std::span<char* const> args);
int RunTrace(std::span<char* const> args);
int RunRender(std::span<char* const> args);
int RunPlay(std::span<char* const> args);
int RunFrames(std::span<char* const> args);
int RunSoak(std::span<char* const> args);
int RunImport(std::span<char* const> args);
int RunExport(std::span<char* const> args);

// The largest input file a command reads, unless it says less.
constexpr size_t kLargestInput = size_t(64) << 20;
// Reads a whole input file of at most `most` bytes; false with
// "zvo: cannot VERB PATH: REASON" ("read" unless the command says its own).
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes, size_t most = kLargestInput,
                   const char* verb = "read");
// `path` as it can be shown in a message: bytes that are not UTF-8, and control characters, as \xNN.
std::string ShownPath(const std::string& path);
// Outside text (an argument, a word of a song) as shown in a message: escaped
// as ShownPath, and cut after `most` bytes with "..." so that a message stays one short line.
constexpr size_t kShownExcerptBytes = 60;
std::string ShownText(std::string_view text, size_t most = kShownExcerptBytes);
// Prints "zvo: REASON" and the usage line; returns 2, the status of a command line not understood.
int RefuseArguments(const std::string& reason, const std::string& usage);
// "zvo COMMAND ARGUMENTS": the usage line of a command of the table.
std::string ZvoUsage(const char* command);
