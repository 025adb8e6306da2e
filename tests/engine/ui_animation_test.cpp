#include "engine/ui/animation.h"

#include <gtest/gtest.h>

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

// The step knows which objects are active without looking at them: whatever switches an object
// on or off (its own switch, a parent's, a move under another parent, a hook that switches
// another object while one is switched) is what the next pass sees.
TEST_F(AnimationTest, AnimationsFollowTheActivityOfTheirObjectsThroughParentsAndMoves) {
  struct SwitchOnEnable : Component {
    GameObject* other = nullptr;
    void OnEnable() override { other->SetActive(!other->ActiveSelf()); }
  };
  std::vector<std::string> log;
  auto* root = engine.CreateObject("Root");
  auto* off = engine.CreateObject("Off");
  off->SetActive(false);
  auto* child = engine.CreateObject("Child", root);
  auto* other = engine.CreateObject("Other");
  child->AddComponent<Stepper>(&log, "C");
  other->AddComponent<Stepper>(&log, "O");
  auto* toggler = engine.CreateObject("Toggler", off)->AddComponent<SwitchOnEnable>();
  toggler->other = other;
  auto step = [&] {
    log.clear();
    engine.RunFrames(1);
    return log;
  };
  using Log = std::vector<std::string>;
  EXPECT_EQ(step(), (Log{"C", "O"}));
  root->SetActive(false);
  EXPECT_EQ(step(), (Log{"O"}));
  root->SetActive(true);
  child->SetParent(off);
  EXPECT_EQ(step(), (Log{"O"}));
  child->SetParent(root);
  EXPECT_EQ(step(), (Log{"C", "O"}));
  off->SetActive(true);  // the toggler wakes and switches Other off inside the switch
  EXPECT_EQ(step(), (Log{"C"}));
  child->SetParent(off);
  root->SetActive(false);
  EXPECT_EQ(step(), (Log{"C"}));
  auto* late = engine.CreateObject("Late", off);
  late->AddComponent<Stepper>(&log, "L");
  off->SetActive(false);  // switched off before the list first sees the new entry
  EXPECT_EQ(step(), Log{});
  off->SetActive(true);  // and the toggler switches Other back on
  EXPECT_EQ(step(), (Log{"C", "O", "L"}));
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
  EXPECT_NEAR(walk->trackTime, 1.1, 0.02);
  EXPECT_NEAR(blink->trackTime, 1.1, 0.02);
  EXPECT_EQ(walkCompletes, 2);
  EXPECT_EQ(blinkCompletes, 4);

  LogCapture log;
  EXPECT_EQ(skeleton->SetAnimation(1, "fly", true), nullptr);
  EXPECT_TRUE(log.HasError("fly"));
  EXPECT_FALSE(SkeletonData::FromJson(
      nlohmann::ordered_json::parse(R"({"animations": {"x": "long"}})"), "Bad", &error));
}

}  // namespace
}  // namespace engine
