/*
 * Runs tween components inside a real Engine, frame by frame, and checks the property each one
 * drives. A test sets the range and timing, calls RunFrames, then reads the object, sprite or
 * panel. Frames last 1/60 s, so frame counts stand for exact times. A finished tween disables
 * itself and calls its finish callbacks, and PlayForward or PlayReverse sets it going again.
 */
#include "engine/ui/tween.h"

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/ui/widget.h"

namespace engine {
namespace {

class TweenTest : public ::testing::Test {
 protected:
  TweenTest() : ui(engine) { object = engine.CreateObject("Coin"); }
  Engine engine;
  // Declared after engine because it is built from it; members are constructed in this order and
  // destroyed in reverse.
  UiSystem ui;
  GameObject* object;
};

// Rises to 1.15 at time 0.6 and settles on 1 at time 1, so the tween passes its target on the way
// and must still end on it exactly.
const AnimationCurve kOvershoot({{0, 0, 0, 4}, {0.6f, 1.15f, 0, 0}, {1, 1, 0, 0}});

TEST_F(TweenTest, EndValueHoldsExactlyAtTheDurationThenCallbacksRun) {
  auto* tween = object->AddComponent<TweenPosition>();
  tween->from = {0, 0, 0};
  tween->to = {100, 50, 0};
  tween->duration = 0.3f;
  tween->animationCurve = kOvershoot;
  int persistent = 0, oneShot = 0;
  tween->AddOnFinished([&] { ++persistent; });
  // The second argument marks the callback as one-shot: it is dropped after its first run.
  tween->AddOnFinished([&] { ++oneShot; }, true);
  // 17 frames are about 0.283 s, one frame short of the duration.
  engine.RunFrames(17);
  EXPECT_NE(object->LocalPosition(), tween->to);
  EXPECT_TRUE(tween->Enabled());
  EXPECT_EQ(persistent, 0);
  engine.RunFrames(1);  // 18 frames of 1/60 s: exactly 0.3 s
  EXPECT_EQ(object->LocalPosition(), tween->to);
  EXPECT_FALSE(tween->Enabled());
  EXPECT_EQ(persistent, 1);
  EXPECT_EQ(oneShot, 1);

  // The tween disabled itself on finishing, so this has to start it again. Arriving back at the
  // start also counts as finishing, so the persistent callback runs a second time.
  tween->PlayReverse();
  engine.RunFrames(18);
  EXPECT_EQ(object->LocalPosition(), tween->from);
  EXPECT_EQ(persistent, 2);
  EXPECT_EQ(oneShot, 1);  // one-shot callbacks run once
}

TEST_F(TweenTest, ResetToBeginningAppliesTheStartAndTheDelayHoldsIt) {
  auto* tween = object->AddComponent<TweenScale>();
  tween->from = {0, 0, 1};
  tween->to = {1, 1, 1};
  tween->duration = 0.3f;
  tween->delay = 0.2f;
  // Writes the start value at once, without waiting for a frame.
  tween->ResetToBeginning();
  EXPECT_EQ(object->LocalScale(), (Vec3{0, 0, 1}));
  engine.RunFrames(12);  // the delay
  EXPECT_EQ(object->LocalScale(), (Vec3{0, 0, 1}));
  engine.RunFrames(18);
  EXPECT_EQ(object->LocalScale(), (Vec3{1, 1, 1}));
  // Reset in the middle of a run starts over, delay included.
  tween->ResetToBeginning();
  // Needed because the finished tween is disabled. The 6 frames that follow are 0.1 s, half of the
  // 0.2 s delay, so the start value must still hold.
  tween->PlayForward();
  engine.RunFrames(6);
  EXPECT_EQ(object->LocalScale(), (Vec3{0, 0, 1}));
}

TEST_F(TweenTest, FinishCallbackMayDestroyTheTweenAndAddCallbacks) {
  auto* tween = object->AddComponent<TweenAlpha>();
  auto* sprite = object->AddComponent<Sprite>();
  tween->from = 0.0f;
  tween->to = 1.0f;
  tween->duration = 0.1f;
  int later = 0;
  tween->AddOnFinished(
      [&] {
        // Changes the callback list while it is being run, then destroys its owner. The added
        // callback must neither run in this pass nor later, so later stays 0.
        tween->AddOnFinished([&] { ++later; });
        engine.Destroy(tween);
      },
      true);
  // The tween ends after 6 frames; the other 4 would expose a callback or update that outlives it.
  engine.RunFrames(10);
  EXPECT_EQ(sprite->color.a, 1.0f);
  EXPECT_EQ(object->GetComponent<TweenAlpha>(), nullptr);
  EXPECT_EQ(later, 0);
}

TEST_F(TweenTest, EachKindMovesItsProperty) {
  struct Case {
    const char* name;
    std::function<void(GameObject&)> add;
    std::function<bool(GameObject&)> atEnd;
  } cases[] = {
      {"alpha on a panel",
       [](GameObject& o) {
         o.AddComponent<Panel>();
         auto* t = o.AddComponent<TweenAlpha>();
         t->from = 1.0f;
         t->to = 0.25f;
       },
       [](GameObject& o) { return o.GetComponent<Panel>()->alpha == 0.25f; }},
      {"rotation",
       [](GameObject& o) {
         auto* t = o.AddComponent<TweenRotation>();
         t->to = {0, 0, 90};
       },
       [](GameObject& o) {
         return o.LocalEulerAngles() == Vec3{0, 0, 90};
       }},
      {"world position under a moved parent",
       [](GameObject& o) {
         // With the parent at x 10, world x 5 is local x -5, so a tween that wrote local space
         // would fail the check.
         o.Parent()->SetLocalPosition({10, 0, 0});
         auto* t = o.AddComponent<TweenPosition>();
         t->worldSpace = true;
         t->from = {0, 0, 0};
         t->to = {5, 5, 0};
       },
       [](GameObject& o) {
         return o.Position() == Vec3{5, 5, 0} && o.LocalPosition() == Vec3{-5, 5, 0};
       }},
  };
  for (const Case& c : cases) {
    // A new parent for each case, so moving it in one does not shift the others.
    GameObject* parent = engine.CreateObject("Parent");
    GameObject* o = engine.CreateObject(c.name, parent);
    c.add(*o);
    // These tweens keep their default duration; 61 frames are just over one second.
    engine.RunFrames(61);
    EXPECT_TRUE(c.atEnd(*o)) << c.name;
  }
}

TEST_F(TweenTest, LoopsRunUntilStoppedAndTimeScaleCanBeIgnored) {
  auto* loop = object->AddComponent<TweenPosition>();
  loop->style = TweenStyle::PingPong;
  loop->to = {60, 0, 0};
  loop->duration = 1.0f;
  bool finished = false;
  loop->SetOnFinished([&] { finished = true; });
  engine.RunFrames(90);  // 1.5 s: on the way back
  // Half a second into the return leg the factor is 0.5, and 0.5 * 60 is 30.
  EXPECT_NEAR(object->LocalPosition().x, 30.0f, 1e-3f);
  EXPECT_FALSE(finished);

  GameObject* other = engine.CreateObject("Unscaled");
  auto* unscaled = other->AddComponent<TweenPosition>();
  unscaled->to = {1, 0, 0};
  unscaled->ignoreTimeScale = true;
  engine.SetTimeScale(0.0f);
  // Read after the loop has already moved; only the frames at time scale 0 are compared.
  const float before = object->LocalPosition().x;
  engine.RunFrames(60);
  EXPECT_EQ(object->LocalPosition().x, before);  // game time stands still
  EXPECT_EQ(other->LocalPosition().x, 1.0f);
}

}  // namespace
}  // namespace engine
