#pragma once
// The sixteen voices together: what is done to every melody and drum buffer at once.
// Thread contract: window thread or timer thread, under the engine lock.
#include "platform/audio/sound_buffers.h"

// Asks each drum buffer, then each melody buffer (track, octave, copy), for
// `format`; voice buffers accept and keep their own.
void SetVoiceBuffersFormat(const PcmFormat& format);
// Forgets every buffer and note state without releasing (the device they lived on is gone).
void ForgetVoices();
