/*
 * Drives the engine frame by frame over simulated time and checks how many fixed steps each frame
 * gets, the order of work inside a frame, and when destroyed, created or posted things take
 * effect. Probe components write their hook names into a journal, which tests clear just before
 * the frame they care about and then compare or count. RunFrames moves the time on by itself,
 * while a bare Frame call uses whatever the test has added to the clock. Only one engine can exist
 * at a time, so tests without the fixture build their own.
 */
#include "engine/engine.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "core_support.h"
#include "engine/log.h"

namespace {

using coretest::Count;
using coretest::EngineTest;
using coretest::Journal;
using coretest::Recorder;
using engine::Engine;

// ==== fixed-step accumulator ===================================================================

struct StepCase {
  int fps;
  // Shows the rhythm of the accumulator, which a total over a whole second would hide.
  std::vector<int> firstFrames;  // fixed steps in each of the first frames
  int stepsPerSecond;
  // GoogleTest finds this by argument lookup and prints the rate in failure messages instead of
  // raw bytes.
  friend void PrintTo(const StepCase& c, std::ostream* os) { *os << c.fps << " fps"; }
};

// Does not derive from the EngineTest fixture, because that one already holds an engine and a
// second would throw.
class FixedSteps : public ::testing::TestWithParam<StepCase> {};

// A fixed step is 20 ms and the unused time carries over. At 30 fps a frame adds 33.3 ms: the
// first runs 1 step and leaves 13.3, the second has 46.7 and runs 2, the third has 40 and runs 2
// with nothing left, so the pattern 1, 2, 2 repeats.
TEST_P(FixedSteps, StepsPerFrameFollowTheFrameRate) {
  const StepCase& c = GetParam();
  Engine engine;
  engine.SetTargetFrameRate(c.fps);
  for (std::size_t i = 0; i < c.firstFrames.size(); ++i) {
    engine.RunFrames(1);
    EXPECT_EQ(engine.FixedStepsLastFrame(), c.firstFrames[i]) << "frame " << i + 1;
  }
  // Completes exactly one second, counting the frames already run above.
  engine.RunFrames(c.fps - static_cast<int>(c.firstFrames.size()));
  EXPECT_EQ(engine.FixedStepCount(), static_cast<std::uint64_t>(c.stepsPerSecond));
  // Compared in whole ticks, so a frame length rounded at any of these rates would show up.
  EXPECT_EQ(engine.GameTicks(), engine::kTicksPerSecond);
}

INSTANTIATE_TEST_SUITE_P(Core, FixedSteps,
                         ::testing::Values(StepCase{30, {1, 2, 2, 1, 2, 2}, 50},
                                           StepCase{60, {0, 1, 1, 1, 1, 1, 0, 1}, 50},
                                           StepCase{144, {0, 0, 1, 0, 0, 1, 0, 0}, 50}),
                         [](const auto& info) { return std::to_string(info.param.fps) + "fps"; });

// Ten minutes at 60 frames a second are 36,000 frames, and 600 s divided by 0.02 s gives 30,000
// steps. The equality is exact so that even one step of drift fails.
TEST_F(EngineTest, TenMinuteLevelIsExactlyThirtyThousandFixedSteps) {
  int fixedUpdates = 0;
  auto* r = engine.CreateObject("Level")->AddComponent<Recorder>(&journal);
  r->onFixedUpdate = [&] { ++fixedUpdates; };
  r->onUpdate = [&] { journal.clear(); };  // keep the journal small over 36,000 frames
  engine.RunForSeconds(600.0);
  EXPECT_EQ(engine.FrameCount(), 36000u);
  EXPECT_EQ(engine.FixedStepCount(), 30000u);
  EXPECT_EQ(fixedUpdates, 30000);
  EXPECT_EQ(engine.GameTicks(), 600 * engine::kTicksPerSecond);
}

TEST_F(EngineTest, LongFrameIsClampedAndCappedThenTheLoopCatchesItsRhythm) {
  engine.RunFrames(3);
  const auto stepsBefore = engine.FixedStepCount();
  const float gameBefore = engine.GameTime();
  // Three frames made 50 ms: two steps and 10 ms left over. The 3 s jump is clamped to 250 ms, so
  // 260 ms are waiting, which is 13 steps; the cap lets 8 run and drops the other 5.
  clock.AdvanceSeconds(3.0);
  // Called directly because RunFrames would add a frame's time of its own; the 3.05 s below is
  // just 0.05 plus 3.
  engine.Frame();
  EXPECT_FLOAT_EQ(engine.DeltaTime(), 0.25f);
  EXPECT_FLOAT_EQ(engine.UnscaledDeltaTime(), 0.25f);
  EXPECT_FLOAT_EQ(engine.GameTime() - gameBefore, 0.25f);
  EXPECT_NEAR(engine.EngineTime(), 3.05f, 1e-4f);  // the clock itself is not clamped
  EXPECT_EQ(engine.FixedStepsLastFrame(), Engine::kMaxFixedStepsPerFrame);
  EXPECT_EQ(engine.FixedStepCount() - stepsBefore, 8u);
  // Dropped steps are not owed later: fixed time plus the remainder is game time.
  engine.RunFrames(1);
  EXPECT_LE(engine.FixedStepsLastFrame(), 1);
  EXPECT_LT(engine.GameTicks() - engine.FixedTicks(), Engine::kFixedStepTicks);
}

TEST_F(EngineTest, TimeScaleSlowsGameTimeAndFixedStepsButNotUnscaledTime) {
  engine.SetTimeScale(0.5f);
  // One real second at half speed is 0.5 s of game time, hence 25 steps of 20 ms.
  engine.RunFrames(60);
  EXPECT_FLOAT_EQ(engine.GameTime(), 0.5f);
  EXPECT_FLOAT_EQ(engine.UnscaledTime(), 1.0f);
  EXPECT_EQ(engine.FixedStepCount(), 25u);
  // Zero is a valid scale and means a pause: frames still run but no further fixed step comes due.
  // Only negative values are refused.
  engine.SetTimeScale(0.0f);
  engine.RunFrames(60);
  EXPECT_EQ(engine.FixedStepCount(), 25u);
  EXPECT_THROW(engine.SetTimeScale(-1.0f), std::invalid_argument);
}

// ==== the order of one frame ===================================================================

class OrderProbe : public engine::Component {
 public:
  explicit OrderProbe(Journal* j) : j_(j) {}

 protected:
  // Runs in the first frame, so each routine is already waiting when the second frame, the one
  // compared, begins.
  void Start() override {
    j_->push_back("Start");
    StartRoutine(Fixed());
    StartRoutine(Frame());
    StartRoutine(End());
  }
  void FixedUpdate() override { j_->push_back("FixedUpdate"); }
  void Update() override { j_->push_back("Update"); }
  void LateUpdate() override { j_->push_back("LateUpdate"); }
  void OnDestroy() override { j_->push_back("OnDestroy"); }

 private:
  // Resumes after the FixedUpdate hooks of the step. The job it posts still runs in the same
  // frame, once the Update hooks are done.
  engine::Routine Fixed() {
    co_await engine::NextFixedStep();
    j_->push_back("fixed routine");
    // Copies the journal pointer into the job, so the job does not depend on this component being
    // alive.
    Engine::Current().Post([j = j_] { j->push_back("job"); });
  }
  engine::Routine Frame() {
    co_await engine::NextFrame();
    j_->push_back("frame routine");
  }
  engine::Routine End() {
    // Skips to the second frame first, so that the end-of-frame mark falls in the frame the test
    // looks at.
    co_await engine::NextFrame();
    co_await engine::EndOfFrame();
    j_->push_back("end-of-frame routine");
    // Destroying the owner this late shows that the flush comes after the end-of-frame routines
    // and still before rendering.
    Engine::Current().Destroy(&Owner());
  }
  Journal* j_;
};

TEST_F(EngineTest, OneFrameRunsItsStepsInOrder) {
  engine.AddSystem(engine::SystemPhase::Input, "input", [&] { journal.push_back("input"); });
  engine.AddSystem(engine::SystemPhase::Animate, "tweens", [&] { journal.push_back("tweens"); });
  engine.AddSystem(engine::SystemPhase::Render, "render", [&] { journal.push_back("render"); });
  engine.CreateObject("Probe")->AddComponent<OrderProbe>(&journal);
  engine.RunFrames(1);  // 1/60 s: no fixed step yet
  // Drops the entries of the first frame, including Start, so that exactly one complete frame is
  // compared.
  journal.clear();
  engine.RunFrames(1);  // one fixed step
  EXPECT_EQ(journal,
            (Journal{"input", "FixedUpdate", "fixed routine", "Update", "job", "frame routine",
                     "LateUpdate", "tweens", "end-of-frame routine", "OnDestroy", "render"}));
}

// ==== exceptions ===============================================================================

class Thrower : public engine::Component {
 protected:
  void Update() override { throw std::runtime_error("boom"); }
};

TEST_F(EngineTest, ExceptionsAreLoggedAndTheLoopGoesOn) {
  engine::LogCapture log;
  engine.CreateObject("Bad")->AddComponent<Thrower>();
  engine.CreateObject("Good")->AddComponent<Recorder>(&journal);
  engine.AddSystem(engine::SystemPhase::Animate, "tweens", [] { throw std::logic_error("tw"); });
  // An int is not a std::exception and has no message, so it must be logged as unknown.
  engine.Post([] { throw 42; });
  engine.RunFrames(3);
  EXPECT_EQ(Count(journal, "Update"), 3);
  EXPECT_TRUE(log.HasError("Update of 'Bad': boom"));
  EXPECT_TRUE(log.HasError("tweens: tw"));
  EXPECT_TRUE(log.HasError("work queue job: unknown exception"));
  // Update and the tweens system each throw in all three frames, while the job is queued once and
  // throws once: 3 + 3 + 1.
  EXPECT_EQ(log.Errors().size(), 3u + 3u + 1u);
}

// ==== destroy: invisible at once, freed at the end of the frame ================================

TEST_F(EngineTest, DestroyDuringAFixedStepLeavesTheRestOfTheStepAndLaterSteps) {
  // Created before the victim, so its hook runs first in each pass and can remove the victim
  // before the victim's turn.
  auto* killer = engine.CreateObject("Killer")->AddComponent<Recorder>(&journal, "k");
  auto* victim = engine.CreateObject("Victim")->AddComponent<Recorder>(&journal, "v");
  engine.RunFrames(1);
  engine::Handle<Recorder> victimHandle = victim;
  killer->onFixedUpdate = [&] {
    // The callback runs in both steps; by the second the handle is dead and must not be followed.
    if (victimHandle) Engine::Current().Destroy(&victimHandle->Owner());
    EXPECT_FALSE(victimHandle.Alive());
  };
  // 16.7 ms are left from the first frame, and 30 more make 46.7 ms: two steps, with 6.7 ms over.
  clock.AdvanceSeconds(0.03);  // this frame runs two fixed steps
  journal.clear();
  engine.Frame();
  EXPECT_EQ(engine.FixedStepsLastFrame(), 2);
  EXPECT_EQ(Count(journal, "k.FixedUpdate"), 2);
  EXPECT_EQ(Count(journal, "v.FixedUpdate"), 0);
  EXPECT_EQ(Count(journal, "v.Update"), 0);
  // The hook is delayed to the end of the frame although the object stopped being visible in the
  // first step.
  EXPECT_EQ(journal.back(), "v.OnDestroy");
  EXPECT_EQ(engine.Find("Victim"), nullptr);
}

TEST_F(EngineTest, DestroyAndCreateDuringUpdateSkipTheDeadAndDeferTheNew) {
  auto* a = engine.CreateObject("A")->AddComponent<Recorder>(&journal, "a");
  auto* b = engine.CreateObject("B")->AddComponent<Recorder>(&journal, "b");
  engine.RunFrames(1);
  engine::Handle<Recorder> bHandle = b;
  a->onUpdate = [&] {
    // Once b is dead this returns early, so just one C is ever created.
    if (!bHandle) return;
    Engine::Current().Destroy(&bHandle->Owner());
    Engine::Current().CreateObject("C")->AddComponent<Recorder>(&journal, "c");
  };
  journal.clear();
  engine.RunFrames(1);
  EXPECT_EQ(Count(journal, "b.Update"), 0);
  EXPECT_EQ(Count(journal, "b.OnDisable"), 1);
  EXPECT_EQ(Count(journal, "b.OnDestroy"), 1);
  // Awake runs inside AddComponent, but the new component joins the step hooks only from the next
  // frame.
  EXPECT_EQ(Count(journal, "c.Awake"), 1);
  EXPECT_EQ(Count(journal, "c.Update"), 0);
  journal.clear();
  engine.RunFrames(1);
  // Start comes before even the fixed step, and the newcomer takes its place after a in every
  // pass.
  EXPECT_EQ(journal, (Journal{"c.Start", "a.FixedUpdate", "c.FixedUpdate", "a.Update", "c.Update",
                              "a.LateUpdate", "c.LateUpdate"}));
}

TEST_F(EngineTest, FindsSkipTheDeadAtOnce) {
  // A type local to this test, so the camera's component is the only one the type search could
  // find.
  struct Marker : engine::Component {};
  auto* root = engine.CreateObject("UIRoot");
  auto* camera = engine.CreateObject("Camera", root);
  camera->SetTag("Tower");
  camera->AddComponent<Marker>();
  auto* spare = engine.CreateObject("Camera");
  spare->SetTag("Tower");
  ASSERT_EQ(engine.Find("UIRoot/Camera"), camera);
  // Two objects share this name and the earlier one is returned; after its destruction the same
  // search must reach the spare.
  ASSERT_EQ(engine.Find("Camera"), camera);

  engine.Destroy(camera);
  EXPECT_EQ(engine.Find("UIRoot/Camera"), nullptr);
  EXPECT_EQ(engine.Find("Camera"), spare);
  EXPECT_EQ(engine.FindWithTag("Tower"), spare);
  EXPECT_EQ(engine.FindGameObjectsWithTag("Tower").size(), 1u);
  EXPECT_EQ(engine.FindObjectOfType<Marker>(), nullptr);
  EXPECT_EQ(root->FindChild("Camera"), nullptr);
  EXPECT_EQ(root->ChildCount(), 0u);
}

TEST_F(EngineTest, FindByPathMatchesTheParentChain) {
  auto* ui = engine.CreateObject("UIRoot");
  auto* panel = engine.CreateObject("Panel", ui);
  auto* button = engine.CreateObject("Button", panel);
  auto* loose = engine.CreateObject("Panel");
  auto* looseButton = engine.CreateObject("Button", loose);
  struct Case {
    const char* path;
    engine::GameObject* expected;
  } cases[] = {
      {"UIRoot/Panel/Button", button},
      {"/UIRoot/Panel/Button", button},
      {"Panel/Button", button},
      {"/Panel/Button", looseButton},
      {"/Panel", loose},
      {"UIRoot/Button", nullptr},
      {"Missing", nullptr},
      {"", nullptr},
  };
  // Without a leading slash a path may begin at any depth, so "Panel/Button" gives the earlier
  // match under UIRoot. A leading slash ties the first name to a root object, which leaves the
  // loose pair. No level may be skipped, so "UIRoot/Button" finds nothing.
  for (const Case& c : cases) EXPECT_EQ(engine.Find(c.path), c.expected) << c.path;
  panel->SetActive(false);  // finds see active objects only
  EXPECT_EQ(engine.Find("UIRoot/Panel/Button"), nullptr);
  // Searching from a parent is different: it still passes through the inactive panel.
  EXPECT_EQ(ui->FindChild("Panel/Button"), button);
}

// ==== scenes ===================================================================================

TEST_F(EngineTest, LoadSceneKeepsOnlyWhatAskedToStay) {
  int built = 0;
  engine.RegisterScene("MainScene", [&] {
    ++built;
    engine.CreateObject("SceneThing")->AddComponent<Recorder>(&journal, "scene");
  });
  // Outside a frame the scene is built inside the call, so SceneThing can be looked up right
  // below.
  EXPECT_TRUE(engine.LoadScene("MainScene"));
  EXPECT_EQ(engine.ActiveSceneName(), "MainScene");
  engine::LogCapture log;
  auto* kept = engine.CreateObject("GameController");
  auto* child = engine.CreateObject("Child", kept);
  engine.DontDestroyOnLoad(*kept);
  engine.DontDestroyOnLoad(*child);  // kept with its root: nothing to say
  auto* stray = engine.CreateObject("Stray", engine.Find("SceneThing"));
  engine.DontDestroyOnLoad(*stray);  // a child of a scene object goes with the scene
  // The single line belongs to the stray; the call for the child of a kept root adds none.
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0].level, engine::LogLevel::Warning);
  engine.RunFrames(1);

  // Asked for during a frame: the swap happens at the end of that frame.
  auto* loader = engine.CreateObject("Loader")->AddComponent<Recorder>(&journal, "loader");
  loader->onUpdate = [&] {
    Engine::Current().LoadScene("MainScene");
    // The old scene must remain usable for the rest of the frame that asked for the load.
    EXPECT_NE(Engine::Current().Find("SceneThing"), nullptr);
  };
  engine.RunFrames(1);
  EXPECT_EQ(built, 2);
  EXPECT_EQ(Count(journal, "scene.OnDestroy"), 1);
  // The loader was not kept, so it goes with the old scene and cannot ask for another load in the
  // next frame.
  EXPECT_EQ(Count(journal, "loader.OnDestroy"), 1);
  EXPECT_NE(engine.Find("GameController/Child"), nullptr);
  // GameController, its child and the newly built SceneThing; the stray and the loader are gone.
  EXPECT_EQ(engine.FindGameObjectsWithTag("Untagged").size(), 3u);

  EXPECT_EQ(engine.Find("Stray"), nullptr);
  // An unknown name is refused with a logged error and leaves the current scene active.
  EXPECT_FALSE(engine.LoadScene("Nowhere"));
  EXPECT_TRUE(log.HasError("Nowhere"));
  EXPECT_EQ(engine.ActiveSceneName(), "MainScene");
}

// ==== notices, work queue, life of the engine ==================================================

TEST_F(EngineTest, AppNoticesReachEveryLiveWokenComponent) {
  // No frame is needed before the notices, because AddComponent on an active object wakes the
  // component at once.
  engine.CreateObject("On")->AddComponent<Recorder>(&journal, "on");
  auto* off = engine.CreateObject("Off")->AddComponent<Recorder>(&journal, "off");
  off->SetEnabled(false);
  engine.CreateObject("Dead")->AddComponent<Recorder>(&journal, "dead");
  engine.Destroy(engine.Find("Dead"));
  journal.clear();
  engine.NotifyApplicationPause(true);
  engine.NotifyApplicationPause(false);
  engine.NotifyApplicationQuit();
  // Being disabled does not stop a notice, being destroyed does. Each notice reaches all its
  // receivers in creation order before the next one starts.
  EXPECT_EQ(journal,
            (Journal{"on.Pause", "off.Pause", "on.Resume", "off.Resume", "on.Quit", "off.Quit"}));
}

TEST_F(EngineTest, PostFromOtherThreadsRunsOnTheMainThreadOncePerFrame) {
  std::vector<int> seen;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      // Posting happens on four threads, but the jobs touch the vector only when the main thread
      // runs them, so it needs no lock. The thread number is captured by value because the loop
      // variable changes.
      for (int i = 0; i < 100; ++i) engine.Post([&seen, t] { seen.push_back(t); });
    });
  }
  for (auto& th : threads) th.join();
  std::thread([&] {
    // The vector is passed as a parameter, not captured: a coroutine keeps its parameters in its
    // own frame, while captures live in the lambda object, which is gone before the routine
    // resumes.
    engine.PostRoutine([](std::vector<int>* s) -> engine::Routine {
      s->push_back(100);
      co_await engine::NextFrame();
      s->push_back(101);
    }(&seen));
  }).join();
  const auto mainThread = std::this_thread::get_id();
  bool onMain = true;
  engine.Post([&] {
    onMain = std::this_thread::get_id() == mainThread;
    // A job posted by a running job must not extend the current batch, or a job that reposts
    // itself would never let the frame end.
    engine.Post([&] { seen.push_back(-1); });  // waits for the next frame
  });
  engine.RunFrames(1);
  // 4 threads with 100 jobs each, plus the routine's first entry; the -1 is still waiting.
  ASSERT_EQ(seen.size(), 401u);
  EXPECT_EQ(seen.back(), 100);
  EXPECT_TRUE(onMain);
  engine.RunFrames(1);
  // In the second frame the work queue runs before routines waiting for the next frame resume, so
  // -1 comes ahead of 101.
  EXPECT_EQ(std::vector<int>(seen.end() - 2, seen.end()), (std::vector<int>{-1, 101}));
}

TEST(EngineLife, TeardownDestroysEverythingAndHandlesDoNotCrossEngines) {
  Journal journal;
  engine::Handle<engine::GameObject> old;
  EXPECT_THROW(Engine::Current(), std::logic_error);
  {
    Engine engine;
    EXPECT_EQ(&Engine::Current(), &engine);
    // The failed construction must leave the first engine current, as the rest of the block goes
    // on using it.
    EXPECT_THROW(Engine second, std::logic_error);
    auto* root = engine.CreateObject("Root");
    engine.CreateObject("Child", root)->AddComponent<Recorder>(&journal, "child");
    // This handle outlives the engine that issued it.
    old = root;
    engine.RunFrames(2);
  }
  // Tearing down the root and its child must not run the child's hooks twice.
  EXPECT_EQ(Count(journal, "child.OnDisable"), 1);
  EXPECT_EQ(Count(journal, "child.OnDestroy"), 1);
  Engine fresh;
  // Gives the new engine an object much like the old one, which the stale handle must not take for
  // its own.
  fresh.CreateObject("Root");
  EXPECT_FALSE(old.Alive());
}

}  // namespace
