#pragma once
// How the process keeps the memory it frees. Every song change frees a few
// megabytes of sound buffers and builds as many again; the C library would
// hand the freed heap back to the system and then take every page of it
// back one fault at a time, which in some processes made song loading half
// of an offline render's time.
// Thread contract: once, at start-up, before other threads allocate.

// Keeps freed memory in the process for the next allocations (up to the
// largest heap the process has had). 1 where the C library takes the
// setting, 0 where it has none (the process then runs as before).
[[nodiscard]] int KeepFreedMemory();
