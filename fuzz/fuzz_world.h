#pragma once
// fuzz/fuzz_world.h — what the client and store inputs run in, made once per process: an engine
// on the manual clock, fixed device facts and a fixed calendar clock. One engine may run at a
// time, so the inputs share this one.

#include <cstdint>

#include "engine/device.h"
#include "engine/engine.h"
#include "shell/TimeUtils.h"

namespace fuzz {

inline constexpr int64_t kWorldUtcMs = 1'800'000'000'000;

inline engine::Engine& WorldEngine() {
  static engine::Engine* engine = [] {
    engine::DeviceFacts facts;
    facts.deviceId = "fuzz-device";
    facts.model = "Linux x86_64";
    facts.osVersion = "6.1";
    facts.country = "DE";
    engine::SetDeviceFacts(facts);
    TimeUtils::SetUtcClock([] { return kWorldUtcMs; });
    return new engine::Engine;  // lives to the process's end, as the game's does
  }();
  return *engine;
}

}  // namespace fuzz
