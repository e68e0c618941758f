/*
 * Clears melody state, then drum state, in one call.
 */
#include "sound/voices.h"

#include "sound/drum_voice.h"
#include "sound/melody_voice.h"

void ForgetVoices() {
  ResetMelodyVoices();
  ResetDrumVoices();
}
