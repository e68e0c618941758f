#pragma once
// The sixteen voices together: what is done to every melody and drum voice at once.
// Thread contract: window thread (or a tool's main thread), as the device closes.

// Forgets every buffer and note state without releasing (the device they lived on is gone).
void ForgetVoices();
