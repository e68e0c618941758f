#include "engine/engine_hooks.h"

EngineHooks SilentEngineHooks() {
  return {
      [](int8_t, int8_t, uint8_t) { return 1; },
      [](const char*, int) { return 1; },
      [](uint8_t, int, int8_t, int) {},
      [](uint8_t, int, int8_t, int) {},
      [](uint8_t, int8_t) {},
      [](int, int8_t) {},
      [](uint8_t, int, int8_t) {},
      [](uint8_t, int8_t) {},
      [](int, int8_t) {},
      [] {},
      [] {},
  };
}

EngineHooks engine_hooks = SilentEngineHooks();
