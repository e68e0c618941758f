#include "tests/support/hook_recorder.h"

#include <string>

#include "engine/engine.h"

namespace {

HookRecorder* active = nullptr;
std::vector<std::string> calls;

void Record(std::string line) { calls.push_back(std::move(line)); }

template <typename... Args>
std::string Line(const char* name, Args... args) {
  std::string s = name;
  ((s += ' ', s += std::to_string(args)), ...);
  return s;
}

}  // namespace

HookRecorder::HookRecorder() : saved_(engine_hooks) {
  active = this;
  calls.clear();
  engine_hooks = SilentEngineHooks();
  engine_hooks.MakeMelodyInstrument = [](int8_t t, int8_t w, uint8_t p) {
    Record(Line("MakeMelodyInstrument", int(t), int(w), int(p)));
    return (w >= 0 && w <= 99) ? active->make_result : 0;
  };
  engine_hooks.LoadDrumSample = [](const char* name, int d) {
    Record(std::string("LoadDrumSample ") + name + " " + std::to_string(d));
    return active->load_drum_result;
  };
  engine_hooks.ReleaseMelodyInstrument = [](int8_t t) { Record(Line("ReleaseMelodyInstrument", int(t))); };
  engine_hooks.ReleaseDrumSample = [](int d) { Record(Line("ReleaseDrumSample", d)); };
  engine_hooks.PlayMelodyNote = [](uint8_t k, int m, int8_t t, int tune) {
    Record(Line("PlayMelodyNote", int(k), m, int(t), tune));
  };
  engine_hooks.PlayPizzicatoNote = [](uint8_t k, int m, int8_t t, int tune) {
    Record(Line("PlayPizzicatoNote", int(k), m, int(t), tune));
  };
  engine_hooks.SetMelodyPan = [](uint8_t p, int8_t t) { Record(Line("SetMelodyPan", int(p), int(t))); };
  engine_hooks.SetMelodyVolume = [](int v, int8_t t) { Record(Line("SetMelodyVolume", v, int(t))); };
  engine_hooks.PlayDrum = [](uint8_t k, int m, int8_t d) { Record(Line("PlayDrum", int(k), m, int(d))); };
  engine_hooks.SetDrumPan = [](uint8_t p, int8_t d) { Record(Line("SetDrumPan", int(p), int(d))); };
  engine_hooks.SetDrumVolume = [](int v, int8_t d) { Record(Line("SetDrumVolume", v, int(d))); };
  JoinEngineToProgram({.StepScanStrip = [] { Record("StepScanStrip"); },
                       .PlayNextSong = [] {
                         Record("PlayNextSong");
                         if (active->on_next_song) active->on_next_song();
                       }});
}

HookRecorder::~HookRecorder() {
  engine_hooks = saved_;
  JoinEngineToProgram({});
  active = nullptr;
  calls.clear();
}

std::vector<std::string> HookRecorder::Take() {
  std::vector<std::string> out;
  out.swap(calls);
  return out;
}

std::vector<std::string> HookRecorder::Take(const std::string& prefix) {
  std::vector<std::string> out;
  for (std::string& c : Take())
    if (c.rfind(prefix, 0) == 0) out.push_back(std::move(c));
  return out;
}
