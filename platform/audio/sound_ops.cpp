// Buffer operations on the callers' side. Each one updates what callers see
// and queues a stamped operation for the renderer. Inside a tick the stamp is
// the output frame the tick is due at, so the change lands on the step grid
// whatever audio block happens to be mixed next.
#include <algorithm>
#include <atomic>

#include "platform/time/clock_link.h"
#include "platform/audio/mixer_internal.h"

namespace {

std::atomic<SoundBufferListener> listener_function{nullptr};  // set before the operations it watches
std::atomic<void*> listener_user{nullptr};

void Notify(const SoundBuffer* buffer, SoundBufferOp op, int32_t value) {
  SoundBufferListener f = listener_function.load(std::memory_order_acquire);
  if (f != nullptr) f(buffer, op, value, listener_user.load(std::memory_order_acquire));
}

// What callers see after the operation. Device lock held.
void UpdateCallerStateLocked(SoundBuffer* b, mixer::OpKind kind, int32_t value) {
  if (b->mixed_seq == b->op_seq) {  // nothing pending: start from what the renderer did
    b->playing = b->mixed_playing;
    b->position = b->mixed_position;
  }
  switch (kind) {
    case mixer::OpKind::play: b->playing = true; b->looping = value != 0; break;
    case mixer::OpKind::stop: b->playing = false; break;
    case mixer::OpKind::position: b->position = static_cast<uint32_t>(value); break;
    case mixer::OpKind::rate: b->frequency = static_cast<uint32_t>(value); break;
    case mixer::OpKind::volume: b->volume = value; break;
    case mixer::OpKind::pan: b->pan = value; break;
    default: break;
  }
}

// True when the buffer's voice already holds `value` and nothing of it is
// pending, so the operation would change nothing. The engine sets every
// track's volume each tick, mostly to the value it has: no queue entry then.
// Device lock held.
bool AlreadyHasLocked(const SoundBuffer* b, mixer::OpKind kind, int32_t value) {
  if (b->mixed_seq != b->op_seq) return false;
  return (kind == mixer::OpKind::volume && b->volume == value) || (kind == mixer::OpKind::pan && b->pan == value);
}

// Applies every queued operation now, whatever its stamp: nobody is pulling
// the output fast enough. Caller thread, no device lock held.
void DrainQueue(SoundDevice* d) {
  std::unique_lock<std::mutex> render(mixer::RenderLock(), std::defer_lock);
  if (!mixer::HoldingRenderLockOnThisThread()) render.lock();
  std::lock_guard<std::mutex> lock(d->lock);
  while (d->queue_size > 0) {
    mixer::ApplyOpLocked(d, d->queue[d->queue_head]);
    d->queue_head = (d->queue_head + 1) % mixer::kQueueCapacity;
    --d->queue_size;
  }
}

}  // namespace

namespace mixer {

void Submit(SoundBuffer* b, OpKind kind, int32_t value, const SampleBlock* block) {
  SoundDevice* d = b->device;
  const bool direct = RenderingDeviceOnThisThread() == d;
  std::unique_lock<std::mutex> lock(d->lock);
  if (AlreadyHasLocked(b, kind, value)) return;
  while (!direct && d->queue_size == kQueueCapacity) {
    lock.unlock();
    DrainQueue(d);
    lock.lock();
  }
  UpdateCallerStateLocked(b, kind, value);
  // A block replaced or released goes back to callers at once, or when the last tail playing it ends.
  if (kind == OpKind::set_data || kind == OpKind::detach)
    d->retired_blocks.reserve(d->retired_blocks.size() + d->queue_size + 1 + kMaxTails);
  if (kind == OpKind::detach) d->retired_buffers.reserve(d->retired_buffers.size() + d->queue_size + 1);
  const uint64_t tick = clock_link::TickStampOnThisThread();
  const uint64_t stamp = std::max(tick, d->last_stamp);
  d->last_stamp = stamp;
  const Op op{stamp, b, block, value, ++b->op_seq, kind, tick != 0 && !direct};
  if (direct) {
    ApplyOpLocked(d, op);
    return;
  }
  d->queue[(d->queue_head + d->queue_size) % kQueueCapacity] = op;
  ++d->queue_size;
}

}  // namespace mixer

namespace {

// Primary buffer: the values are kept; the output stream itself always runs.
int KeepOnPrimary(SoundBuffer* b, mixer::OpKind kind, int32_t value) {
  std::lock_guard<std::mutex> lock(b->device->lock);
  UpdateCallerStateLocked(b, kind, value);
  b->mixed_playing = b->playing;
  b->mixed_position = b->position;
  return 1;
}

int Operate(SoundBuffer* b, mixer::OpKind kind, int32_t value) {
  if (b->primary) return KeepOnPrimary(b, kind, value);
  mixer::Submit(b, kind, value);
  return 1;
}

}  // namespace

int PlaySoundBuffer(SoundBuffer* buffer, int looping) {
  if (buffer == nullptr) return 0;
  Notify(buffer, looping ? SoundBufferOp::play_loop : SoundBufferOp::play_once, looping);
  const int done = Operate(buffer, mixer::OpKind::play, looping ? 1 : 0);
  // After the queueing, so a resting output that wakes finds the play waiting.
  if (!buffer->primary) clock_link::WakeLiveOutput();
  return done;
}

int StopSoundBuffer(SoundBuffer* buffer) {
  if (buffer == nullptr) return 0;
  Notify(buffer, SoundBufferOp::stop, 0);
  return Operate(buffer, mixer::OpKind::stop, 0);
}

int SetSoundBufferPosition(SoundBuffer* buffer, uint32_t position) {
  if (buffer == nullptr) return 0;
  Notify(buffer, SoundBufferOp::rewind, static_cast<int32_t>(position));
  if (!buffer->primary && position >= buffer->bytes) return 0;
  const uint32_t align = buffer->primary ? 1 : buffer->format.block_align;
  return Operate(buffer, mixer::OpKind::position, static_cast<int32_t>(position / align * align));
}

int SetSoundBufferFrequency(SoundBuffer* buffer, uint32_t samples_per_sec) {
  if (buffer == nullptr) return 0;
  Notify(buffer, SoundBufferOp::frequency, static_cast<int32_t>(samples_per_sec));
  if (samples_per_sec < 100 || samples_per_sec > 200000) return 0;
  return Operate(buffer, mixer::OpKind::rate, static_cast<int32_t>(samples_per_sec));
}

int SetSoundBufferVolume(SoundBuffer* buffer, int32_t hundredths_db) {
  if (buffer == nullptr) return 0;
  Notify(buffer, SoundBufferOp::volume, hundredths_db);
  if (hundredths_db > kVolumeFull || hundredths_db < kVolumeSilent) return 0;
  return Operate(buffer, mixer::OpKind::volume, hundredths_db);
}

int SetSoundBufferPan(SoundBuffer* buffer, int32_t hundredths_db) {
  if (buffer == nullptr) return 0;
  Notify(buffer, SoundBufferOp::pan, hundredths_db);
  if (hundredths_db < kPanLeft || hundredths_db > kPanRight) return 0;
  return Operate(buffer, mixer::OpKind::pan, hundredths_db);
}

void ListenToSoundBuffers(SoundBufferListener listener, void* user) {
  listener_user.store(user, std::memory_order_release);
  listener_function.store(listener, std::memory_order_release);
}
