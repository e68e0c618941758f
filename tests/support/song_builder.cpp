#include "tests/support/song_builder.h"

#include <algorithm>

#include "engine/song_format.h"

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
  SongData song;
  song.step_ms = step_ms_;
  song.meter_a = meter_a_;
  song.meter_b = meter_b_;
  song.loop_begin = loop_begin_;
  song.loop_end = loop_end_;
  for (int t = 0; t < kTrackCount; ++t) {
    const TrackData& from = tracks_[t];
    SongTrackData& to = song.tracks[t];
    to.fine_tune = from.fine_tune;
    to.instrument = from.instrument;
    to.pizzicato = from.pizzicato;
    for (const BuiltEvent& e : from.events)
      to.events.push_back({e.position, e.key, e.duration, e.volume_level, e.pan_index});
  }
  std::vector<uint8_t> out = EncodeSong(song);
  // What the format cannot say on its own: any magic, counts that lie.
  std::fill_n(out.begin(), kMagicBytes, 0);
  std::copy_n(magic_.begin(), std::min(magic_.size(), kMagicBytes), out.begin());
  for (int t = 0; t < kTrackCount; ++t)
    if (tracks_[t].claimed >= 0) WriteU16(&out[18 + kTrackInfoBytes * t + 4], uint16_t(tracks_[t].claimed));
  return out;
}
