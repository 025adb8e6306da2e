#pragma once
// engine/routine.h — routines: C++20 coroutines that wait on the engine's clocks.
//
// A routine is a function returning engine::Routine that co_awaits the waits below:
//
//   engine::Routine Toast::CloseLater() {
//     co_await engine::WaitSeconds(2.5f);      // game time (scaled)
//     engine::GameUIUtils...;                  // runs on the main thread, inside the loop
//   }
//   StartRoutine(CloseLater());                // Component::StartRoutine: owned by the component
//
// Starting runs the body at once up to its first wait. Waits resume at fixed points of the frame
// (see Engine::Frame): NextFixedStep after the next fixed step's FixedUpdate pass; NextFrame,
// WaitSeconds, WaitSecondsUnscaled and WaitWhile in the frame-routine step after Update (never in
// the frame that began the wait); EndOfFrame at the end-of-frame step of the current frame.
// A routine may co_await another Routine: the inner one runs to its end, then the outer goes on;
// an exception in the inner one reaches the outer one.
// Ownership: a component's routines end when the component is disabled, deactivated or destroyed,
// by StopRoutine / StopAllRoutines; engine-owned routines (Engine::StartRoutine) end on their own
// or when the engine goes. Ending a routine destroys its frame (locals are destroyed then).
// An exception escaping a routine is logged through engine::Log::Error and ends that routine.
// Not here: return values from routines, awaiting anything else than the waits below.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

#include "engine/clock.h"

namespace engine {

namespace detail {
struct RoutineState;
}

class Routine {
 public:
  struct promise_type;
  using CoHandle = std::coroutine_handle<promise_type>;

  struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    std::coroutine_handle<> await_suspend(CoHandle self) noexcept;
    void await_resume() const noexcept {}
  };

  struct promise_type {
    detail::RoutineState* state = nullptr;  // the scheduler entry this frame runs under
    CoHandle parent;                        // set while awaited by another routine
    std::exception_ptr error;

    Routine get_return_object() { return Routine(CoHandle::from_promise(*this)); }
    std::suspend_always initial_suspend() const noexcept { return {}; }
    FinalAwaiter final_suspend() const noexcept { return {}; }
    void return_void() const noexcept {}
    void unhandled_exception() { error = std::current_exception(); }
  };

  Routine() = default;
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      Reset();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Reset(); }

  bool Empty() const { return !handle_; }

  // Awaiting a Routine from another routine runs it as a child.
  bool await_ready() const noexcept { return !handle_ || handle_.done(); }
  std::coroutine_handle<> await_suspend(CoHandle parent) noexcept;
  void await_resume() const;

  // For the scheduler: hands over the frame.
  CoHandle Release() { return std::exchange(handle_, {}); }

 private:
  explicit Routine(CoHandle handle) : handle_(handle) {}
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  CoHandle handle_;
};

// Names one running routine; stale once it has ended (IsRoutineRunning answers false).
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(std::uint64_t id) : id_(id) {}
  std::uint64_t Id() const { return id_; }
  bool Empty() const { return id_ == 0; }
  friend bool operator==(RoutineHandle, RoutineHandle) = default;

 private:
  std::uint64_t id_ = 0;
};

namespace detail {
enum class WaitKind { None, NextFrame, EndOfFrame, NextFixedStep, GameTime, UnscaledTime, While };
// Records the wait in the routine's scheduler entry; the scheduler resumes `self` when it is over.
void SuspendRoutine(Routine::CoHandle self, WaitKind kind, double seconds,
                    std::function<bool()> condition);

template <WaitKind Kind>
struct FrameWait {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::CoHandle self) const { SuspendRoutine(self, Kind, 0.0, {}); }
  void await_resume() const noexcept {}
};
}  // namespace detail

// The ticks a timed wait of `seconds` lasts: rounded to the microsecond, so that 0.1f waits
// exactly 0.1 s. For timers of the game's own that must end where such a wait would.
Ticks WaitTicks(double seconds);

// Waits `seconds` of game time (scaled by the time scale). Zero or less waits one frame.
struct WaitSeconds {
  explicit WaitSeconds(float s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::CoHandle self) const {
    detail::SuspendRoutine(self, detail::WaitKind::GameTime, seconds, {});
  }
  void await_resume() const noexcept {}
  float seconds;
};

// Waits `seconds` of unscaled time (goes on while the time scale is 0).
struct WaitSecondsUnscaled {
  explicit WaitSecondsUnscaled(float s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::CoHandle self) const {
    detail::SuspendRoutine(self, detail::WaitKind::UnscaledTime, seconds, {});
  }
  void await_resume() const noexcept {}
  float seconds;
};

// Waits one frame.
inline detail::FrameWait<detail::WaitKind::NextFrame> NextFrame() {
  return {};
}
// Waits for the end-of-frame step (of this frame when awaited before it).
inline detail::FrameWait<detail::WaitKind::EndOfFrame> EndOfFrame() {
  return {};
}
// Waits for the end of the next fixed step.
inline detail::FrameWait<detail::WaitKind::NextFixedStep> NextFixedStep() {
  return {};
}

// Waits, checking once per frame from the next frame on, while `condition()` is true.
struct WaitWhile {
  explicit WaitWhile(std::function<bool()> c) : condition(std::move(c)) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::CoHandle self) {
    detail::SuspendRoutine(self, detail::WaitKind::While, 0.0, std::move(condition));
  }
  void await_resume() const noexcept {}
  std::function<bool()> condition;
};

}  // namespace engine
