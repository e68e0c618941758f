/*
 * Turns a buffer pointer into readable trace text by looking for the same address in the melody
 * banks, then among the drums.
 */
#include "sound/voice_trace.h"

#include "sound/drum_voice.h"
#include "sound/melody_voice.h"

std::string VoiceBufferName(const SoundBuffer* buffer) {
  // Empty bank places are null too, so without this check a null buffer would take the name of the
  // first empty one.
  if (!buffer) return "";
  for (int t = 0; t < 8; ++t)
    for (int o = 0; o < kOctaveCount; ++o)
      for (int c = 0; c < 2; ++c)
        if (MelodyBuffer(t, o, c) == buffer)
          return "m" + std::to_string(t) + "." + std::to_string(o) + "." + std::to_string(c);
  for (int d = 0; d < kDrumVoiceCount; ++d)
    if (DrumBuffer(d) == buffer) return "d" + std::to_string(d);
  return "";
}

// Frequency 22050 on track 2, octave 4, copy 1 reads "m2.4.1 frequency 22050".
std::string DescribeVoiceOperation(const SoundBuffer* buffer, SoundBufferOp op, int32_t value) {
  std::string name = VoiceBufferName(buffer);
  if (name.empty()) return "";
  switch (op) {
    case SoundBufferOp::play_loop: return name + " play-loop";
    case SoundBufferOp::play_once: return name + " play-once";
    case SoundBufferOp::stop: return name + " stop";
    case SoundBufferOp::rewind: return name + " rewind";
    case SoundBufferOp::frequency: return name + " frequency " + std::to_string(value);
    case SoundBufferOp::volume: return name + " volume " + std::to_string(value);
    case SoundBufferOp::pan: return name + " pan " + std::to_string(value);
  }
  // Reached only by a value outside the cases above.
  return "";
}
