#include "tests/fuzz/fuzz_rig.h"

#include <unistd.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/engine.h"
#include "engine/song_format.h"
#include "platform/audio/audio_output.h"
#include "platform/window/message_box.h"
#include "platform/system/resources.h"
#include "platform/time/virtual_clock.h"
#include "sound/drum_voice.h"
#include "sound/melody_voice.h"
#include "sound/sound_output.h"
#include "sound/voice_device.h"
#include "tests/support/sample_builder.h"

namespace {

struct Stored {
  std::string name, type;
  std::vector<uint8_t> bytes;
};

// Built once: the made-up resources every input starts from.
const std::vector<Stored>& MadeUpResources() {
  static const std::vector<Stored> made = [] {
    std::vector<Stored> out;
    out.push_back({"WAVEDATA", "WAVE", SineWaveformTable()});
    for (int i = 0; i < kDrumNameCount; ++i) {
      std::vector<uint8_t> data(300);
      for (size_t n = 0; n < data.size(); ++n)
        data[n] = uint8_t(128 + std::lround(100 * std::exp(-double(n) / 90) * std::sin(n * (0.1 + 0.05 * i))));
      std::string name = DrumNameTable[i];
      for (char& c : name) c = char(std::toupper(static_cast<unsigned char>(c)));
      out.push_back({name, "WAVE", SampleResourceBytes(data)});
    }
    out.push_back({"DUMMY", "WAVE", SampleResourceBytes(std::vector<uint8_t>(1000, 128))});
    return out;
  }();
  return made;
}

std::vector<ResourceEntry> entries;

// The device reaches the voices without the song engine.
int StartVoicesOnly(SoundDevice* device) {
  UseVoiceDevice(device);
  return device && LoadWaveformTable();
}

void EndVoicesOnly() {
  for (int i = 0; i < kMelodyVoiceCount; ++i) {
    ReleaseMelodyInstrument(int8_t(i));
    ReleaseDrumSample(i);
  }
  UseVoiceDevice(nullptr);
}

void QuietMessageBox(const char*, const char*) {}

}  // namespace

int OpenRig(const EditionProfile& edition, std::span<const RigResource> extra, bool with_engine) {
  // A refused file says so in a box; thousands of boxes a second would only fill the log.
  SetMessageBoxHandler(&QuietMessageBox);
  if (with_engine) {
    JoinEngineToSoundDevice();
  } else {
    sound_device_hooks = {.EngineStart = &StartVoicesOnly, .EngineStop = nullptr, .EngineEnd = &EndVoicesOnly,
                          .ResetEngine = nullptr};
  }
  SelectEdition(edition);
  UseAudioOutput(AudioOutputKind::pulled);
  UseVirtualClock(true);
  entries.clear();
  for (const RigResource& r : extra) entries.push_back({r.name, r.type, r.bytes.data(), r.bytes.size()});
  for (const Stored& s : MadeUpResources())
    entries.push_back({s.name.c_str(), s.type.c_str(), s.bytes.data(), s.bytes.size()});
  UseResourceTable({entries.data(), entries.size()});
  return OpenSoundDevice();
}

void CloseRig() {
  CloseSoundDevice();
  ResetEngine();
  UseResourceTable({nullptr, 0});
}

const EditionProfile& RigEdition(uint8_t selector) {
  const auto all = AllEditionProfiles();
  return *all[all.size() - 1 - selector % all.size()];
}

void RenderRig(uint32_t frames) {
  static std::vector<uint8_t> block;
  PcmFormat format{};
  if (!GetAudioOutputFormat(&format)) return;
  block.resize(size_t(frames) * format.block_align);
  RenderAudio(block.data(), frames);
}

const std::string& WriteRigFile(std::span<const uint8_t> bytes) {
  // In memory where the machine has it: rewriting a file on disk thousands of
  // times a second costs a flush of its data at every truncate.
  static const std::string path = [] {
    const char* dir = std::getenv("TMPDIR");
    if (!dir || !*dir) dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    return std::string(dir) + "/plinkat-fuzz-" + std::to_string(getpid()) + ".bin";
  }();
  static const bool cleaned = [] { return std::atexit([] { std::remove(path.c_str()); }) == 0; }();
  (void)cleaned;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();   // the scratch file is the harness's own; without it nothing is tested
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  return path;
}
