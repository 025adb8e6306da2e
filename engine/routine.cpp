// Routines and delayed calls: the scheduler side of routine.h and Component::Invoke.
#include "engine/routine.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/internal/routine_state.h"
#include "engine/log.h"

namespace engine {

// ==== coroutine plumbing =======================================================================

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(CoHandle self) noexcept {
  // A child hands control straight back to the routine awaiting it; a root stays suspended at its
  // end, where the scheduler sees done() and frees it.
  if (CoHandle parent = self.promise().parent) return parent;
  return std::noop_coroutine();
}

// The child takes over the parent's scheduler entry, so a wait inside it is recorded where the
// passes look. Returning its handle starts it at once without nesting a resume call. If A awaits B
// and B waits a frame, the entry's resume point is B's frame; A goes on only through B's final
// awaiter.
std::coroutine_handle<> Routine::await_suspend(CoHandle parent) noexcept {
  handle_.promise().state = parent.promise().state;
  handle_.promise().parent = parent;
  return handle_;
}

// Runs in the parent as it resumes, so a child's stored exception surfaces at the co_await and can
// be caught there. The handle is null when an empty Routine was awaited, which counts as ready and
// throws nothing.
void Routine::await_resume() const {
  if (handle_ && handle_.promise().error) std::rethrow_exception(handle_.promise().error);
}

Ticks WaitTicks(double seconds) {
  constexpr Ticks kMicro = 1000;
  const Ticks ticks = SecondsToTicks(seconds);
  // Adding half a microsecond before the integer division rounds to nearest. 0.1f is slightly
  // above 0.1 and gives 100000001 ticks; plus 500, divided and multiplied by 1000, that is
  // 100000000.
  return (ticks + kMicro / 2) / kMicro * kMicro;
}

void detail::SuspendRoutine(Routine::CoHandle self, WaitKind kind, double seconds,
                            std::function<bool()> condition) {
  RoutineState* state = self.promise().state;
  Engine& e = Engine::Current();
  // The innermost frame is stored, not the root, so a pass continues exactly where the wait was
  // made.
  state->resumePoint = self;
  e.SetRoutineWait(*state, kind);
  // The stamp must come from the counter the matching pass compares with. A wait begun in frame 10
  // is stamped 10 and needs a frame count above 10, so even WaitSeconds(0) holds until frame 11.
  state->stamp = kind == WaitKind::NextFixedStep ? e.fixedStepCount_ : e.frameCount_;
  switch (kind) {
    case WaitKind::GameTime:
      state->until = e.GameTicks() + WaitTicks(seconds);
      break;
    case WaitKind::UnscaledTime:
      state->until = e.unscaledTicks_ + WaitTicks(seconds);
      break;
    case WaitKind::While:
      state->condition = std::move(condition);
      break;
    default:
      break;
  }
}

// ==== starting and stopping ====================================================================

RoutineHandle Engine::StartRoutine(Routine routine) {
  return StartRoutineFor(nullptr, std::move(routine));
}

// Takes the coroutine frame over from `routine`. On refusal the frame is still held by the
// parameter, whose destructor frees it unrun, and the caller gets an empty handle.
RoutineHandle Engine::StartRoutineFor(Component* owner, Routine routine) {
  if (routine.Empty()) return {};
  if (owner != nullptr && !owner->IsActiveAndEnabled()) {
    Log::Error("StartRoutine: '" + owner->Name() + "' is not active and enabled");
    return {};
  }
  auto state = std::make_unique<detail::RoutineState>();
  detail::RoutineState& s = *state;
  s.id = nextRoutineId_++;
  s.owner = owner;
  s.root = routine.Release();
  s.root.promise().state = &s;
  s.resumePoint = s.root;
  if (owner != nullptr) {
    // Listed before the first resume, so a body that gets its own component's routines stopped
    // during that first run is found by StopRoutinesOf.
    ownedRoutines_[owner].push_back(&s);
    owner->hasRoutines_ = true;
  }
  const RoutineHandle handle(s.id);
  routines_.Add(std::move(state));
  Resume(s);  // may end and free `s`
  return handle;
}

void Engine::Resume(detail::RoutineState& s) {
  if (s.ended) return;
  // Cleared before resuming: an engine wait sets it again through SuspendRoutine, so a null point
  // afterwards on an unfinished routine means it suspended on something else.
  std::coroutine_handle<> point = std::exchange(s.resumePoint, {});
  SetRoutineWait(s, detail::WaitKind::None);
  s.condition = nullptr;
  // While this is set, EndRoutine only notes the request, because destroying a coroutine frame
  // that is executing is undefined behaviour. The request is honoured below, once the body has
  // suspended.
  s.running = true;
  ++hookDepth_;
  point.resume();  // exceptions are caught by the promise
  --hookDepth_;
  s.running = false;
  // Checked before the stop request, so an exception that escapes a routine already asked to stop
  // is still logged. Errors of awaited routines arrive here only if no outer routine caught them.
  if (s.root.done()) {
    if (std::exception_ptr error = s.root.promise().error) {
      std::string where = s.owner != nullptr ? " of '" + s.owner->Name() + "'" : std::string();
      try {
        std::rethrow_exception(error);
      } catch (const std::exception& ex) {
        Log::Error("routine" + where + ": " + ex.what());
      } catch (...) {
        Log::Error("routine" + where + ": unknown exception");
      }
    }
    EndRoutine(s);
  } else if (s.stopRequested) {
    EndRoutine(s);
  } else if (s.resumePoint == nullptr) {
    Log::Error("routine" + (s.owner != nullptr ? " of '" + s.owner->Name() + "'" : std::string()) +
               ": awaited something that is not an engine wait; stopped");
    EndRoutine(s);
  }
}

// Safe to call repeatedly and from inside the routine itself: an ended entry is left alone, and a
// running one ends when it next suspends or finishes.
void Engine::EndRoutine(detail::RoutineState& s) {
  if (s.ended) return;
  if (s.running) {
    s.stopRequested = true;
    return;
  }
  // Set before the frame is destroyed, so a destructor in it that stops this routine again returns
  // at the top instead of destroying the frame twice.
  s.ended = true;
  SetRoutineWait(s, detail::WaitKind::None);
  if (s.owner != nullptr && s.owner->hasRoutines_) {
    const auto mine = ownedRoutines_.find(s.owner);
    if (mine != ownedRoutines_.end()) std::erase(mine->second, &s);
  }
  // The record can outlive the component until the sweep, so it must not keep pointing at it.
  s.owner = nullptr;
  s.condition = nullptr;
  // Destroying the root frame destroys the frames of the routines it awaits as well.
  if (s.root) s.root.destroy();
  s.root = {};
  s.resumePoint = {};
  // The record stays (marked ended) until the next routine pass sweeps it, so that callers
  // holding it, and destructors in the frame just destroyed, never see it freed under them.
}

// Every change of `wait` has to go through here, since the two counters let the fixed-step and
// end-of-frame passes return early. Going from NextFixedStep to None lowers the fixed count by
// one; a count left too low could leave a waiting routine unresumed.
void Engine::SetRoutineWait(detail::RoutineState& s, detail::WaitKind kind) {
  auto count = [this](detail::WaitKind k) -> std::size_t* {
    if (k == detail::WaitKind::NextFixedStep) return &waitingFixedStep_;
    if (k == detail::WaitKind::EndOfFrame) return &waitingEndOfFrame_;
    return nullptr;
  };
  if (std::size_t* before = count(s.wait)) --*before;
  if (std::size_t* after = count(kind)) ++*after;
  s.wait = kind;
}

void Engine::StopRoutine(RoutineHandle handle) {
  StopRoutineOf(nullptr, handle);
}

void Engine::StopRoutineOf(const Component* owner, RoutineHandle handle) {
  if (handle.Empty()) return;
  auto* found = routines_.FindIf([&](const auto& s) { return s->id == handle.Id() && !s->ended; });
  if (found == nullptr) return;
  detail::RoutineState& s = **found;
  // With an owner given, a handle to another component's routine is ignored; null stops any
  // routine.
  if (owner != nullptr && s.owner != owner) return;
  EndRoutine(s);
}

void Engine::StopRoutinesOf(const Component& owner) {
  if (!owner.hasRoutines_) return;
  const auto listed = ownedRoutines_.find(&owner);
  if (listed == ownedRoutines_.end() || listed->second.empty()) return;
  // A copy: ending one destroys its frames, whose destructors may start or stop others. Records
  // are only freed by the routine passes, so every pointer here stays valid.
  const std::vector<detail::RoutineState*> mine = listed->second;
  for (detail::RoutineState* s : mine) {
    // Checked again for each entry, because destructors run by an earlier turn may already have
    // ended this one, which also clears its owner.
    if (!s->ended && s->owner == &owner) EndRoutine(*s);
  }
}

bool Engine::IsRoutineRunning(RoutineHandle handle) const {
  if (handle.Empty()) return false;
  return routines_.FindIf([&](const auto& s) { return s->id == handle.Id() && !s->ended; }) !=
         nullptr;
}

// Ended records stay in the list until a sweep, so they are skipped rather than counted by list
// size.
std::size_t Engine::RunningRoutineCount() const {
  std::size_t count = 0;
  routines_.ForEach([&](const auto& s) {
    if (!s->ended) ++count;
  });
  return count;
}

// ==== the passes ===============================================================================

template <class Pred>
void Engine::ResumeWhere(Pred&& ready) {
  routines_.ForEach([&](auto& s) {
    // The running test keeps a pass started from inside a routine from resuming that same routine
    // again.
    if (!s->ended && !s->running && s->resumePoint && ready(*s)) Resume(*s);
  });
  routines_.RemoveIf([](const auto& s) { return s->ended; });
}

void Engine::RunFixedRoutines() {
  // Ended records wait for the next pass that runs: the frame's routine pass runs every frame.
  if (waitingFixedStep_ == 0) return;
  ResumeWhere([this](const detail::RoutineState& s) {
    return s.wait == detail::WaitKind::NextFixedStep && s.stamp < fixedStepCount_;
  });
}

void Engine::RunFrameRoutines() {
  ResumeWhere([this](detail::RoutineState& s) {
    if (s.stamp >= frameCount_) return false;
    switch (s.wait) {
      case detail::WaitKind::NextFrame:
        return true;
      case detail::WaitKind::GameTime:
        return gameTicks_ >= s.until;
      case detail::WaitKind::UnscaledTime:
        return unscaledTicks_ >= s.until;
      case detail::WaitKind::While: {
        bool keepWaiting = true;
        // Cleared only once the condition has returned, so it stays true if the condition threw.
        // The routine is then ended instead of being resumed or asked again each frame. An empty
        // condition counts as false and lets the routine go on.
        bool failed = true;
        Guard("routine wait condition", s.owner, [&] {
          keepWaiting = s.condition && s.condition();
          failed = false;
        });
        if (failed) {
          EndRoutine(s);
          return false;
        }
        return !keepWaiting;
      }
      default:
        return false;
    }
  });
  RunInvokes();
}

void Engine::RunEndOfFrameRoutines() {
  if (waitingEndOfFrame_ == 0) return;
  // The stamp is not compared here, which is what lets a wait begun earlier in this frame end in
  // the same frame.
  ResumeWhere([](const detail::RoutineState& s) { return s.wait == detail::WaitKind::EndOfFrame; });
}

// ==== delayed calls by name ====================================================================

void Engine::Invoke(Component& owner, std::string_view method, float seconds) {
  if (owner.IsDestroyed()) return;
  const InvokeMethod* found = nullptr;
  for (const InvokeMethod& m : owner.InvokeMethods()) {
    if (m.name == method) {
      found = &m;
      break;
    }
  }
  if (found == nullptr) {
    Log::Error("Invoke: '" + owner.Name() + "' has no method named '" + std::string(method) + "'");
    return;
  }
  // Calls are not merged by name: invoking the same method twice leaves two pending calls, each
  // with its own due time.
  auto call = std::make_unique<detail::InvokeCall>();
  call->owner = &owner;
  call->method = std::string(method);
  call->call = found->call;
  call->until = GameTicks() + WaitTicks(seconds);
  call->stamp = frameCount_;
  invokes_.Add(std::move(call));
}

void Engine::CancelInvoke(const Component& owner, std::string_view method, bool all) {
  invokes_.RemoveIf([&](const auto& c) {
    // Finished calls are left for RunInvokes to sweep, so a method that cancels its own name does
    // not free the call it is running from.
    return c->owner == &owner && !c->done && (all || c->method == method);
  });
}

bool Engine::IsInvoking(const Component& owner, std::string_view method, bool all) const {
  return invokes_.FindIf([&](const auto& c) {
    return c->owner == &owner && !c->done && (all || c->method == method);
  }) != nullptr;
}

void Engine::RunInvokes() {
  invokes_.ForEach([this](auto& c) {
    if (c->done || c->stamp >= frameCount_ || gameTicks_ < c->until) return;
    // Marked before the call, so IsInvoking no longer counts it inside the method. If the method
    // invokes itself again, that is a new entry stamped with this frame, which cannot run before
    // the next one even with a delay of 0.
    c->done = true;
    Component* owner = c->owner;
    if (owner == nullptr || owner->IsDestroyed()) return;
    Guard(c->method, owner, [&] { c->call(*owner); });
  });
  invokes_.RemoveIf([](const auto& c) { return c->done; });
}

}  // namespace engine
