#pragma once
// Modal message with an OK button. Texts are Shift-JIS, as every text of the
// program. The window thread (or a tool's main thread), and the timer thread
// when a song that follows by itself cannot be loaded.
//
// The desktop backend shows a real box; the headless backend records it.
// Until a backend installs its own, a message goes to stderr in UTF-8.

// Shows `text` under `caption` and returns when the user has dismissed it.
void ShowMessageBox(const char* text, const char* caption);

using MessageBoxHandler = void (*)(const char* text, const char* caption);
// Replaces how messages are shown; null restores the stderr fallback.
// Window thread (backends at start-up, tests).
void SetMessageBoxHandler(MessageBoxHandler handler);
