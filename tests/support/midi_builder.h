#pragma once
// Builds Standard MIDI Files for tests, event by event, so a fixture reads
// as what it holds rather than as bytes. Header only: only the import tests use it.
#include <cstdint>
#include <string>
#include <vector>

class MidiTrackBuilder {
 public:
  // Each event after `delta` ticks.
  MidiTrackBuilder& On(uint32_t delta, int channel, int key, int velocity = 100) {
    return Raw(delta, {uint8_t(0x90 | channel), uint8_t(key), uint8_t(velocity)});
  }
  MidiTrackBuilder& Off(uint32_t delta, int channel, int key) {
    return Raw(delta, {uint8_t(0x80 | channel), uint8_t(key), 64});
  }
  MidiTrackBuilder& Control(uint32_t delta, int channel, int controller, int value) {
    return Raw(delta, {uint8_t(0xB0 | channel), uint8_t(controller), uint8_t(value)});
  }
  MidiTrackBuilder& Program(uint32_t delta, int channel, int program) {
    return Raw(delta, {uint8_t(0xC0 | channel), uint8_t(program)});
  }
  MidiTrackBuilder& Tempo(uint32_t delta, uint32_t quarter_us) {
    return Meta(delta, 0x51, {uint8_t(quarter_us >> 16), uint8_t(quarter_us >> 8), uint8_t(quarter_us)});
  }
  MidiTrackBuilder& TimeSignature(uint32_t delta, int beats, int power_of_two) {
    return Meta(delta, 0x58, {uint8_t(beats), uint8_t(power_of_two), 24, 8});
  }
  MidiTrackBuilder& Name(const std::string& name) { return Meta(0, 0x03, {name.begin(), name.end()}); }
  MidiTrackBuilder& Marker(uint32_t delta, const std::string& text) { return Meta(delta, 0x06, {text.begin(), text.end()}); }
  MidiTrackBuilder& Meta(uint32_t delta, uint8_t type, const std::vector<uint8_t>& data) {
    std::vector<uint8_t> bytes = {0xFF, type};
    Vlq(bytes, uint32_t(data.size()));
    bytes.insert(bytes.end(), data.begin(), data.end());
    return Raw(delta, bytes);
  }
  // Any bytes after a delta time: running status, broken events.
  MidiTrackBuilder& Raw(uint32_t delta, const std::vector<uint8_t>& bytes) {
    Vlq(body_, delta);
    body_.insert(body_.end(), bytes.begin(), bytes.end());
    return *this;
  }
  // The chunk, with an end-of-track event unless `end` is false.
  std::vector<uint8_t> Chunk(bool end = true) const {
    std::vector<uint8_t> body = body_;
    if (end) body.insert(body.end(), {0x00, 0xFF, 0x2F, 0x00});
    std::vector<uint8_t> chunk = {'M', 'T', 'r', 'k'};
    Big(chunk, uint32_t(body.size()), 4);
    chunk.insert(chunk.end(), body.begin(), body.end());
    return chunk;
  }

  static void Vlq(std::vector<uint8_t>& out, uint32_t v) {
    uint8_t bytes[5];
    int n = 0;
    do bytes[n++] = v & 0x7F, v >>= 7;
    while (v != 0);
    while (n > 1) out.push_back(bytes[--n] | 0x80);
    out.push_back(bytes[0]);
  }
  static void Big(std::vector<uint8_t>& out, uint32_t v, int n) {
    for (int i = n - 1; i >= 0; --i) out.push_back(uint8_t(v >> (8 * i)));
  }

 private:
  std::vector<uint8_t> body_;
};

// A whole file: header of `format` and `division`, then the tracks.
inline std::vector<uint8_t> MidiFile(int format, int division, const std::vector<MidiTrackBuilder>& tracks) {
  std::vector<uint8_t> file = {'M', 'T', 'h', 'd', 0, 0, 0, 6};
  MidiTrackBuilder::Big(file, uint32_t(format), 2);
  MidiTrackBuilder::Big(file, uint32_t(tracks.size()), 2);
  MidiTrackBuilder::Big(file, uint32_t(division), 2);
  for (const MidiTrackBuilder& t : tracks) {
    const std::vector<uint8_t> chunk = t.Chunk();
    file.insert(file.end(), chunk.begin(), chunk.end());
  }
  return file;
}
