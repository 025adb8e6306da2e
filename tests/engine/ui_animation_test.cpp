#include "engine/ui/animation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/engine.h"
#include "engine/log.h"

namespace engine {
namespace {

class EventProbe : public Component, public AnimationEventReceiver {
 public:
  std::vector<std::pair<std::string, std::uint64_t>> fired;  // name, frame
  void OnAnimationEvent(const AnimationEvent& e) override {
    fired.emplace_back(e.functionName + ":" + e.stringParameter, Engine::Current().FrameCount());
  }
};

AnimationClip ClipFromText(const char* text) {
  std::string error;
  auto clip = AnimationClip::FromJson(nlohmann::ordered_json::parse(text), &error);
  EXPECT_TRUE(clip) << error;
  return clip ? *clip : AnimationClip{};
}

class AnimationTest : public ::testing::Test {
 protected:
  AnimationTest() : ui(engine) { object = engine.CreateObject("Animated"); }
  Engine engine;
  UiSystem ui;
  GameObject* object;
};

// Writes its name each animation step and runs `onStep` once.
class Stepper : public Component, public Animated {
 public:
  Stepper(std::vector<std::string>* log, std::string name) : log_(log), name_(std::move(name)) {}
  std::function<void()> onStep;
  void Animate(double, double) override {
    log_->push_back(name_);
    if (auto step = std::exchange(onStep, nullptr)) step();
  }

 private:
  std::vector<std::string>* log_;
  std::string name_;
};

TEST_F(AnimationTest, AnimationStepVisitsObjectsInCreationOrderAndSeesChangesMidPass) {
  std::vector<std::string> log;
  auto* a = engine.CreateObject("A");
  auto* b = engine.CreateObject("B");
  auto* c = engine.CreateObject("C");
  auto* d = engine.CreateObject("D");
  d->SetActive(false);
  // Made in another order than their objects: the step follows the objects.
  auto* onC = c->AddComponent<Stepper>(&log, "C");
  d->AddComponent<Stepper>(&log, "D");
  auto* onA = a->AddComponent<Stepper>(&log, "A");
  auto* onB = b->AddComponent<Stepper>(&log, "B");
  onB->SetEnabled(false);
  onA->onStep = [&] {
    onB->SetEnabled(true);  // later in this pass: runs now
    engine.Destroy(onC);    // later in this pass: skipped at once, freed at the flush
    a->AddComponent<Stepper>(&log, "A+");  // made during the pass: from the next one
    d->SetActive(true);                    // inactive when the pass began: from the next one
  };
  engine.RunFrames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"A", "B"}));
  log.clear();
  engine.RunFrames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"A", "A+", "B", "D"}));
  log.clear();
  engine.Destroy(a);
  d->SetActive(false);
  engine.RunFrames(2);
  EXPECT_EQ(log, (std::vector<std::string>{"B", "B"}));
}

TEST_F(AnimationTest, AnimationStepFollowsEveryWayAnEntryStartsOrStopsAcrossListChanges) {
  std::vector<std::string> log;
  auto* first = engine.CreateObject("First");
  auto* shown = engine.CreateObject("Shown");
  auto* hidden = engine.CreateObject("Hidden");
  auto* parent = engine.CreateObject("Parent");
  parent->SetActive(false);
  auto* child = engine.CreateObject("Child");
  first->AddComponent<Stepper>(&log, "first");
  auto* off = shown->AddComponent<Stepper>(&log, "off");
  off->SetEnabled(false);
  hidden->AddComponent<Stepper>(&log, "hidden");
  hidden->SetActive(false);
  child->AddComponent<Stepper>(&log, "child");
  auto run = [&] {
    log.clear();
    engine.RunFrames(1);
    return log;
  };
  using Names = std::vector<std::string>;
  EXPECT_EQ(run(), (Names{"first", "child"}));
  // The first entry goes: the others move up in the list and keep what they were.
  engine.Destroy(first);
  EXPECT_EQ(run(), (Names{"child"}));
  EXPECT_EQ(run(), (Names{"child"}));
  child->SetParent(parent, false);  // under an inactive parent
  off->SetEnabled(true);
  EXPECT_EQ(run(), (Names{"off"}));
  hidden->SetActive(true);
  parent->SetActive(true);
  shown->AddComponent<Stepper>(&log, "added");  // a new entry in the middle of the list
  EXPECT_EQ(run(), (Names{"off", "added", "hidden", "child"}));
  off->SetEnabled(false);
  hidden->SetActive(false);
  engine.Destroy(child);
  EXPECT_EQ(run(), (Names{"added"}));
}

TEST_F(AnimationTest, AnimationStepOverALongListVisitsExactlyTheRunningEntriesInOrder) {
  std::vector<std::string> log;
  std::vector<GameObject*> objects;
  std::vector<Stepper*> steppers;
  for (int i = 0; i < 200; ++i) {
    objects.push_back(engine.CreateObject("O" + std::to_string(i)));
    steppers.push_back(objects.back()->AddComponent<Stepper>(&log, std::to_string(i)));
  }
  for (int i = 0; i < 200; i += 3) steppers[i]->SetEnabled(false);
  for (int i = 0; i < 5; ++i) engine.Destroy(objects[i]);
  engine.RunFrames(1);  // the destroyed ones are freed at its end: the rest move up by five
  // An entry starts the next one in the pass, across the boundary of 64 entries.
  steppers[68]->onStep = [&] { steppers[69]->SetEnabled(true); };
  log.clear();
  engine.RunFrames(1);
  std::vector<std::string> expected;
  for (int i = 5; i < 200; ++i) {
    if (i % 3 != 0 || i == 69) expected.push_back(std::to_string(i));
  }
  EXPECT_EQ(log, expected);
}

TEST_F(AnimationTest, AnAnimationThatThrowsIsLoggedAndTheRestOfThePassRuns) {
  std::vector<std::string> log;
  auto* a = engine.CreateObject("A");
  auto* b = engine.CreateObject("B");
  auto* onA = a->AddComponent<Stepper>(&log, "A");
  b->AddComponent<Stepper>(&log, "B");
  onA->onStep = [] { throw std::runtime_error("boom"); };
  LogCapture capture;
  engine.RunFrames(2);
  EXPECT_TRUE(capture.HasError("animation of 'A': boom"));
  EXPECT_EQ(log, (std::vector<std::string>{"A", "B", "A", "B"}));
}

TEST_F(AnimationTest, ClipEventFiresAtItsTimeOncePerPass) {
  auto* probe = object->AddComponent<EventProbe>();
  auto* anim = object->AddComponent<Animation>();
  anim->clips.push_back(ClipFromText(R"({"name": "Hit", "length": 1.0,
      "tracks": [{"property": "position.y", "curve": {"keys": [[0, 0, 10, 10], [1, 10, 10, 10]]}}],
      "events": [{"time": 0.5, "function": "OnHit", "string": "boom"},
                 {"time": 0, "function": "OnBegin"}]})"));
  anim->clips.push_back(ClipFromText(R"({"name": "Idle", "length": 1.0, "wrap": "Loop",
      "events": [{"time": 0.25, "function": "Tick"}]})"));
  ASSERT_TRUE(anim->Play("Hit"));
  const std::uint64_t start = engine.FrameCount();
  engine.RunFrames(29);
  ASSERT_EQ(probe->fired.size(), 1u);
  EXPECT_EQ(probe->fired[0].first, "OnBegin:");
  engine.RunFrames(1);  // 30 frames: 0.5 s
  ASSERT_EQ(probe->fired.size(), 2u);
  EXPECT_EQ(probe->fired[1], (std::pair<std::string, std::uint64_t>{"OnHit:boom", start + 30}));
  EXPECT_NEAR(object->LocalPosition().y, 5.0f, 1e-4f);
  engine.RunFrames(60);
  EXPECT_EQ(probe->fired.size(), 2u);
  EXPECT_FALSE(anim->IsPlaying());
  EXPECT_EQ(object->LocalPosition().y, 10.0f);

  probe->fired.clear();
  anim->Play("Idle");
  engine.RunFrames(150);  // 2.5 passes: ticks at 0.25, 1.25, 2.25
  EXPECT_EQ(probe->fired.size(), 3u);
  LogCapture log;
  EXPECT_FALSE(anim->Play("Missing"));
  EXPECT_TRUE(log.HasError("Missing"));
}

TEST_F(AnimationTest, BrokenClipsAreRefused) {
  for (const char* bad : {R"([])", R"({"length": -1})", R"({"wrap": "Sometimes"})",
                          R"({"tracks": [{"property": "colour", "curve": {"keys": []}}]})",
                          R"({"events": [{"time": 1}]})"}) {
    std::string error;
    EXPECT_FALSE(AnimationClip::FromJson(nlohmann::ordered_json::parse(bad), &error)) << bad;
    EXPECT_FALSE(error.empty());
  }
}

TEST_F(AnimationTest, SpriteFramesPlayPauseRewindAndFinish) {
  auto* sprite = object->AddComponent<Sprite>();
  auto* frames = object->AddComponent<SpriteAnimation>();
  frames->frames = {"coin_0", "coin_1", "coin_2"};
  frames->framesPerSecond = 10.0f;
  frames->loop = false;
  int finished = 0;
  frames->onFinished = [&] { ++finished; };
  engine.RunFrames(7);  // 0.117 s: frame 1
  EXPECT_EQ(sprite->spriteName, "coin_1");
  frames->Pause();
  engine.RunFrames(30);
  EXPECT_EQ(sprite->spriteName, "coin_1");
  frames->ResetToBeginning();
  EXPECT_EQ(sprite->spriteName, "coin_0");
  frames->Play();
  engine.RunFrames(30);
  EXPECT_EQ(sprite->spriteName, "coin_2");
  EXPECT_EQ(finished, 1);
  EXPECT_FALSE(frames->IsPlaying());
}

TEST_F(AnimationTest, ParticlesBurstLiveOutTheirLifetimeAndAreWritable) {
  auto* emitter = object->AddComponent<ParticleEmitter>();
  emitter->burstCount = 12;
  emitter->lifetime = 0.5f;
  emitter->Play();
  EXPECT_EQ(emitter->Particles().size(), 12u);
  EXPECT_TRUE(emitter->IsAlive());
  emitter->Particles().resize(4);  // the game may thin them out
  engine.RunFrames(1);
  EXPECT_EQ(emitter->Particles().size(), 4u);
  engine.RunFrames(30);
  EXPECT_FALSE(emitter->IsAlive());

  emitter->looping = true;
  emitter->emissionRate = 60.0f;
  emitter->burstCount = 0;
  emitter->Play();
  engine.RunFrames(10);
  EXPECT_NEAR(static_cast<double>(emitter->Particles().size()), 10.0, 1.0);
  emitter->Stop();
  engine.RunFrames(40);
  EXPECT_FALSE(emitter->IsAlive());
}

TEST_F(AnimationTest, SkeletonTracksLoopCompleteAndQueue) {
  std::string error;
  auto data = SkeletonData::FromJson(
      nlohmann::ordered_json::parse(R"({"animations": {"run": 0.5, "die": 0.25}})"), "Enemy",
      &error);
  ASSERT_TRUE(data) << error;
  auto* skeleton = object->AddComponent<SkeletonAnimation>();
  skeleton->SetData(std::make_shared<const SkeletonData>(*data));
  int runCompletes = 0, dieCompletes = 0, ended = 0;
  auto run = skeleton->SetAnimation(0, "run", true);
  ASSERT_TRUE(run);
  run->onComplete = [&](TrackEntry&) { ++runCompletes; };
  run->onEnd = [&](TrackEntry&) { ++ended; };
  engine.RunFrames(90);  // 1.5 s: three passes
  EXPECT_EQ(runCompletes, 3);
  auto die = skeleton->AddAnimation(0, "die", false, 0.0f);
  die->onComplete = [&](TrackEntry&) { ++dieCompletes; };
  engine.RunFrames(30);  // the run pass ends at 2.0 s, then die plays 0.25 s
  EXPECT_EQ(skeleton->Current(0), die);
  EXPECT_EQ(ended, 1);
  engine.RunFrames(30);
  EXPECT_EQ(dieCompletes, 1);

  // A quiet track beside one that completes: each advances once a step, whichever completes.
  skeleton->ClearTracks();
  auto walk = skeleton->SetAnimation(0, "run", true);
  auto blink = skeleton->SetAnimation(1, "die", true);
  int walkCompletes = 0, blinkCompletes = 0;
  walk->onComplete = [&](TrackEntry&) { ++walkCompletes; };
  blink->onComplete = [&](TrackEntry&) { ++blinkCompletes; };
  engine.RunFrames(66);  // 1.1 s
  EXPECT_NEAR(walk->TrackTime(), 1.1, 0.02);
  EXPECT_NEAR(blink->TrackTime(), 1.1, 0.02);
  EXPECT_EQ(walkCompletes, 2);
  EXPECT_EQ(blinkCompletes, 4);

  LogCapture log;
  EXPECT_EQ(skeleton->SetAnimation(1, "fly", true), nullptr);
  EXPECT_TRUE(log.HasError("fly"));
  EXPECT_FALSE(SkeletonData::FromJson(
      nlohmann::ordered_json::parse(R"({"animations": {"x": "long"}})"), "Bad", &error));
}

// A looping figure completes a pass exactly when floor(time / duration) moves on, also where
// the time lands on or a hair off a pass's edge, and after the game sets the time back, changes
// the duration, switches the loop off and on, or runs the figure backwards.
TEST_F(AnimationTest, SkeletonLoopCompletesWhereTheTimeCrossesAPassEdge) {
  struct Case {
    const char* name;
    float duration;
    float skeletonScale;
    float entryScale;
    double start;  // times `duration` ...
    int nudge;     // ... and this many steps of the double next to it
  };
  const Case cases[] = {
      {"a third of a second, from an edge", 1.0f / 3.0f, 1.0f, 1.0f, 2.0, 0},
      {"just below an edge", 0.1f, 1.0f, 1.0f, 3.0, -1},
      {"just above an edge", 0.1f, 1.0f, 1.0f, 3.0, 1},
      {"scaled steps", 0.7f, 1.3f, 0.5f, 1.0, -2},
      {"steps of a whole pass", 1.0f / 60.0f, 1.0f, 1.0f, 5.0, 0},
      {"backwards", 0.25f, 1.0f, -1.0f, 40.0, 0},
  };
  SkeletonData data;
  data.name = "Figure";
  data.animations.emplace("walk", 1.0f);
  auto* skeleton = object->AddComponent<SkeletonAnimation>();
  skeleton->SetData(std::make_shared<const SkeletonData>(data));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto walk = skeleton->SetAnimation(0, "walk", true);
    ASSERT_TRUE(walk);
    int completes = 0;
    walk->onComplete = [&](TrackEntry&) { ++completes; };
    walk->SetDuration(c.duration);
    walk->SetTimeScale(c.entryScale);
    skeleton->SetTimeScale(c.skeletonScale);
    double start = c.start * static_cast<double>(c.duration);
    for (int i = 0; i < std::abs(c.nudge); ++i) {
      start = std::nextafter(start, c.nudge > 0 ? HUGE_VAL : -HUGE_VAL);
    }
    walk->SetTrackTime(start);
    for (int frame = 0; frame < 240; ++frame) {
      if (frame == 60) walk->SetTrackTime(start);                    // set back by the game
      if (frame == 120) walk->SetDuration(walk->Duration() * 1.5f);  // a longer walk
      if (frame == 150) walk->SetLoop(false);                        // no more passes ...
      if (frame == 151) walk->SetLoop(true);                         // ... and again
      if (frame == 180) walk->SetTrackTime(3.0 * walk->Duration());  // on an edge again
      const double before = walk->TrackTime();
      completes = 0;
      engine.RunFrames(1);
      const double after = walk->TrackTime();
      const double d = walk->Duration();
      const double passes = std::floor(after / d) - std::floor(before / d);
      const int expected = !walk->Loop() ? (before < d && after >= d ? 1 : 0)
                                         : static_cast<int>(std::max(0.0, passes));
      ASSERT_EQ(completes, expected) << "frame " << frame << " from " << before << " to " << after;
    }
  }
}

// What the game reads and writes of a figure between frames (its scale, its track's time,
// scale, duration and loop, its sorting order, a second track or a queued entry beside the walk)
// shows in the next frame: the walk's time moves by the frame's time times both scales on every
// frame, through its completions, and stays put once its figure is gone.
TEST_F(AnimationTest, FigureStepsFromWhatTheGameWroteBetweenFrames) {
  struct Case {
    const char* name;
    std::function<void(SkeletonAnimation&, TrackEntry&)> write;  // at frame 20
    bool destroy = false;                                        // the figure, at frame 20
  };
  const Case cases[] = {
      {"nothing written", [](SkeletonAnimation&, TrackEntry&) {}},
      {"figure scale", [](SkeletonAnimation& s, TrackEntry&) { s.SetTimeScale(0.5f); }},
      {"track scale", [](SkeletonAnimation&, TrackEntry& t) { t.SetTimeScale(-1.5f); }},
      {"time set", [](SkeletonAnimation&, TrackEntry& t) { t.SetTrackTime(7.1); }},
      {"duration", [](SkeletonAnimation&, TrackEntry& t) { t.SetDuration(0.05f); }},
      {"loop off", [](SkeletonAnimation&, TrackEntry& t) { t.SetLoop(false); }},
      {"second track", [](SkeletonAnimation& s, TrackEntry&) { s.SetAnimation(1, "walk", true); }},
      {"queued entry",
       [](SkeletonAnimation& s, TrackEntry&) { s.AddAnimation(0, "walk", true, 9.0f); }},
      {"sorting order", [](SkeletonAnimation& s, TrackEntry&) { s.SetSortingOrder(7); }},
      {"figure gone", [](SkeletonAnimation&, TrackEntry&) {}, true},
  };
  SkeletonData data;
  data.name = "Figure";
  data.animations.emplace("walk", 0.3f);
  const auto shared = std::make_shared<const SkeletonData>(data);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* holder = engine.CreateObject("Figure");
    auto* skeleton = holder->AddComponent<SkeletonAnimation>();
    skeleton->SetData(shared);
    skeleton->SetSortingOrder(3);
    std::shared_ptr<TrackEntry> walk = skeleton->SetAnimation(0, "walk", true);
    ASSERT_TRUE(walk);
    int completes = 0;
    walk->onComplete = [&](TrackEntry&) { ++completes; };
    bool gone = false;
    for (int frame = 0; frame < 60; ++frame) {
      if (frame == 20) {
        c.write(*skeleton, *walk);
        if (c.destroy) {
          engine.Destroy(holder);
          gone = true;
        }
      }
      const double before = walk->TrackTime();
      const float figureScale = gone ? 0.0f : skeleton->TimeScale();
      engine.RunFrames(1);
      const double dt = TicksToSeconds(engine.DeltaTicks());
      ASSERT_EQ(walk->TrackTime(), gone ? before : before + dt * figureScale * walk->TimeScale())
          << "frame " << frame;
      if (!gone) ASSERT_EQ(skeleton->depth, skeleton->SortingOrder()) << "frame " << frame;
    }
    EXPECT_GT(completes, 0);
    if (!gone) engine.Destroy(holder);
    engine.RunFrames(1);
  }
}

}  // namespace
}  // namespace engine
