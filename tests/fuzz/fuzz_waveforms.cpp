// Fuzz target: any bytes as the waveform table ("WAVEDATA" and the file
// loader): a short table fills what it has, a long one is read up to 25,600
// bytes. Every melody voice is then built from the table (plain and
// pizzicato, waveforms picked by the bytes) and plays notes across all eight
// octaves through the mixer, so the table's extremes reach the kernels.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "sound/melody_voice.h"
#include "tests/fuzz/fuzz_rig.h"

namespace {

constexpr uint32_t kFramesPerNote = 256;

uint8_t ByteAt(std::span<const uint8_t> bytes, size_t at) { return bytes.empty() ? 0 : bytes[at % bytes.size()]; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  const RigResource table[] = {{"WAVEDATA", "WAVE", bytes}};
  // The engine reads "WAVEDATA" as it starts; the bytes shadow the made-up table.
  if (!OpenRig(RigEdition(ByteAt(bytes, 7)), table, false)) std::abort();
  if (size & 1) {
    if (!LoadWaveformTableFile(WriteRigFile(bytes).c_str())) std::abort();
  }
  uint8_t pizzicato[kMelodyVoiceCount];
  for (int8_t track = 0; track < kMelodyVoiceCount; ++track) {
    const int8_t waveform = int8_t(ByteAt(bytes, 3 * track) % kWaveformCount);
    pizzicato[track] = ByteAt(bytes, 3 * track + 1) & 1;
    if (!MakeMelodyInstrument(track, waveform, pizzicato[track])) std::abort();
  }
  for (int note = 0; note < 16; ++note) {
    const int8_t track = int8_t(note % kMelodyVoiceCount);
    const uint8_t key = uint8_t((note * 13 + ByteAt(bytes, note + 24)) % kVoiceKeyCount);
    const int tune = 1000 + int8_t(ByteAt(bytes, note + 40)) * 8;
    auto play = pizzicato[track] ? &PlayPizzicatoNote : &PlayMelodyNote;
    play(key, -1, track, tune);
    SetMelodyPan(uint8_t(ByteAt(bytes, note + 56) % 13), track);
    SetMelodyVolume(ByteAt(bytes, note + 72), track);
    RenderRig(kFramesPerNote);
    if (ByteAt(bytes, note + 88) & 1) play(0, 2, track, tune);   // released: ends at the pass's end
  }
  CloseRig();
  return 0;
}
