#pragma once
// Records the engine's calls into the voices, the strip and the shell as
// readable lines, e.g. "PlayMelodyNote 40 -1 0 1000", so a test compares
// what a tick did with what it should have done. The voice device, the
// waveform table and the buffer formats are silent and not recorded.
#include <functional>
#include <string>
#include <vector>

#include "engine/engine_hooks.h"

class HookRecorder {
 public:
  // Installs the recorder as engine_hooks; the destructor puts the old hooks back.
  HookRecorder();
  ~HookRecorder();
  HookRecorder(const HookRecorder&) = delete;
  HookRecorder& operator=(const HookRecorder&) = delete;

  std::vector<std::string> Take();                 // the calls since the last Take, then forgets them
  std::vector<std::string> Take(const std::string& prefix);   // only those starting with prefix
  // Runs inside PlayNextSong, after it is recorded.
  std::function<void()> on_next_song;
  // Result of MakeMelodyInstrument for waveforms 0..99 (others always 0), and of LoadDrumSample.
  int make_result = 1;
  int load_drum_result = 1;

 private:
  EngineHooks saved_;
};
