#include "tests/support/sound_fixture.h"

#include <cmath>
#include <cstring>

#include "editions/edition_profile.h"
#include "engine/engine.h"
#include "engine/song.h"
#include "platform/audio/audio_output.h"
#include "platform/time/virtual_clock.h"
#include "sound/sound_output.h"
#include "sound/voice_trace.h"

namespace {

std::vector<std::string> seen;

void Listen(const SoundBuffer* buffer, SoundBufferOp op, int32_t value, void*) {
  std::string line = DescribeVoiceOperation(buffer, op, value);
  if (!line.empty()) seen.push_back(line);
}

}  // namespace

SoundFixture::SoundFixture(const char* edition) {
  SelectEdition(*FindEditionProfile(edition));
  JoinEngineToSoundDevice();
  UseAudioOutput(AudioOutputKind::pulled);
  UseVirtualClock(true);
  resources.Add("WAVEDATA", "WAVE", SineWaveformTable());
  // Each drum a short decaying tone of its own pitch, so tests can tell them apart.
  for (int i = 0; i < kDrumNameCount; ++i) {
    std::vector<uint8_t> data(400);
    for (size_t n = 0; n < data.size(); ++n)
      data[n] = uint8_t(128 + std::lround(100 * std::exp(-double(n) / 120) * std::sin(n * (0.1 + 0.05 * i))));
    std::string name = DrumNameTable[i];
    for (char& c : name) c = char(std::toupper(c));
    resources.Add(name, "WAVE", SampleResourceBytes(data));
  }
  resources.Add("DUMMY", "WAVE", SampleResourceBytes(std::vector<uint8_t>(1000, 128)));
  seen.clear();
  ListenToSoundBuffers(&Listen, nullptr);
}

SoundFixture::~SoundFixture() {
  CloseSoundDevice();
  ResetEngine();
  ListenToSoundBuffers(nullptr, nullptr);
  UseVirtualClock(false);
  UseAudioOutput(AudioOutputKind::device);
  SelectEdition(*FindEditionProfile(kNewestEditionName));
  seen.clear();
}

std::vector<std::string> SoundFixture::Take() {
  std::vector<std::string> out;
  out.swap(seen);
  return out;
}

std::vector<int16_t> SoundFixture::Render(uint32_t frames) {
  PcmFormat format{};
  (void)GetAudioOutputFormat(&format);   // without an output it stays empty, and the fallbacks below serve
  const uint32_t block = format.block_align ? format.block_align : 2;
  std::vector<uint8_t> bytes(size_t(frames) * block);
  RenderAudio(bytes.data(), frames);
  std::vector<int16_t> out;
  const int channels = format.channels ? format.channels : 2;
  for (uint32_t f = 0; f < frames; ++f)
    for (int c = 0; c < 2; ++c) {
      const int ch = channels == 1 ? 0 : c;
      if (format.bits_per_sample == 16) {
        int16_t v;
        std::memcpy(&v, &bytes[f * block + ch * 2], 2);
        out.push_back(v);
      } else {
        out.push_back(int16_t((bytes[f * block + ch] - 128) << 8));
      }
    }
  return out;
}
