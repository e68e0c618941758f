// DirectSound output: the primary buffer in the output's own format, and one
// looping secondary buffer in that format, refilled block by block through
// RenderAudio just behind the play cursor by a thread of our own. The bytes
// handed over are the mix itself, so what plays equals an offline render,
// and each RenderAudio pass happens as a block leaves the buffer, which is
// what the live clock (clock_link) counts on.
#include <windows.h>
#include <mmsystem.h>
#include <dsound.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "platform/audio/audio_device.h"
#include "platform/audio/audio_output.h"
#include "platform/win32/win32_window.h"

namespace {

// Blocks in the looping buffer (each half a live block, about 12 ms: the
// feeding thread looks every millisecond whatever their size), and how
// many of them are kept rendered ahead of the one playing: enough that a
// late wake-up (the system may report the play cursor in steps of about
// 10 ms) never lets the cursor reach bytes not yet written, few enough that
// the picture shown with the live clock stays close to the sound heard.
constexpr DWORD kBlocks = 8;
constexpr DWORD kAhead = 4;

struct DirectSoundOutput {
  IDirectSound8* device = nullptr;
  IDirectSoundBuffer* primary = nullptr;
  IDirectSoundBuffer* stream = nullptr;
  DWORD block_bytes = 0;
  DWORD frame_bytes = 1;
  HANDLE stop = nullptr;
  std::thread feeder;
};
DirectSoundOutput output;   // opened and closed on one thread at a time (audio_output's)

void Release() {
  if (output.stream) output.stream->Release();
  if (output.primary) output.primary->Release();
  if (output.device) output.device->Release();
  if (output.stop) CloseHandle(output.stop);
  output = DirectSoundOutput{};
}

// Renders block `index` of the looping buffer.
bool Fill(DWORD index) {
  void* first = nullptr;
  void* second = nullptr;
  DWORD first_bytes = 0, second_bytes = 0;
  HRESULT r = output.stream->Lock(index * output.block_bytes, output.block_bytes, &first, &first_bytes, &second,
                                  &second_bytes, 0);
  if (r == DSERR_BUFFERLOST) {
    output.stream->Restore();
    r = output.stream->Lock(index * output.block_bytes, output.block_bytes, &first, &first_bytes, &second,
                            &second_bytes, 0);
  }
  if (FAILED(r)) return false;
  // A block never straddles the buffer's end, so the first part is all of it.
  RenderAudio(first, first_bytes / output.frame_bytes);
  output.stream->Unlock(first, first_bytes, second, second_bytes);
  return true;
}

// The feeding thread: keeps the kAhead blocks after the playing one rendered.
void Feed() {
  SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL);
  const bool fine = timeBeginPeriod(1) == TIMERR_NOERROR;
  DWORD next = 1;   // the next block to render; block 0 starts with silence
  do {
    DWORD play = 0, write = 0;
    if (FAILED(output.stream->GetCurrentPosition(&play, &write))) continue;
    const DWORD playing = play / output.block_bytes;
    while ((next + kBlocks - playing) % kBlocks <= kAhead) {
      if (!Fill(next)) break;
      next = (next + 1) % kBlocks;
    }
  } while (WaitForSingleObject(output.stop, 1) == WAIT_TIMEOUT);
  if (fine) timeEndPeriod(1);
}

// Fills the whole buffer with silence.
bool Silence(const PcmFormat& format) {
  void* bytes = nullptr;
  DWORD size = 0;
  if (FAILED(output.stream->Lock(0, 0, &bytes, &size, nullptr, nullptr, DSBLOCK_ENTIREBUFFER))) return false;
  FillMemory(bytes, size, format.bits_per_sample == 8 ? 0x80 : 0);
  output.stream->Unlock(bytes, size, nullptr, 0);
  return true;
}

int Open(const PcmFormat& format, uint32_t block_frames) {
  if (FAILED(DirectSoundCreate8(nullptr, &output.device, nullptr))) {
    Release();
    return 0;
  }
  // Before the main window exists the desktop stands in; the stream plays
  // whichever window has the focus (DSBCAPS_GLOBALFOCUS).
  HWND owner = Win32MainWindowHandle();
  if (!owner) owner = GetDesktopWindow();
  if (FAILED(output.device->SetCooperativeLevel(owner, DSSCL_PRIORITY))) {
    Release();
    return 0;
  }
  WAVEFORMATEX wave{};
  wave.wFormatTag = WAVE_FORMAT_PCM;
  wave.nChannels = static_cast<WORD>(format.channels);
  wave.nSamplesPerSec = format.samples_per_sec;
  wave.wBitsPerSample = static_cast<WORD>(format.bits_per_sample);
  wave.nBlockAlign = static_cast<WORD>(format.block_align);
  wave.nAvgBytesPerSec = format.samples_per_sec * format.block_align;

  DSBUFFERDESC primary{};
  primary.dwSize = sizeof primary;
  primary.dwFlags = DSBCAPS_PRIMARYBUFFER;
  if (SUCCEEDED(output.device->CreateSoundBuffer(&primary, &output.primary, nullptr)))
    output.primary->SetFormat(&wave);   // the system may keep its own; it then converts

  output.frame_bytes = format.block_align;
  output.block_bytes = std::max<uint32_t>(block_frames / 2, 1) * format.block_align;
  DSBUFFERDESC stream{};
  stream.dwSize = sizeof stream;
  stream.dwFlags = DSBCAPS_GETCURRENTPOSITION2 | DSBCAPS_GLOBALFOCUS;
  stream.dwBufferBytes = output.block_bytes * kBlocks;
  stream.lpwfxFormat = &wave;
  if (FAILED(output.device->CreateSoundBuffer(&stream, &output.stream, nullptr))) {
    Release();
    return 0;
  }
  if (!Silence(format)) {
    Release();
    return 0;
  }
  output.stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (!output.stop || FAILED(output.stream->Play(0, 0, DSBPLAY_LOOPING))) {
    Release();
    return 0;
  }
  output.feeder = std::thread(Feed);
  return 1;
}

void Close() {
  if (!output.device) return;
  SetEvent(output.stop);
  if (output.feeder.joinable()) output.feeder.join();   // no RenderAudio runs after this
  output.stream->Stop();
  Release();
}

const AudioDeviceBackend kDirectSoundBackend{Open, Close};

}  // namespace

void InstallSystemAudio() { InstallAudioDeviceBackend(&kDirectSoundBackend); }
