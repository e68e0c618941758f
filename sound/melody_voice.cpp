#include "sound/melody_voice.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "editions/edition_profile.h"
#include "platform/system/file_read.h"
#include "platform/system/resources.h"
#include "platform/audio/stem_mix.h"
#include "sound/voice_device.h"

int8_t WaveformTable[kWaveformCount][kWaveformLength];

const OctaveRow OctaveTable[kOctaveCount] = {
    {256, 1, 4}, {256, 2, 8}, {128, 4, 12}, {128, 8, 16},
    {64, 16, 20}, {32, 32, 24}, {16, 64, 28}, {8, 128, 32},
};
const int16_t PitchTable[kPitchClassCount] = {262, 277, 294, 311, 330, 349, 370, 392, 415, 440, 466, 494};
const int16_t PanTable[kPanSteps] = {0, 43, 86, 129, 172, 215, 256, 297, 340, 383, 426, 469, 512};
const PcmFormat MelodyBufferFormat = {1, 1, 22050, 22050, 1, 8, 0};

namespace {

constexpr size_t kWaveformTableBytes = sizeof WaveformTable;

SoundBuffer* banks[kMelodyVoiceCount][kOctaveCount][2] = {};
MelodyTrackState states[kMelodyVoiceCount];

bool HaveDevice() { return VoiceDevice() != nullptr; }
bool ValidTrack(int track) { return track >= 0 && track < kMelodyVoiceCount; }

// The bank buffer for `key` on the track's current copy; null for keys past the
// eight octaves (96..254), which no bank holds.
SoundBuffer* KeyBuffer(int track, uint8_t key, int copy) {
  if (key >= kVoiceKeyCount) return nullptr;
  return banks[track][key / kPitchClassCount][copy];
}

SoundBuffer* CurrentBuffer(int track) {
  const MelodyTrackState& s = states[track];
  return s.last_key == 255 ? nullptr : KeyBuffer(track, s.last_key, s.alternate);
}

// One cycle (or `repeats` cycles) of the waveform at the octave's cycle length,
// taking every s-th sample with no filtering, as unsigned bytes.
std::vector<uint8_t> BufferImage(int waveform, const OctaveRow& row, bool pizzicato) {
  const int length = row.cycle_length * (pizzicato ? row.pizzicato_repeats : 1);
  const int step = kWaveformLength / row.cycle_length;
  std::vector<uint8_t> image(length);
  int p = 0;
  for (int i = 0; i < length; ++i) {
    image[i] = uint8_t(WaveformTable[waveform][p] + 128);
    p += step;
    if (p > 255) p -= 256;
  }
  return image;
}

bool FillBuffer(SoundBuffer* buffer, const std::vector<uint8_t>& image) {
  void *r1, *r2;
  uint32_t n1, n2;
  if (!LockSoundBuffer(buffer, &r1, &n1, &r2, &n2)) return false;
  std::memcpy(r1, image.data(), std::min<size_t>(n1, image.size()));
  if (n2 && image.size() > n1) std::memcpy(r2, image.data() + n1, std::min<size_t>(n2, image.size() - n1));
  if (!UnlockSoundBuffer(buffer, r1, n1, r2, n2)) return false;   // no memory for the data: still silent
  (void)SetSoundBufferPosition(buffer, 0);   // 0 is inside every buffer: it cannot be refused
  return true;
}

}  // namespace

int LoadWaveformTable() {
  if (!HaveDevice()) return 0;
  auto bytes = FindResource("WAVEDATA", "WAVE");
  if (!bytes) return 0;
  // A short resource fills what it has; the rest keeps its contents.
  std::memcpy(WaveformTable, bytes->data(), std::min(bytes->size(), kWaveformTableBytes));
  return 1;
}

int LoadWaveformTableFile(const char* path) {
  if (!HaveDevice()) return 0;
  std::vector<uint8_t> bytes;
  if (ReadUserFile(path, kWaveformTableBytes, true, bytes) != FileReadError::none) return 0;
  // A short file fills what it has, as a short resource does.
  std::memcpy(WaveformTable, bytes.data(), bytes.size());
  return 1;
}

int MakeMelodyInstrument(int8_t track, int8_t waveform, uint8_t pizzicato) {
  if (!HaveDevice() || !ValidTrack(track) || waveform < 0 || waveform >= kWaveformCount) return 0;
  ReleaseMelodyInstrument(track);
  SoundDevice* device = VoiceDevice();
  const uint32_t flags = CurrentEdition().VoiceBufferFlags();
  for (int octave = 0; octave < kOctaveCount; ++octave) {
    const std::vector<uint8_t> image = BufferImage(waveform, OctaveTable[octave], pizzicato != 0);
    for (int copy = 0; copy < 2; ++copy) {
      // Out of memory: the buffers made so far stay, the others stay empty
      // (silent), and the caller hears of it.
      SoundBuffer* b = CreateSoundBuffer(device, {flags, uint32_t(image.size()), &MelodyBufferFormat});
      if (!b) return 0;
      (void)SetSoundBufferStem(b, track);   // tools mix, mute and meter the tracks apart; 0..7 is always a stem
      if (!FillBuffer(b, image)) {
        ReleaseSoundBuffer(b);
        return 0;
      }
      banks[track][octave][copy] = b;
    }
  }
  return 1;
}

void ReleaseMelodyInstrument(int8_t track) {
  if (!ValidTrack(track)) return;
  for (auto& octave : banks[track])
    for (SoundBuffer*& b : octave) {
      if (b) ReleaseSoundBuffer(b);
      b = nullptr;
    }
}

void SetMelodyFrequency(int pitch_class, int8_t track, int tune) {
  if (!HaveDevice() || !ValidTrack(track) || pitch_class < 0 || pitch_class >= kPitchClassCount) return;
  for (int o = 0; o < kOctaveCount; ++o) {
    const OctaveRow& row = OctaveTable[o];
    const int rate = row.cycle_length * PitchTable[pitch_class] * row.octave_factor / 8 + tune - 1000;
    // A rate a fine tune puts out of range is refused: the buffer keeps the one it had.
    for (SoundBuffer* b : banks[track][o])
      if (b) (void)SetSoundBufferFrequency(b, uint32_t(rate));
  }
}

namespace {

// The play, stop and rewind operations below act on a buffer that exists, and
// refuse only a missing one: their results say nothing here.
void StopCurrent(int track) {
  if (SoundBuffer* b = CurrentBuffer(track)) {
    (void)StopSoundBuffer(b);
    (void)SetSoundBufferPosition(b, 0);
  }
}

void StartNote(uint8_t key, int8_t track, int tune, bool pizzicato) {
  MelodyTrackState& s = states[track];
  if (!KeyBuffer(track, key, s.alternate)) return;
  if (s.last_key == 255) {
    SetMelodyFrequency(key % kPitchClassCount, track, tune);
  } else {
    // The sounding note finishes its pass (a pizzicato note plays out on its own).
    if (!pizzicato)
      if (SoundBuffer* b = CurrentBuffer(track)) (void)PlaySoundBuffer(b, 0);
    s.alternate ^= 1;
    if (s.last_key != key) SetMelodyFrequency(key % kPitchClassCount, track, tune);
  }
  if (SoundBuffer* b = KeyBuffer(track, key, s.alternate)) (void)PlaySoundBuffer(b, pizzicato ? 0 : 1);
  s.last_key = key;
}

void PlayNote(uint8_t key, int mode, int8_t track, int tune, bool pizzicato) {
  if (!HaveDevice() || !ValidTrack(track)) return;
  MelodyTrackState& s = states[track];
  switch (mode) {
    case kNoteStart:
      StartNote(key, track, tune, pizzicato);
      break;
    case kNoteRelease:
      if (!KeyBuffer(track, key, s.alternate) || s.last_key == 255) return;
      if (!pizzicato)
        if (SoundBuffer* b = CurrentBuffer(track)) (void)PlaySoundBuffer(b, 0);
      s.last_key = 255;
      break;
    case kNoteStop:
      if (!KeyBuffer(track, key, s.alternate) || s.last_key == 255) return;
      StopCurrent(track);
      break;
    default:
      break;
  }
}

}  // namespace

void PlayMelodyNote(uint8_t key, int mode, int8_t track, int tune) { PlayNote(key, mode, track, tune, false); }

void PlayPizzicatoNote(uint8_t key, int mode, int8_t track, int tune) { PlayNote(key, mode, track, tune, true); }

void SetMelodyPan(uint8_t pan, int8_t track) {
  if (!HaveDevice() || !ValidTrack(track) || pan >= kPanSteps) return;
  // The pan table's values are all in range: nothing to refuse.
  if (SoundBuffer* b = CurrentBuffer(track)) (void)SetSoundBufferPan(b, (PanTable[pan] - 256) * 10);
}

void SetMelodyVolume(int volume, int8_t track) {
  if (!HaveDevice() || !ValidTrack(track)) return;
  // A volume past 255 is refused and the note keeps its level, as the voices leave what they cannot play.
  if (SoundBuffer* b = CurrentBuffer(track)) (void)SetSoundBufferVolume(b, volume * 8 - 2040);
}

SoundBuffer* MelodyBuffer(int track, int octave, int copy) {
  if (!ValidTrack(track) || octave < 0 || octave >= kOctaveCount || copy < 0 || copy > 1) return nullptr;
  return banks[track][octave][copy];
}

MelodyTrackState MelodyState(int track) { return ValidTrack(track) ? states[track] : MelodyTrackState{}; }

void ResetMelodyVoices() {
  for (int t = 0; t < kMelodyVoiceCount; ++t) {
    for (auto& octave : banks[t])
      for (SoundBuffer*& b : octave) b = nullptr;
    states[t] = {};
  }
}
