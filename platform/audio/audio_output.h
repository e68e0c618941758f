#pragma once
// Audio outputs: where a device's mix goes. Choose one before
// CreateSoundDevice; the device keeps the output it was created with.
//
//  device       the real audio device, through the backend a program installs
//               (platform/sdl); with no backend CreateSoundDevice returns null.
//               When the device will not open, or goes away while playing,
//               the output pulls the mix in real time and drops it (the clock
//               runs on), says so once, and tries the device again every second.
//               While nothing has sounded for a few seconds and no live timer
//               runs, the output rests: the device closes (where its backend
//               allows) and no thread of the output wakes; its clock counts
//               on as if it pulled silence. A play request or a live timer's
//               start opens it again, from the frame the clock has reached.
//  wav_file     pulled by the caller through RenderAudio; every frame rendered
//               is also appended to a WAV file (the header is kept valid).
//  null_output  a thread of its own pulls the mix in real time and drops it.
//  pulled       the caller pulls the mix through RenderAudio.
//  none         CreateSoundDevice returns null, as on a machine without sound.
//
// Every output renders through the one function RenderAudio. Limits: one
// device renders at a time (the most recently created one); the output
// format is the primary buffer's (UseAudioOutputFormat's until changed).
#include <cstdint>

#include "platform/audio/sound_buffers.h"

enum class AudioOutputKind { device, wav_file, null_output, pulled, none };

// Selects the output of devices created from now on; `wav_path` only for wav_file.
// The default is `device`. Any thread, before CreateSoundDevice.
void UseAudioOutput(AudioOutputKind kind, const char* wav_path = nullptr);

// Renders `frames` frames (0 to any count) of the current device's mix, in its
// output format, into `out` (frames × block_align bytes); silence when there
// is no device. Fires virtual-clock ticks at their samples. Returns `frames`.
// Thread contract: one caller at a time (the output's thread, or the test or
// tool that pulls); never allocates except inside virtual-clock callbacks.
uint32_t RenderAudio(void* out, uint32_t frames);

// Why the WAV file output lost bytes: the errno of the first failed write of
// the current device's file (full disk, file-size limit), or of the last
// released one's when no device is current; 0 while every byte reached the
// file, and for other outputs. Any thread.
int WavOutputError();

// The output format the next device starts in, so a program that knows its
// format opens the audio device once, in it; the devices after it start in
// the default output format again. 1 set, 0 refused (a format the mixer
// cannot output). Any thread, before CreateSoundDevice.
int UseAudioOutputFormat(const PcmFormat& format);

// The current device's output format; 1 and *format filled, 0 when no device. Any thread.
[[nodiscard]] int GetAudioOutputFormat(PcmFormat* format);
// Frames rendered so far by the current device (its output sample clock). Any thread.
uint64_t RenderedAudioFrames();

// The output frame leaving the speaker now, as near as the output knows:
// for a live output, the newest pass's first frame plus the time since it,
// less the one block the device plays before it; otherwise the frames
// rendered so far (offline, a frame "plays" as it is rendered). Views show a
// change stamped with a tick's frame once this reaches it. Any thread.
uint64_t EstimatedPlayingFrame();

// Tick operations the current device applied after their frame because the
// tick ran later than the lead allows (0 on a healthy run). Any thread.
uint64_t LateAudioOperations();

// The longest the rendering thread waited for a lock a caller held (render
// lock or device lock) since the last call, in ns; then counting starts
// again. The figure behind the waits stated in platform/audio/sound_buffers.h. Any thread.
uint64_t TakeLongestAudioWait();

// A live audio device that pulls through RenderAudio from a thread of its own.
struct AudioDeviceBackend {
  // Opens the device in `format`, pulling `block_frames` frames per call; 1 on success.
  int (*open)(const PcmFormat& format, uint32_t block_frames);
  // Stops pulling and closes the device; no RenderAudio call runs after it returns.
  void (*close)();
  // 1 once the open device went away (unplugged, its server gone); null when it cannot tell.
  int (*lost)() = nullptr;
  // 1 when the open device may be closed while nothing sounds and opened again
  // later; null: never (a capture to a file would start over when reopened).
  int (*may_rest)() = nullptr;
  // The longest block the device pulls, in ms (LiveBlockFrames; 0: 24 ms);
  // longer blocks wake the audio thread less often and delay a tick's sound more.
  uint32_t block_ms = 0;
};
// Installs the backend `device` outputs use (null removes it). Any thread, before CreateSoundDevice.
void InstallAudioDeviceBackend(const AudioDeviceBackend* backend);

// Where the device output says that it lost or found the device (one line,
// once per change); null: stderr, as "audio: TEXT". Any thread.
void SetAudioNoticeHandler(void (*handler)(const char* text));
// 1 while the device output plays through the real device, 0 while it plays silently or rests. Any thread.
int AudioDevicePlaying();
// 1 while the live output rests (closed, its thread asleep). Any thread.
int AudioOutputResting();
// A sound is wanted: counts as sound for the rest delay, and a resting output
// opens again. Any thread (a virtual tick's included); takes a lock that is
// never held for long.
void WakeAudioOutput();
// How long the output stays awake after its last sound, in ms (3,000; tests shorten it). Any thread.
void SetAudioRestDelay(uint32_t delay_ms);

// Frames per pull for live outputs at `samples_per_sec`: at most 24 ms, a power of two.
uint32_t LiveBlockFrames(uint32_t samples_per_sec);
