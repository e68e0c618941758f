// zvo render --stems DIR: the mix and each track on its own, rendered in one
// pass with the mixer's stem mixing (platform/audio/stem_mix.h): every voice buffer
// carries its track as its stem, melody tracks 0-7 and drum tracks 8-15.
// DIR/mix.wav is the mix as the stems make it; DIR/track-NN.wav each track.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "platform/audio/audio_output.h"
#include "platform/audio/stem_mix.h"
#include "platform/time/virtual_clock.h"
#include "sound/sound_output.h"
#include "tools/zvo/zvo_commands.h"
#include "tools/zvo/zvo_output_file.h"
#include "tools/zvo/zvo_render.h"
#include "tools/zvo/zvo_wav.h"

namespace {

struct StemFiles {
  SoundDevice* device = nullptr;
  uint32_t block_align = 0;
  WavStream tracks[kMaxStems];
  std::string paths[kMaxStems];
};

// After each block of the mix: each stem's frames of the same block.
void AppendStems(const uint8_t*, uint32_t frames, void* user) {
  auto& files = *static_cast<StemFiles*>(user);
  for (int s = 0; s < kMaxStems; ++s)
    AppendWavStream(files.tracks[s], StemAudio(files.device, s), size_t(frames) * files.block_align);
}

std::string TrackFileName(const std::string& dir, int track) {
  char name[32];
  std::snprintf(name, sizeof name, "/track-%02d.wav", track);
  return dir + name;
}

bool OpenStemFiles(StemFiles& files, const std::string& dir, const PcmFormat& format) {
  files.block_align = format.block_align;
  for (int s = 0; s < kMaxStems; ++s) {
    files.paths[s] = TrackFileName(dir, s);
    if (!OpenWavStream(files.tracks[s], files.paths[s], format)) return false;
  }
  return true;
}

// Keeps the files only when all of them are complete: a set with a track missing is no set.
bool CloseStemFiles(StemFiles& files, bool keep) {
  bool ok = keep;
  for (int s = 0; s < kMaxStems; ++s) {
    if (ok && files.tracks[s].file)
      ok = CloseWavStream(files.tracks[s], files.paths[s]);
    else
      AbandonWavStream(files.tracks[s]);
  }
  return ok;
}

}  // namespace

int RenderStems(const ZvoOptions& options, const std::string& dir, const RenderLength& length) {
  std::vector<uint8_t> bytes;
  SongImage image;
  if (!ReadZvoSong(options, bytes, image)) return 1;
  std::vector<std::string> made;
  if (!MakeOutputDirectory(dir, &made)) return 1;
  const std::string mix_path = dir + "/mix.wav";
  const std::string mix_temporary = MakeTemporaryBeside(mix_path);
  if (mix_temporary.empty()) return 1;
  UseAudioOutput(AudioOutputKind::wav_file, mix_temporary.c_str());
  UseVirtualClock(true);
  PrepareRenderLength(image.header, length);
  if (!StartZvoSong(options)) {
    CloseSoundDevice();
    DiscardTemporary(mix_temporary);
    RemoveMadeDirectories(made);   // a song that cannot play writes nothing, not even its directory
    return 1;
  }
  StemFiles files;
  files.device = engine_device.load();
  const PcmFormat format = ZvoOutputFormat();
  const uint32_t pull = kStemPullBytes / format.block_align;
  bool ok = UseStemMixing(files.device, true, pull) && OpenStemFiles(files, dir, format);
  const uint64_t frames = ok ? RenderRunning(image.header, length, &AppendStems, &files, pull) : 0;
  (void)UseStemMixing(files.device, false);   // off again on the device it was on for
  CloseSoundDevice();
  const int error = WavOutputError();
  if (ok && (RenderInterruptSignal() != 0 || error != 0)) {
    std::fprintf(stderr, "zvo: %s: %s; nothing written\n", ShownPath(dir).c_str(),
                 error != 0 ? std::strerror(error) : InterruptReason().c_str());
    ok = false;
  }
  ok = CloseStemFiles(files, ok) && PutInPlace(mix_temporary, mix_path);
  if (!ok) {
    DiscardTemporary(mix_temporary);
    return 1;
  }
  std::printf("%s: mix and %d tracks, %.2f s of audio at %u Hz, %u-bit\n", ShownPath(dir).c_str(), kMaxStems,
              double(frames) / format.samples_per_sec, format.samples_per_sec, format.bits_per_sample);
  return 0;
}
