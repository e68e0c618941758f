#pragma once
// WAV files the render commands write themselves: a whole file with loop
// points (a `smpl` chunk with one forward loop, and a `cue ` chunk where the
// loop does not start at the file's start), and files written a block at a
// time (the stems). PCM in the output format, little-endian.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/audio/sound_buffers.h"

// Loop points in frames: the loop plays frames [start, end) again and again.
struct WavLoop {
  uint32_t start = 0;
  uint32_t end = 0;
  bool cue = false;   // also a cue point at `start` (songs with an intro)
};

// Writes `bytes` (whole frames of `format`), with `loop` as a smpl (and a
// cue) chunk unless null, to a temporary for output `path` and returns its
// name, for PutInPlace; empty with a message ("...; nothing written").
std::string WriteWavWithLoop(const std::string& path, const PcmFormat& format, const std::vector<uint8_t>& bytes,
                             const WavLoop* loop);

// A WAV file written a block at a time, beside its name; the header's sizes
// are set on close and the file renamed onto its name when complete.
struct WavStream {
  std::FILE* file = nullptr;
  std::string temporary;   // where the bytes go until the file is complete
  PcmFormat format{};
  uint64_t data_bytes = 0;
};
// Opens a temporary beside `path` for `format`; false with a message.
bool OpenWavStream(WavStream& wav, const std::string& path, const PcmFormat& format);
// Appends `size` bytes of whole frames.
void AppendWavStream(WavStream& wav, const void* bytes, size_t size);
// Writes the final sizes, closes and renames onto `path`; false (with a
// message, nothing under `path`) when any write failed.
bool CloseWavStream(WavStream& wav, const std::string& path);
// Closes and removes the temporary: nothing is written under the name.
void AbandonWavStream(WavStream& wav);

