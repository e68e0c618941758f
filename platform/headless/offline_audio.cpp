// Offline audio: the pulled or WAV output with the virtual clock.
#include "platform/headless/offline_audio.h"

#include <cstddef>

#include "platform/audio/audio_output.h"
#include "platform/time/virtual_clock.h"

void UseOfflineAudio(const char* wav_path) {
  UseAudioOutput(wav_path != nullptr ? AudioOutputKind::wav_file : AudioOutputKind::pulled, wav_path);
  UseVirtualClock(true);
}

void LeaveOfflineAudio() {
  UseAudioOutput(AudioOutputKind::device);
  UseVirtualClock(false);
}

std::vector<uint8_t> RenderOfflineFrames(uint32_t frames) {
  PcmFormat f = DefaultOutputFormat();
  (void)GetAudioOutputFormat(&f);   // without an output the default format stands, and the frames are silence
  std::vector<uint8_t> bytes(static_cast<size_t>(frames) * f.block_align);
  RenderAudio(bytes.data(), frames);
  return bytes;
}

std::vector<uint8_t> RenderOfflineMilliseconds(uint32_t ms) {
  PcmFormat f = DefaultOutputFormat();
  (void)GetAudioOutputFormat(&f);   // as above
  return RenderOfflineFrames(static_cast<uint32_t>(uint64_t{ms} * f.samples_per_sec / 1000));
}
