#pragma once
// Files zvo writes whole or not at all: each is written beside the name
// asked for, under a unique temporary name, and renamed onto it only once
// every byte is written. A full disk, a file-size limit, a read-only
// directory or SIGINT/SIGTERM leave nothing under the asked name.
#include <string>

// Makes a new empty temporary file beside `path` and returns its name; empty
// (with "zvo: cannot write PATH: REASON") when the directory refuses it.
std::string MakeTemporaryBeside(const std::string& path);
// Renames `temporary` onto `path`; false (with a message, the temporary removed) when it cannot.
bool PutInPlace(const std::string& temporary, const std::string& path);
// Removes a temporary that will not be kept.
void DiscardTemporary(const std::string& temporary);

// From now on SIGINT and SIGTERM only mark the render interrupted, and a write
// past the file-size limit fails with EFBIG instead of killing the process.
void CatchRenderInterrupts();
// The signal that interrupted the render, or 0. Any thread.
int RenderInterruptSignal();
// "interrupted by SIGINT" or the like, for the one-line error.
std::string InterruptReason();
