#include "sound/voices.h"

#include "sound/drum_voice.h"
#include "sound/melody_voice.h"

// A secondary buffer accepts any format and keeps its own: nothing to hear of.
void SetVoiceBuffersFormat(const PcmFormat& format) {
  for (int d = 0; d < kDrumVoiceCount; ++d)
    if (SoundBuffer* b = DrumBuffer(d)) (void)SetSoundBufferFormat(b, format);
  for (int t = 0; t < kMelodyVoiceCount; ++t)
    for (int o = 0; o < kOctaveCount; ++o)
      for (int c = 0; c < 2; ++c)
        if (SoundBuffer* b = MelodyBuffer(t, o, c)) (void)SetSoundBufferFormat(b, format);
}

void ForgetVoices() {
  ResetMelodyVoices();
  ResetDrumVoices();
}
