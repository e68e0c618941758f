#include "tools/zvo/zvo_note_gate.h"

#include <atomic>

#include "engine/engine_hooks.h"

namespace {

constexpr int kStartNote = -1;   // the melody hooks' mode that starts a note

std::atomic<bool> closed{false};   // set inside the tick that ends the fade; read by the ticks
EngineHooks voices;                // the voices' own hooks, taken once

void MelodyNote(uint8_t key, int mode, int8_t track, int tune) {
  if (mode != kStartNote || !closed.load(std::memory_order_relaxed)) voices.PlayMelodyNote(key, mode, track, tune);
}

void PizzicatoNote(uint8_t key, int mode, int8_t track, int tune) {
  if (mode != kStartNote || !closed.load(std::memory_order_relaxed))
    voices.PlayPizzicatoNote(key, mode, track, tune);
}

void Drum(uint8_t key, int mode, int8_t drum_track) {
  if (!closed.load(std::memory_order_relaxed)) voices.PlayDrum(key, mode, drum_track);
}

}  // namespace

void InstallNoteGate() {
  if (engine_hooks.PlayMelodyNote != &MelodyNote) voices = engine_hooks;
  engine_hooks.PlayMelodyNote = &MelodyNote;
  engine_hooks.PlayPizzicatoNote = &PizzicatoNote;
  engine_hooks.PlayDrum = &Drum;
  closed = false;
}

void CloseNoteGate(bool close) { closed = close; }
