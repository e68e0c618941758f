#include "tests/support/song_builder.h"

namespace {

void Put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}
void Put32(std::vector<uint8_t>& out, int32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(uint32_t(v) >> (8 * i)));
}

}  // namespace

SongBuilder::SongBuilder() = default;

SongBuilder& SongBuilder::Magic(std::string magic) { magic_ = std::move(magic); return *this; }
SongBuilder& SongBuilder::Step(uint16_t step_ms) { step_ms_ = step_ms; return *this; }
SongBuilder& SongBuilder::Meter(uint8_t a, uint8_t b) { meter_a_ = a; meter_b_ = b; return *this; }
SongBuilder& SongBuilder::Loop(int32_t begin, int32_t end) {
  loop_begin_ = begin;
  loop_end_ = end;
  return *this;
}
SongBuilder& SongBuilder::Track(int track, uint8_t instrument, uint16_t fine_tune, uint8_t pizzicato) {
  tracks_[track].instrument = instrument;
  tracks_[track].fine_tune = fine_tune;
  tracks_[track].pizzicato = pizzicato;
  return *this;
}
SongBuilder& SongBuilder::Event(int track, BuiltEvent e) {
  tracks_[track].events.push_back(e);
  return *this;
}
SongBuilder& SongBuilder::Note(int track, int32_t position, uint8_t key, uint8_t duration,
                               uint8_t volume, uint8_t pan) {
  return Event(track, {position, key, duration, volume, pan});
}
SongBuilder& SongBuilder::ClaimNoteCount(int track, uint16_t count) {
  tracks_[track].claimed = count;
  return *this;
}

std::vector<uint8_t> SongBuilder::Bytes() const {
  std::vector<uint8_t> out(magic_.begin(), magic_.end());
  out.resize(6);
  Put16(out, step_ms_);
  out.push_back(meter_a_);
  out.push_back(meter_b_);
  Put32(out, loop_begin_);
  Put32(out, loop_end_);
  for (const TrackData& t : tracks_) {
    Put16(out, t.fine_tune);
    out.push_back(t.instrument);
    out.push_back(t.pizzicato);
    Put16(out, uint16_t(t.claimed >= 0 ? t.claimed : int(t.events.size())));
  }
  for (const TrackData& t : tracks_) {
    for (const BuiltEvent& e : t.events) Put32(out, e.position);
    for (const BuiltEvent& e : t.events) out.push_back(e.key);
    for (const BuiltEvent& e : t.events) out.push_back(e.duration);
    for (const BuiltEvent& e : t.events) out.push_back(e.volume_level);
    for (const BuiltEvent& e : t.events) out.push_back(e.pan_index);
  }
  return out;
}
