#include "tests/support/sound_fixture.h"

#include <cmath>
#include <cstring>

#include "editions/edition_profile.h"
#include "engine/engine.h"
#include "engine/song.h"
#include "platform/audio_output.h"
#include "platform/virtual_clock.h"
#include "sound/sound_output.h"
#include "sound/voice_trace.h"

namespace {

std::vector<std::string> seen;

void Listen(const SoundBuffer* buffer, SoundBufferOp op, int32_t value, void*) {
  std::string line = DescribeVoiceOperation(buffer, op, value);
  if (!line.empty()) seen.push_back(line);
}

void Put(std::vector<uint8_t>& out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(uint8_t(v >> (8 * i)));
}
void PutTag(std::vector<uint8_t>& out, const char* tag) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(tag[i]));
}

}  // namespace

std::vector<uint8_t> SampleResourceBytes(const std::vector<uint8_t>& data, uint32_t rate,
                                         uint16_t format_length, int64_t claimed) {
  std::vector<uint8_t> out;
  PutTag(out, "RIFF");
  Put(out, uint32_t(50 + data.size()), 4);
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  Put(out, format_length, 4);
  Put(out, 1, 2);       // PCM
  Put(out, 1, 2);       // mono
  Put(out, rate, 4);
  Put(out, rate, 4);    // bytes per second
  Put(out, 1, 2);       // block align
  Put(out, 8, 2);       // bits
  Put(out, 0, 2);       // extra size
  PutTag(out, "fact");
  Put(out, 4, 4);
  Put(out, uint32_t(data.size()), 4);
  PutTag(out, "data");
  Put(out, uint32_t(claimed >= 0 ? claimed : int64_t(data.size())), 4);
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

std::vector<uint8_t> SineWaveformTable() {
  std::vector<uint8_t> table(100 * 256);
  for (int w = 0; w < 100; ++w)
    for (int i = 0; i < 256; ++i)
      table[w * 256 + i] = uint8_t(int8_t(std::lround(60 * std::sin(2 * M_PI * (w % 4 + 1) * i / 256.0))));
  return table;
}

SoundFixture::SoundFixture(const char* edition) {
  SelectEdition(*FindEditionProfile(edition));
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
  GetAudioOutputFormat(&format);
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
