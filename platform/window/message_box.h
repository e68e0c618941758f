#pragma once
// Modal message with an OK button. Texts are Shift-JIS, as every text of the
// program. Window thread only (or a tool's main thread).
//
// The desktop backend shows a real box; the headless backend records it.
// Until a backend installs its own, a message goes to stderr in UTF-8.

// Shows `text` under `caption` and returns when the user has dismissed it.
void ShowMessageBox(const char* text, const char* caption);

using MessageBoxHandler = void (*)(const char* text, const char* caption);
// Replaces how messages are shown; null restores the stderr fallback.
void SetMessageBoxHandler(MessageBoxHandler handler);
