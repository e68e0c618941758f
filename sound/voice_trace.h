#pragma once
// Names of voice buffers and their operations, as song authors and the trace
// tests read them: "m<track>.<octave>.<copy>" for a melody buffer,
// "d<drum>" for a drum buffer; operations "play-loop", "play-once", "stop",
// "rewind", "frequency <samples per second>", "volume <hundredths of dB>",
// "pan <hundredths of dB>".
// Thread contract: under the engine lock (the banks must not change meanwhile).
#include <cstdint>
#include <string>

#include "platform/audio/sound_buffers.h"

// The buffer's name, or "" when it is no voice buffer (a slot, the primary).
std::string VoiceBufferName(const SoundBuffer* buffer);
// "<buffer> <operation>[ <value>]", or "" when the buffer is no voice buffer.
std::string DescribeVoiceOperation(const SoundBuffer* buffer, SoundBufferOp op, int32_t value);
