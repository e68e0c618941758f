#pragma once
// The single-instance guard: a named lock that one process at a time holds,
// taken atomically and released by the system when the process ends, even
// after a crash. It is an exclusive lock on a file named for the guard and
// the user, in $XDG_RUNTIME_DIR, or else in a directory of the user's own,
// plinkat-UID under $TMPDIR (or /tmp), made with mode 0700 and used only
// while it belongs to the user and no one else may write in it: another
// user cannot hold the lock for us.
// Thread contract: window thread, at start-up.
#include <string>

// Takes the guard `name`; 1 when this process now holds it (until it ends),
// 0 when another process holds it; this process may take it again. Where no lock file can be made at all,
// 1: a guard that cannot work must not keep the program from starting.
[[nodiscard]] int AcquireSingleInstance(const char* name);

// Lets go of guard `name` and removes its file: for guards whose name no
// other process uses (one a process, as the headless program's), which
// would otherwise be left behind. Not for a shared guard: a process waiting
// on the removed file would then hold a lock no one else sees.
void ReleaseSingleInstance(const char* name);

// What a later copy learns of the holder of guard `name`: one line it gives
// (what it is: its title and edition), which the guard keeps with the
// holder's process id while the holder runs. Holder only, after taking it.
void DescribeSingleInstance(const char* name, const char* who);
// The line the holder of `name` gave, with its process, in printable text;
// "" when there is none to read. Any thread.
std::string SingleInstanceHolder(const char* name);
