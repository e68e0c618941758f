#pragma once
// The single-instance guard: a named lock that one process at a time holds,
// taken atomically and released by the system when the process ends, even
// after a crash. It is an exclusive lock on a file named for the guard and
// the user, in $XDG_RUNTIME_DIR (or the temporary directory when unset).
// Thread contract: window thread, at start-up.

// Takes the guard `name`; 1 when this process now holds it (until it ends),
// 0 when another process holds it; this process may take it again. Where no lock file can be made at all,
// 1: a guard that cannot work must not keep the program from starting.
int AcquireSingleInstance(const char* name);
