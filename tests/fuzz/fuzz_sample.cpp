// Fuzz target: any bytes as a recorded sample (58-byte header, format record
// at byte 20, data length at byte 54). The reader either refuses them or
// hands out data that lies inside the bytes; the drum loaders and the slot
// loaders (resource and file) then build buffers from whatever format record
// the header carries, and the drum and the slot play through the mixer at odd
// rates, pans and volumes. A refused sample leaves the voice and the slot as
// they were.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/audio/sound_buffers.h"
#include "sound/drum_voice.h"
#include "sound/sample_resource.h"
#include "sound/sound_output.h"
#include "tests/fuzz/fuzz_rig.h"

namespace {

constexpr uint32_t kFrames = 2048;

// A header value the fuzzer already controls picks the edition and the playing settings.
uint8_t HeaderByte(std::span<const uint8_t> bytes, size_t at) { return at < bytes.size() ? bytes[at] : 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  SampleView sample;
  const bool readable = ReadSampleResource(bytes, sample);
  if (readable) {
    if (size < kSampleHeaderBytes || sample.data.data() != data + kSampleHeaderBytes ||
        sample.data.size() > size - kSampleHeaderBytes)
      std::abort();
  }

  // RIFF length and fact value are never read: they steer the run.
  const uint8_t key = HeaderByte(bytes, 4), pan = HeaderByte(bytes, 5), volume = HeaderByte(bytes, 6);
  const RigResource resources[] = {{"FUZZSAMPLE", "WAVE", bytes}};
  if (!OpenRig(RigEdition(HeaderByte(bytes, 46)), resources, false)) std::abort();

  SoundBuffer* before = SlotBuffer(1);
  SoundBuffer* before_file = SlotBuffer(2);
  const char* path = WriteRigFile(bytes).c_str();
  const int from_resource = LoadDrumSample("FUZZSAMPLE", 0);
  const int from_file = LoadDrumSampleFile(path, 1);
  const int slot = LoadSlotSample("FUZZSAMPLE", 1);
  const int slot_from_file = LoadSlotSampleFile(path, 2);
  if (!readable && (from_resource || from_file || slot || slot_from_file || SlotBuffer(1) != before ||
                    SlotBuffer(2) != before_file))
    std::abort();

  for (int8_t d = 0; d < 2; ++d) {
    SetDrumPan(uint8_t(pan % 14), d);   // 13 = past the pan table: ignored
    SetDrumVolume(volume, d);
    PlayDrum(key, 1, d);
  }
  SetSlotFrequency(1, key * 20);
  SetSlotPan(1, pan * 2);
  SetSlotVolume(1, volume + 45);
  PlaySlot(1, (volume & 1) ? kSlotLoop : kSlotRestartOnce);
  RenderRig(kFrames / 2);
  PlayDrum(uint8_t(key + 1), 1, 0);   // a retrigger mid-sample
  PlaySlot(1, kSlotStop);
  PlaySlot(1, kSlotLoop);
  RenderRig(kFrames / 2);
  CloseRig();
  return 0;
}
