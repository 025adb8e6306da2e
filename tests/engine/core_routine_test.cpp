/*
 * Runs coroutines on an engine and checks in which frame each kind of wait resumes them, what ends
 * them, and where their errors go. A routine reports through pointers or component members that
 * the test reads between calls to RunFrames. FrameGuard, held as a local of a coroutine, turns the
 * destruction of that coroutine's frame into a flag, so a stopped routine can be told from one
 * that is merely waiting. Looper and SelfStopper launch theirs in Start, which runs in the first
 * frame, so their first NextFrame wait ends in the second.
 */
#include "engine/routine.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>

#include "core_support.h"
#include "engine/engine.h"
#include "engine/log.h"

namespace {

using coretest::EngineTest;
using engine::Engine;
using engine::Routine;

std::uint64_t Frame() {
  return Engine::Current().FrameCount();
}

// ==== when each wait resumes ===================================================================

struct WaitCase {
  const char* name;
  float timeScale;
  std::function<Routine(std::uint64_t*)> make;
  std::uint64_t expectedFrame;  // frames at 60 a second; started before frame 1
  friend void PrintTo(const WaitCase& c, std::ostream* os) { *os << c.name; }
};

class RoutineWaits : public ::testing::TestWithParam<WaitCase> {};

TEST_P(RoutineWaits, ResumeInTheExpectedFrame) {
  const WaitCase& c = GetParam();
  // Each case has its own engine, so the frame count begins afresh and the time scale does not
  // carry over.
  Engine engine;
  engine.SetTimeScale(c.timeScale);
  // Stays 0 if the routine never resumes, which matches no expected frame.
  std::uint64_t resumedAt = 0;
  engine.StartRoutine(c.make(&resumedAt));
  engine.RunFrames(20);
  EXPECT_EQ(resumedAt, c.expectedFrame);
}

INSTANTIATE_TEST_SUITE_P(Core, RoutineWaits,
                         ::testing::Values(WaitCase{"NextFrame", 1.0f,
                                                    [](std::uint64_t* at) -> Routine {
                                                      co_await engine::NextFrame();
                                                      *at = Frame();
                                                    },
                                                    1},
                                           WaitCase{"TwoFrames", 1.0f,
                                                    [](std::uint64_t* at) -> Routine {
                                                      co_await engine::NextFrame();
                                                      co_await engine::NextFrame();
                                                      *at = Frame();
                                                    },
                                                    2},
                                           WaitCase{"ZeroSecondsIsOneFrame", 1.0f,
                                                    [](std::uint64_t* at) -> Routine {
                                                      co_await engine::WaitSeconds(0.0f);
                                                      *at = Frame();
                                                    },
                                                    1},
                                           WaitCase{"TenthOfASecond", 1.0f,
                                                    [](std::uint64_t* at) -> Routine {
                                                      co_await engine::WaitSeconds(0.1f);
                                                      *at = Frame();
                                                    },
                                                    6},
                                           WaitCase{"GameTimeAtHalfSpeed", 0.5f,
                                                    [](std::uint64_t* at) -> Routine {
                                                      // Game time passes at half speed: 0.1 s of it takes
                                                      // 0.2 s of real time, and 0.2 * 60 = 12 frames.
                                                      co_await engine::WaitSeconds(0.1f);
                                                      *at = Frame();
                                                    },
                                                    12},
                                           WaitCase{"UnscaledAtHalfSpeed", 0.5f,
                                                    [](std::uint64_t* at) -> Routine {
                                                      co_await engine::WaitSecondsUnscaled(0.1f);
                                                      *at = Frame();
                                                    },
                                                    6},
                                           WaitCase{"UnscaledWhileStopped", 0.0f,
                                                    [](std::uint64_t* at) -> Routine {
                                                      // Game time stands still at scale 0, but the
                                                      // unscaled clock still reaches 0.1 s after 6 frames.
                                                      co_await engine::WaitSecondsUnscaled(0.1f);
                                                      *at = Frame();
                                                    },
                                                    6},
                                           WaitCase{"NextFixedStep",
                                                    1.0f,  // the first fixed step comes in frame 2
                                                    [](std::uint64_t* at) -> Routine {
                                                      // A frame is 1/60 s and a fixed step 1/50 s (25
                                                      // steps in 30 frames, as used further down), so
                                                      // frame 1 has not gathered enough time for one.
                                                      co_await engine::NextFixedStep();
                                                      *at = Frame();
                                                    },
                                                    2},
                                           WaitCase{"EndOfFrame", 1.0f,
                                                    [](std::uint64_t* at) -> Routine {
                                                      co_await engine::EndOfFrame();
                                                      // The first wait already ends in frame 1, as the
                                                      // routine started before it; the second shows that a
                                                      // new wait is held until the next frame's end.
                                                      co_await engine::EndOfFrame();
                                                      *at = Frame();
                                                    },
                                                    2},
                                           WaitCase{"WhileConditionHolds", 1.0f,
                                                    [](std::uint64_t* at) -> Routine {
                                                      co_await engine::WaitWhile(
                                                          [] { return Frame() < 4; });
                                                      *at = Frame();
                                                    },
                                                    4}),
                         [](const auto& info) { return std::string(info.param.name); });

// ==== stopping =================================================================================

// Sets *flag when the routine's frame is destroyed (shows the locals were cleaned up).
struct FrameGuard {
  bool* flag;
  ~FrameGuard() { *flag = true; }
};

class Looper : public engine::Component {
 public:
  int ticks = 0;
  bool frameGone = false;
  engine::RoutineHandle handle;

  Routine Loop() {
    FrameGuard guard{&frameGone};
    while (true) {
      co_await engine::NextFrame();
      ++ticks;
    }
  }

 protected:
  void Start() override { handle = StartRoutine(Loop()); }
};

struct StopCase {
  const char* name;
  std::function<void(Engine&, Looper&)> stop;
  friend void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }
};

// EngineTest already brings GoogleTest's Test base, so the parameter comes from
// WithParamInterface; TestWithParam would add a second Test base.
class RoutineStops : public EngineTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(RoutineStops, EndWithTheirOwnerAndDestroyTheirFrame) {
  auto* parent = engine.CreateObject("Parent");
  auto* looper = engine.CreateObject("Looper", parent)->AddComponent<Looper>();
  engine.RunFrames(3);
  // Start runs in frame 1 and the loop resumes in frames 2 and 3.
  ASSERT_EQ(looper->ticks, 2);
  // Some cases destroy the component, so once more frames have run it may be reached through the
  // handle alone.
  engine::Handle<Looper> handle = looper;

  GetParam().stop(engine, *looper);
  // Checked before another frame runs: stopping from outside must destroy the coroutine at once,
  // and a destroyed looper is still readable until the frame ends.
  EXPECT_TRUE(looper->frameGone);
  EXPECT_FALSE(engine.IsRoutineRunning(looper->handle));
  engine.RunFrames(3);
  if (Looper* alive = handle.Get()) {
    EXPECT_EQ(alive->ticks, 2);
    // Undoes whichever switch-off the case may have used. Ticks stay at 2 only if Start is not
    // called again, since a second Start would launch a new loop.
    alive->SetEnabled(true);
    parent->SetActive(true);
    engine.RunFrames(2);
    EXPECT_EQ(alive->ticks, 2) << "a stopped routine never comes back";
  }
  EXPECT_EQ(engine.RunningRoutineCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Core, RoutineStops,
    ::testing::Values(
        StopCase{"Disabled", [](Engine&, Looper& l) { l.SetEnabled(false); }},
        StopCase{"ParentDeactivated",
                 [](Engine&, Looper& l) { l.Owner().Parent()->SetActive(false); }},
        StopCase{"ObjectDestroyed", [](Engine& e, Looper& l) { e.Destroy(&l.Owner()); }},
        StopCase{"ParentDestroyed", [](Engine& e, Looper& l) { e.Destroy(l.Owner().Parent()); }},
        StopCase{"ComponentDestroyed", [](Engine& e, Looper& l) { e.Destroy(&l); }},
        StopCase{"StopAll", [](Engine&, Looper& l) { l.StopAllRoutines(); }},
        StopCase{"StopByHandle", [](Engine&, Looper& l) { l.StopRoutine(l.handle); }},
        StopCase{"EngineStopByHandle", [](Engine& e, Looper& l) { e.StopRoutine(l.handle); }}),
    [](const auto& info) { return std::string(info.param.name); });

class SelfStopper : public engine::Component {
 public:
  int after = 0;
  bool frameGone = false;
  bool destroyOwner = false;

 protected:
  void Start() override { StartRoutine(Body()); }

 private:
  Routine Body() {
    FrameGuard guard{&frameGone};
    co_await engine::NextFrame();
    if (destroyOwner) {
      // The coroutine is in the middle of a step here, so its frame and the component both have to
      // last until the next co_await; ++after below still writes to the component.
      Engine::Current().Destroy(&Owner());
    } else {
      StopAllRoutines();
    }
    ++after;  // the rest of this step still runs...
    co_await engine::NextFrame();
    ++after;  // ...but nothing after the next wait
  }
};

TEST_F(EngineTest, ARoutineCanStopItselfOrDestroyItsOwner) {
  for (bool destroyOwner : {false, true}) {
    auto* s = engine.CreateObject("Self")->AddComponent<SelfStopper>();
    s->destroyOwner = destroyOwner;
    engine::Handle<SelfStopper> handle = s;
    // After the frames these are read only if the owner survives, as they point into the
    // component.
    bool* gone = &s->frameGone;
    int* after = &s->after;
    // Frame 1 calls Start, and frame 2 runs the step that stops the routine or destroys its owner.
    engine.RunFrames(2);
    if (!destroyOwner) {
      EXPECT_EQ(*after, 1);
      EXPECT_TRUE(*gone);
    } else {
      EXPECT_FALSE(handle.Alive());  // counters went with the component
    }
    engine.RunFrames(2);
    EXPECT_EQ(engine.RunningRoutineCount(), 0u);
  }
}

// Routines waiting for the fixed step or the end of the frame beside others that end in each
// way a routine ends (stopped while waiting, stopping itself while it runs, running to its end):
// the one left resumes at every such point.
TEST_F(EngineTest, ARoutineLeftInAWaitResumesWhateverEndedBesideIt) {
  for (bool fixed : {true, false}) {
    SCOPED_TRACE(fixed ? "NextFixedStep" : "EndOfFrame");
    // This closure and the two below are coroutines that use captures, which live in the closure
    // object and not in the coroutine frame, so the closures have to outlive the routines made
    // from them.
    auto wait = [fixed]() -> Routine {
      if (fixed) {
        co_await engine::NextFixedStep();
      } else {
        co_await engine::EndOfFrame();
      }
    };
    // Counts its resumptions; stops itself at the second one when given its own handle.
    auto loop = [&wait](int* ticks, const engine::RoutineHandle* self) -> Routine {
      while (true) {
        co_await wait();
        // The handle exists only after StartRoutine returns, so the routine gets a pointer and
        // reads it at its second resumption, by which time the assignment is done.
        if (++*ticks == 2 && self != nullptr) Engine::Current().StopRoutine(*self);
      }
    };
    int waiting = 0, selfStopping = 0, once = 0, kept = 0;
    const engine::RoutineHandle stopped = engine.StartRoutine(loop(&waiting, nullptr));
    engine::RoutineHandle self;
    self = engine.StartRoutine(loop(&selfStopping, &self));
    auto waitOnce = [&wait](int* ticks) -> Routine {
      co_await wait();
      ++*ticks;
    };
    engine.StartRoutine(waitOnce(&once));
    // Long enough for the self-stopping routine's two resumptions and for the single wait to
    // finish: 4 frames hold at least 3 fixed steps.
    engine.RunFrames(4);
    engine.StopRoutine(stopped);
    const int waitedBefore = waiting;
    const engine::RoutineHandle left = engine.StartRoutine(loop(&kept, nullptr));
    engine.RunFrames(30);  // 25 fixed steps
    EXPECT_EQ(waiting, waitedBefore);
    EXPECT_EQ(selfStopping, 2);
    EXPECT_EQ(once, 1);
    // The bounds cover both kinds of wait: about 25 resumptions for fixed steps, with one to
    // spare, and 30 for ends of frames.
    EXPECT_GE(kept, 24);
    EXPECT_LE(kept, 30);
    EXPECT_EQ(engine.RunningRoutineCount(), 1u);
    engine.RunFrames(1);
    const int keptBefore = kept;
    engine.RunFrames(6);  // 5 fixed steps
    EXPECT_GE(kept - keptBefore, 5);
    // Has to happen before wait and loop go out of scope, and it lets the next pass again count
    // exactly one running routine.
    engine.StopRoutine(left);
  }
}

TEST_F(EngineTest, StartRoutineOnAnInactiveOwnerIsRefused) {
  engine::LogCapture log;
  auto* looper = engine.CreateObject("Looper")->AddComponent<Looper>();
  looper->SetEnabled(false);
  // A disabled component counts as inactive even though its object is active. The refusal shows as
  // an empty handle plus an error naming the object.
  EXPECT_TRUE(looper->StartRoutine(looper->Loop()).Empty());
  EXPECT_TRUE(log.HasError("StartRoutine: 'Looper'"));
}

// ==== nesting and errors =======================================================================

Routine Inner(int* steps, bool fail) {
  co_await engine::NextFrame();
  ++*steps;
  // Thrown after one step, so this run adds 1 to steps where the full run adds 2, giving the 3
  // expected below.
  if (fail) throw std::runtime_error("inner failed");
  co_await engine::NextFrame();
  ++*steps;
}

TEST_F(EngineTest, AnAwaitedRoutineRunsToItsEndAndPassesItsErrorUp) {
  int steps = 0;
  std::uint64_t outerDoneAt = 0;
  std::string caught;
  // The closure is a temporary, gone before the routine resumes, so the pointers come as
  // parameters, which a coroutine copies into its frame; captures would dangle.
  engine.StartRoutine([](int* s, std::uint64_t* done) -> Routine {
    co_await Inner(s, false);
    *done = Frame();
  }(&steps, &outerDoneAt));
  engine.StartRoutine([](int* s, std::string* what) -> Routine {
    try {
      co_await Inner(s, true);
    } catch (const std::exception& e) {
      *what = e.what();
    }
  }(&steps, &caught));
  engine.RunFrames(4);
  // Inner ends in frame 2 and the outer routine goes on in that same frame, with no extra frame
  // for the return.
  EXPECT_EQ(outerDoneAt, 2u);
  EXPECT_EQ(steps, 3);
  EXPECT_EQ(caught, "inner failed");
}

TEST_F(EngineTest, AnEscapingErrorEndsOnlyThatRoutine) {
  engine::LogCapture log;
  auto* owner = engine.CreateObject("Spawner")->AddComponent<Looper>();
  // Lets Start launch the loop first. It then resumes in frames 2, 3 and 4, which makes the 3
  // ticks expected below, although the other routine fails in frame 2.
  engine.RunFrames(1);
  owner->StartRoutine([]() -> Routine {
    co_await engine::NextFrame();
    throw std::runtime_error("bad wave");
  }());
  engine.RunFrames(3);
  EXPECT_TRUE(log.HasError("routine of 'Spawner': bad wave"));
  EXPECT_EQ(log.Errors().size(), 1u);
  EXPECT_EQ(owner->ticks, 3);
  EXPECT_EQ(engine.RunningRoutineCount(), 1u);
}

}  // namespace
