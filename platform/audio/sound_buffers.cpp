// Buffers on the callers' side: creation, the Lock/Unlock pair that hands
// new sample data to the renderer, release, and what callers can read back.
// Sample data is converted to float once, at Unlock, outside every lock.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <new>

#include "platform/audio/mixer_internal.h"

namespace mixer {

bool IsValidFormat(const PcmFormat& f) {
  return f.format_tag == 1 && (f.channels == 1 || f.channels == 2) &&
         (f.bits_per_sample == 8 || f.bits_per_sample == 16) && f.samples_per_sec >= 100 &&
         f.samples_per_sec <= 200000 && f.block_align == f.channels * f.bits_per_sample / 8;
}

std::unique_ptr<SampleBlock> MakeSampleBlock(const uint8_t* bytes, uint32_t size,
                                             const PcmFormat& format) {
  auto block = std::make_unique<SampleBlock>();
  const uint32_t channels = format.channels;
  block->channels = static_cast<uint16_t>(channels);
  block->length = std::max<uint32_t>(1, size / format.block_align);
  const uint32_t repeats = (kMinLoopFrames + block->length - 1) / block->length;
  block->extended = block->length * std::max<uint32_t>(1, repeats);
  const uint32_t count = block->length * channels;
  // The loop repeated, then guard frames that continue it across the seam.
  const uint32_t total = (block->extended + kGuardFrames) * channels;
  // Every sample is written once: silence is zeroed, data converted, then
  // repeated; so the array is left uninitialised (the web build's C++ library
  // has no make_unique_for_overwrite).
  block->samples = std::unique_ptr<float[]>(new float[total]);
  float* samples = block->samples.get();
  if (bytes == nullptr) {   // a new buffer's silence
    std::memset(samples, 0, size_t(total) * sizeof(float));
    return block;
  }
  const uint32_t available = std::min(count, size / (format.bits_per_sample / 8));
  if (format.bits_per_sample == 8) {
    for (uint32_t i = 0; i < available; ++i) samples[i] = (static_cast<float>(bytes[i]) - 128.0f) * (1.0f / 128.0f);
  } else {
    for (uint32_t i = 0; i < available; ++i) {
      int16_t v;
      std::memcpy(&v, bytes + 2 * i, 2);
      samples[i] = static_cast<float>(v) * (1.0f / 32768.0f);
    }
  }
  // Samples the bytes do not hold (none, for a buffer of whole frames) stay silent.
  std::memset(samples + available, 0, size_t(count - available) * sizeof(float));
  // Repeat by doubling: what is filled is always whole cycles, so copying it
  // onward continues the pattern (a song load builds 136 of these).
  for (uint32_t filled = count; filled < total;) {
    const uint32_t n = std::min(filled, total - filled);
    std::memcpy(samples + filled, samples, n * sizeof(float));
    filled += n;
  }
  return block;
}

namespace {

// 10^(h / 2000) for every h from silence to full, built once: a tick sets
// sixteen volumes, and a pow each took more time than the queue did.
const std::array<double, 1 - kVolumeSilent>& DecibelGains() {
  static const auto table = [] {
    std::array<double, 1 - kVolumeSilent> t{};
    for (int32_t h = kVolumeSilent + 1; h <= 0; ++h) t[h - kVolumeSilent] = std::pow(10.0, h / 2000.0);
    return t;
  }();
  return table;
}

}  // namespace

void GainsFor(int32_t volume, int32_t pan, float* left, float* right) {
  auto gain = [](int32_t hundredths_db) {
    if (hundredths_db <= kVolumeSilent) return 0.0;
    if (hundredths_db > 0) return std::pow(10.0, hundredths_db / 2000.0);  // callers check; kept safe anyway
    return DecibelGains()[hundredths_db - kVolumeSilent];
  };
  const double g = gain(volume);
  *left = static_cast<float>(g * (pan > 0 ? gain(-pan) : 1.0));
  *right = static_cast<float>(g * (pan < 0 ? gain(pan) : 1.0));
}

void TakeRetiredLocked(SoundDevice* device, std::vector<const SampleBlock*>* blocks,
                       std::vector<SoundBuffer*>* buffers) {
  blocks->swap(device->retired_blocks);
  buffers->swap(device->retired_buffers);
  // Keep the room callers reserved: the renderer must never grow these.
  device->retired_blocks.reserve(blocks->capacity());
  device->retired_buffers.reserve(buffers->capacity());
}

void DeleteRetired(std::vector<const SampleBlock*>& blocks, std::vector<SoundBuffer*>& buffers) {
  for (const SampleBlock* b : blocks) delete b;
  for (SoundBuffer* b : buffers) {
    delete b->voice.block;
    delete b;
  }
  blocks.clear();
  buffers.clear();
}

}  // namespace mixer

namespace {

// Deletes whatever the renderer has retired so far. Caller thread, no lock held.
void CollectRetired(SoundDevice* device) {
  std::vector<const mixer::SampleBlock*> blocks;
  std::vector<SoundBuffer*> buffers;
  {
    std::lock_guard<std::mutex> lock(device->lock);
    if (device->retired_blocks.empty() && device->retired_buffers.empty()) return;
    mixer::TakeRetiredLocked(device, &blocks, &buffers);
  }
  mixer::DeleteRetired(blocks, buffers);
}

SoundBuffer* CreatePrimary(SoundDevice* device, const BufferDescription& description) {
  auto* buffer = new SoundBuffer;
  buffer->device = device;
  buffer->flags = description.flags;
  buffer->primary = true;
  std::lock_guard<std::mutex> lock(device->lock);
  buffer->format = device->format;
  buffer->frequency = device->format.samples_per_sec;
  return buffer;
}

}  // namespace

namespace {

// Asked before a secondary buffer's memory is taken; tests install one that refuses.
std::atomic<SampleMemoryGate> sample_memory_gate{nullptr};

bool MayTakeSampleMemory(uint32_t bytes) {
  const SampleMemoryGate gate = sample_memory_gate.load();
  return gate == nullptr || gate(bytes);
}

// The buffer's bytes and its silent block; false (nothing kept) when memory runs out.
bool AllocateBufferMemory(SoundBuffer* buffer, std::unique_ptr<mixer::SampleBlock>& block) {
  if (!MayTakeSampleMemory(buffer->bytes)) return false;
  try {
    buffer->data.assign(buffer->bytes, buffer->format.bits_per_sample == 8 ? 128 : 0);
    block = mixer::MakeSampleBlock(nullptr, buffer->bytes, buffer->format);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

}  // namespace

void SetSampleMemoryGate(SampleMemoryGate gate) { sample_memory_gate = gate; }

uint32_t SoundBufferCount(SoundDevice* device) {
  if (device == nullptr) return 0;
  std::lock_guard<std::mutex> lock(device->lock);
  return device->buffer_count;
}

SoundBuffer* CreateSoundBuffer(SoundDevice* device, const BufferDescription& description) {
  if (device == nullptr) return nullptr;
  if (description.flags & kBufferPrimary) return CreatePrimary(device, description);
  if (description.format == nullptr || !mixer::IsValidFormat(*description.format) ||
      description.bytes == 0 || description.bytes > mixer::kMaxBufferBytes ||
      description.bytes < description.format->block_align)
    return nullptr;
  CollectRetired(device);
  {
    std::lock_guard<std::mutex> lock(device->lock);
    if (device->buffer_count >= mixer::kMaxBuffers) return nullptr;
    ++device->buffer_count;
  }
  auto buffer = std::make_unique<SoundBuffer>();
  buffer->device = device;
  buffer->flags = description.flags;
  buffer->bytes = description.bytes;
  buffer->format = *description.format;
  buffer->frequency = buffer->format.samples_per_sec;
  // Silence until the first Unlock hands over the real data.
  std::unique_ptr<mixer::SampleBlock> block;
  if (!AllocateBufferMemory(buffer.get(), block)) {
    std::lock_guard<std::mutex> lock(device->lock);
    --device->buffer_count;
    return nullptr;
  }
  buffer->voice.rate = buffer->frequency;
  buffer->voice.block = block.release();
  mixer::Submit(buffer.get(), mixer::OpKind::attach, 0);
  return buffer.release();
}

int LockSoundBuffer(SoundBuffer* buffer, void** region1, uint32_t* bytes1, void** region2,
                    uint32_t* bytes2) {
  if (buffer == nullptr || buffer->primary || region1 == nullptr || bytes1 == nullptr) return 0;
  *region1 = buffer->data.data();
  *bytes1 = buffer->bytes;
  if (region2 != nullptr) *region2 = nullptr;
  if (bytes2 != nullptr) *bytes2 = 0;
  return 1;
}

int UnlockSoundBuffer(SoundBuffer* buffer, void* region1, uint32_t bytes1, void*, uint32_t) {
  if (buffer == nullptr || buffer->primary || region1 != buffer->data.data() ||
      bytes1 > buffer->bytes)
    return 0;
  CollectRetired(buffer->device);
  // The data goes to the renderer as a new block; without memory for it the buffer keeps playing the old one.
  std::unique_ptr<mixer::SampleBlock> block;
  if (!MayTakeSampleMemory(buffer->bytes)) return 0;
  try {
    block = mixer::MakeSampleBlock(buffer->data.data(), buffer->bytes, buffer->format);
  } catch (const std::bad_alloc&) {
    return 0;
  }
  mixer::Submit(buffer, mixer::OpKind::set_data, 0, block.release());
  return 1;
}

void ReleaseSoundBuffer(SoundBuffer* buffer) {
  if (buffer == nullptr) return;
  if (buffer->primary) {
    delete buffer;
    return;
  }
  SoundDevice* device = buffer->device;
  mixer::Submit(buffer, mixer::OpKind::detach, 0);
  std::lock_guard<std::mutex> lock(device->lock);
  --device->buffer_count;
}

int GetSoundBufferState(const SoundBuffer* buffer, SoundBufferState* state) {
  if (buffer == nullptr || state == nullptr) return 0;
  std::lock_guard<std::mutex> lock(buffer->device->lock);
  const bool settled = buffer->mixed_seq == buffer->op_seq;
  *state = SoundBufferState{buffer->flags,
                            buffer->bytes,
                            buffer->primary ? buffer->device->format : buffer->format,
                            settled ? buffer->mixed_playing : buffer->playing,
                            buffer->looping,
                            settled ? buffer->mixed_position : buffer->position,
                            buffer->frequency,
                            buffer->volume,
                            buffer->pan};
  return 1;
}

const uint8_t* SoundBufferData(const SoundBuffer* buffer) {
  return buffer == nullptr || buffer->primary ? nullptr : buffer->data.data();
}

PcmFormat DefaultOutputFormat() { return PcmFormat{1, 2, 22050, 44100, 2, 8, 0}; }

uint32_t RampFrames(uint32_t rate) {
  return std::max<uint32_t>(1, static_cast<uint32_t>((uint64_t(rate) * kRampMicroseconds + 500000) / 1000000));
}

namespace mixer {

SoundDevice* NewDevice() {
  DecibelGains();  // built here, not on the rendering thread
  auto* d = new SoundDevice;
  d->format = DefaultOutputFormat();
  d->queue.reset(new mixer::Op[kQueueCapacity]);  // not zeroed: 320 KB a device never reads unwritten
  d->active.reset(new SoundBuffer*[kMaxBuffers]);
  return d;
}

void FreeDevice(SoundDevice* d) {
  {
    std::lock_guard<std::mutex> lock(d->lock);
    for (; d->queue_size > 0; --d->queue_size, d->queue_head = (d->queue_head + 1) % kQueueCapacity)
      ApplyOpLocked(d, d->queue[d->queue_head]);
  }
  std::vector<const SampleBlock*> blocks(d->retired_blocks.begin(), d->retired_blocks.end());
  for (uint32_t i = 0; i < d->tail_count; ++i)
    if (d->tails[i].owns_block) blocks.push_back(d->tails[i].block);
  std::vector<SoundBuffer*> buffers(d->active.get(), d->active.get() + d->active_count);
  buffers.insert(buffers.end(), d->retired_buffers.begin(), d->retired_buffers.end());
  DeleteRetired(blocks, buffers);
  delete d;
}

}  // namespace mixer
