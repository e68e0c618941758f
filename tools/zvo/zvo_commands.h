#pragma once
// The subcommands of zvo. To add one: write tools/zvo/zvo_<name>.cpp with its
// Run function, declare it here and add a row to kZvoCommands in zvo_main.cpp.
#include <cstdint>
#include <span>
#include <string>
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

// Whole-file helpers shared by the subcommands; both print their own errors.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes);
bool WriteWholeFile(const std::string& path, const void* data, size_t size);
// `path` as it can be shown in a message: bytes that are not UTF-8, and control characters, as \xNN.
std::string ShownPath(const std::string& path);
