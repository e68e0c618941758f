#pragma once
// Files zvo writes whole or not at all: each is written beside the name
// asked for, under a unique temporary name, and renamed onto it only once
// every byte is written. A full disk, a file-size limit, a read-only
// directory, a terminating signal or running out of memory leave nothing
// under the asked name and no temporary.
//
// The rename replaces a regular file (keeping its mode), a symlink (never
// what it points to) or nothing. An existing character device or FIFO, and
// /dev/stdout, /dev/stderr or /dev/fd/N, are no files to replace: the whole
// output is written into them once it is complete (a render goes to a
// temporary in $TMPDIR first). A directory, a name ending in '/', a block
// device, a socket and an empty name are refused.
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

// Makes a new empty temporary for output `path` and returns its name; empty
// (with "zvo: cannot write PATH: REASON") when the output is refused or the
// directory refuses the temporary. Until PutInPlace or DiscardTemporary, a
// terminating signal or an allocation failure removes it.
std::string MakeTemporaryBeside(const std::string& path);
// Puts `temporary` in place as `path` (a rename, or a copy into a device or
// FIFO); false (with a message, the temporary removed) when it cannot.
bool PutInPlace(const std::string& temporary, const std::string& path);
// Removes a temporary that will not be kept.
void DiscardTemporary(const std::string& temporary);
// Removes every temporary not yet put in place. Safe in a signal handler.
void DiscardAllTemporaries();

// Writes `size` bytes as the whole of output `path` ("-": standard output)
// as above; false with "zvo: cannot write PATH: REASON".
bool WriteOutputFile(const std::string& path, const void* data, size_t size);
// False (with a message) when `output` names the file `input` is: the input would be lost.
bool OutputIsNotInput(const std::string& input, const std::string& output);
// Makes directory `dir` and its parents as needed; false with "zvo: cannot
// make directory DIR: REASON". `made`, when given, receives the directories
// this call had to make, deepest first, for RemoveMadeDirectories.
bool MakeOutputDirectory(const std::string& dir, std::vector<std::string>* made = nullptr);
// Removes directories MakeOutputDirectory made, each only while it is empty.
void RemoveMadeDirectories(const std::vector<std::string>& made);

// Where to say what was written to `path`: standard error when the output
// itself is standard output (the line would end up inside the file), else standard output.
std::FILE* SummaryStream(const std::string& path);

// From now on SIGINT, SIGTERM, SIGHUP and SIGQUIT only mark the render
// interrupted, and a write past the file-size limit fails with EFBIG instead
// of killing the process.
void CatchRenderInterrupts();
// From now on those four signals, and SIGPIPE, remove the temporaries and
// end the process as the signal would. zvo's start, for every command.
void CleanUpOnTerminatingSignals();
// The signal that interrupted the render, or 0. Any thread.
int RenderInterruptSignal();
// "interrupted by SIGINT" or the like, for the one-line error.
std::string InterruptReason();
