#pragma once
// Sound mixing: one device, a primary buffer standing for the output stream,
// and secondary buffers of PCM data (8-bit unsigned or 16-bit signed, mono or
// stereo, 100 to 200,000 samples per second) mixed into it, each at its own
// rate, volume and pan.
//
// Play semantics:
//  1. Loop on a stopped buffer starts at its position and repeats the whole buffer.
//  2. Once on a buffer playing looped lets the current pass run to the end, then stops.
//  3. A buffer played once stops at its end with its position back at the start.
//  4. Play on a playing buffer does not restart it; only its looping changes.
// A new buffer stands stopped at position 0, full volume, centre pan.
// What callers see follows these at once; what is heard does not cut the
// waveform: a start fades in and a stop, a jump of position or a release
// while playing fades out over a ramp (the fading sound is the renderer's
// alone: the buffer reports stopped at once), a pass played once fades out
// over its last ramp before its end, and a volume or pan moves to its new
// value over a ramp.
// Where the mixed sound goes (audio device, WAV file, nothing, a test) is
// chosen before the device is created: see platform/audio/audio_output.h.
//
// Thread contract: every operation may be called from any thread.
// Waits: a caller holds the device lock to queue one operation (now and then
// also to grow, by allocation, the list that hands retired objects back) and
// the render lock only to read the output's format or position, or, when
// nobody pulls and 8,192 operations are queued, to apply them all. The
// rendering thread takes the render lock once a pass and the device lock a
// few times per 1,024-frame block, so in a program that keeps pulling it waits
// for at most one queue push, unless the scheduler preempts a caller that
// holds the lock: then it waits for that caller's next time slice. Measured
// with bench_audio_wait on the 2-core machine (docs/audio.md): the longest
// wait was 0.85 to 3.8 ms with one caller thread, 5 to 33 ms with three
// (more busy threads than cores).
#include <cstdint>

struct SoundDevice;   // null = no device
struct SoundBuffer;   // null = no buffer

// Groups a device can mix its buffers in before the output (platform/audio/stem_mix.h).
constexpr int kMaxStems = 16;

// PCM format record: tag 1 = PCM.
struct PcmFormat {
  uint16_t format_tag;
  uint16_t channels;
  uint32_t samples_per_sec;
  uint32_t avg_bytes_per_sec;
  uint16_t block_align;
  uint16_t bits_per_sample;
  uint16_t extra_size;
};

// Buffer capability flags (kept and reported; focus changes nothing audible here).
constexpr uint32_t kBufferPrimary = 0x0001;
constexpr uint32_t kBufferStatic = 0x0002;
constexpr uint32_t kBufferFrequencyControl = 0x0020;
constexpr uint32_t kBufferPanControl = 0x0040;
constexpr uint32_t kBufferVolumeControl = 0x0080;
constexpr uint32_t kBufferStickyFocus = 0x4000;
constexpr uint32_t kBufferGlobalFocus = 0x8000;

// Volume and pan limits in hundredths of a decibel.
constexpr int32_t kVolumeFull = 0;
constexpr int32_t kVolumeSilent = -10000;
constexpr int32_t kPanLeft = -10000;
constexpr int32_t kPanRight = 10000;

// A buffer to create: flags, byte count and format. The primary buffer has
// kBufferPrimary, no byte count and no format.
struct BufferDescription {
  uint32_t flags;
  uint32_t bytes;
  const PcmFormat* format;
};

// How long a ramp takes, in microseconds of output, whatever the output rate.
constexpr uint32_t kRampMicroseconds = 2000;
// Output frames of a ramp at `rate` output frames a second (at least 1). Any thread.
uint32_t RampFrames(uint32_t rate);

// The output format of a new device, until SetSoundBufferFormat on its
// primary buffer: 22,050 Hz, 8-bit, stereo. Any thread.
PcmFormat DefaultOutputFormat();

// The device on the output chosen by UseAudioOutput; null when none can be opened.
[[nodiscard]] SoundDevice* CreateSoundDevice();
// A stopped buffer at position 0, full volume, centre pan; null on failure
// (bad format, zero bytes for a secondary buffer, no device).
[[nodiscard]] SoundBuffer* CreateSoundBuffer(SoundDevice* device, const BufferDescription& description);
// The secondary buffers the device holds now; 0 without a device. Any thread.
uint32_t SoundBufferCount(SoundDevice* device);
// Asked with a secondary buffer's size before its memory is taken (create and
// unlock); false refuses, as a machine out of memory would: the call returns
// null or 0 and changes nothing. Null (the default) allows all. For tests. Any thread.
using SampleMemoryGate = bool (*)(uint32_t bytes);
void SetSampleMemoryGate(SampleMemoryGate gate);
// The whole buffer as one or two writable regions (region 2 may be empty); 1 on success.
[[nodiscard]] int LockSoundBuffer(SoundBuffer* buffer, void** region1, uint32_t* bytes1, void** region2,
                                  uint32_t* bytes2);
// Publishes what was written into the regions of the matching Lock; 1 on success.
[[nodiscard]] int UnlockSoundBuffer(SoundBuffer* buffer, void* region1, uint32_t bytes1, void* region2,
                                    uint32_t bytes2);
// looping 1 = loop, 0 = once (see the play semantics above); 1 on success.
[[nodiscard]] int PlaySoundBuffer(SoundBuffer* buffer, int looping);
// Stops where it stands; the position is kept.
[[nodiscard]] int StopSoundBuffer(SoundBuffer* buffer);
// Play position in bytes from the start of the buffer.
[[nodiscard]] int SetSoundBufferPosition(SoundBuffer* buffer, uint32_t position);
// Playback rate in samples per second, 100 to 200,000.
[[nodiscard]] int SetSoundBufferFrequency(SoundBuffer* buffer, uint32_t samples_per_sec);
// Attenuation in hundredths of a dB: 0 = full, -10000 = silent.
[[nodiscard]] int SetSoundBufferVolume(SoundBuffer* buffer, int32_t hundredths_db);
// Hundredths of a dB: negative attenuates the right channel, positive the left.
[[nodiscard]] int SetSoundBufferPan(SoundBuffer* buffer, int32_t hundredths_db);
// On the primary buffer: the output format, 1 applied, 0 refused. On a
// secondary buffer: accepted (1) and the buffer is unchanged.
[[nodiscard]] int SetSoundBufferFormat(SoundBuffer* buffer, const PcmFormat& format);
// The handle is gone afterwards.
void ReleaseSoundBuffer(SoundBuffer* buffer);
void ReleaseSoundDevice(SoundDevice* device);

// What a buffer is doing, for tests and tools.
struct SoundBufferState {
  uint32_t flags;
  uint32_t bytes;
  PcmFormat format;
  bool playing;
  bool looping;
  uint32_t position;     // bytes
  uint32_t frequency;    // samples per second
  int32_t volume;        // hundredths of a dB
  int32_t pan;           // hundredths of a dB
};
// 1 and *state filled when the buffer exists.
[[nodiscard]] int GetSoundBufferState(const SoundBuffer* buffer, SoundBufferState* state);
// The data the buffer holds (after Unlock), for tests and tools.
const uint8_t* SoundBufferData(const SoundBuffer* buffer);

// Buffer operations as a listener sees them, in call order, on the calling thread.
enum class SoundBufferOp { play_loop, play_once, stop, rewind, frequency, volume, pan };
using SoundBufferListener = void (*)(const SoundBuffer* buffer, SoundBufferOp op, int32_t value,
                                     void* user);
// One listener at a time; null removes it. Set it before the operations to watch.
void ListenToSoundBuffers(SoundBufferListener listener, void* user);
