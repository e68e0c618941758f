#pragma once
// Builds song images in the song format for tests, field by field, so a
// fixture reads as what it holds rather than as bytes.
#include <cstdint>
#include <string>
#include <vector>

struct BuiltEvent {
  int32_t position;
  uint8_t key = 255;
  uint8_t duration = 0;
  uint8_t volume_level = 255;
  uint8_t pan_index = 255;
};

class SongBuilder {
 public:
  SongBuilder();
  SongBuilder& Magic(std::string magic);            // 6 bytes, default "Zvo-02"
  SongBuilder& Step(uint16_t step_ms);
  SongBuilder& Meter(uint8_t a, uint8_t b);
  SongBuilder& Loop(int32_t begin, int32_t end);
  SongBuilder& Track(int track, uint8_t instrument, uint16_t fine_tune = 1000, uint8_t pizzicato = 0);
  SongBuilder& Event(int track, BuiltEvent e);
  // A note: key for `duration` steps, optional volume and pan.
  SongBuilder& Note(int track, int32_t position, uint8_t key, uint8_t duration,
                    uint8_t volume = 255, uint8_t pan = 255);
  // Claims `count` events for the track without adding them (for malformed images).
  SongBuilder& ClaimNoteCount(int track, uint16_t count);
  std::vector<uint8_t> Bytes() const;

 private:
  struct TrackData {
    uint16_t fine_tune = 1000;
    uint8_t instrument = 0;
    uint8_t pizzicato = 0;
    int claimed = -1;
    std::vector<BuiltEvent> events;
  };
  std::string magic_ = "Zvo-02";
  uint16_t step_ms_ = 100;
  uint8_t meter_a_ = 4, meter_b_ = 4;
  int32_t loop_begin_ = 0, loop_end_ = 64;
  TrackData tracks_[16];
};
