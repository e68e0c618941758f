#pragma once
// Starting another program, detached: by an absolute path, with no
// arguments and no shell, so nothing from outside can change what runs.
// Thread contract: window thread.
#include <initializer_list>

// Starts the program at `absolute_path` (no arguments); 1 when it started,
// 0 when the path is not absolute, not an executable file, or the start failed.
[[nodiscard]] int LaunchProgram(const char* absolute_path);

// Starts the desktop's volume control: the first candidate that starts
// (/usr/bin/pavucontrol, then /usr/bin/pavucontrol-qt); 1 when one started.
// Later candidates are not tried once one has started, so it never opens twice.
[[nodiscard]] int StartVolumeControl();
// Test seam: the candidates StartVolumeControl tries; an empty list restores the default.
void SetVolumeControlCandidates(std::initializer_list<const char*> paths);

// Sets the variable `name`, which the environment does not set, for this
// program only: programs started by LaunchProgram get the environment without
// it. Thread contract: at start-up, before any other thread runs (setenv).
void SetOwnEnvironment(const char* name, const char* value);
