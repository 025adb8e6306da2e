#pragma once
// engine/internal/routine_state.h — the scheduler's records of routines and delayed calls.
// Private to the engine's sources.

#include <cstdint>
#include <functional>
#include <string>

#include "engine/clock.h"
#include "engine/routine.h"

namespace engine {
class Component;
}

namespace engine::detail {

struct RoutineState {
  std::uint64_t id = 0;
  Component* owner = nullptr;  // nullptr: owned by the engine; stopped before its owner is freed
  Routine::CoHandle root;
  std::coroutine_handle<> resumePoint;  // the innermost frame waiting
  WaitKind wait = WaitKind::None;
  Ticks until = 0;
  std::uint64_t stamp = 0;  // frame (or fixed step) in which the wait began
  std::function<bool()> condition;
  bool running = false;        // inside resume()
  bool stopRequested = false;  // stopped while running: ended when it next suspends
  bool ended = false;
};

struct InvokeCall {
  Component* owner = nullptr;  // dropped before its owner is freed
  std::string method;
  void (*call)(Component&) = nullptr;
  Ticks until = 0;
  std::uint64_t stamp = 0;
  bool done = false;
};

}  // namespace engine::detail
