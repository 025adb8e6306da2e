/*
 * Checks the timing arithmetic of TweenTimeline alone, with no engine or objects. Advance takes a
 * time step in seconds and returns the shaped factor and whether the run has finished. The
 * timeline keeps its position and direction between calls, so the expected values depend on the
 * order of the steps.
 */
#include "engine/ui/tween_timeline.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

constexpr double kFrame = 1.0 / 60.0;

TEST(TweenTimeline, OnceReachesTheEndExactlyAtTheDuration) {
  struct Case {
    float duration, delay;
    // Duration plus delay, times 60: (0.3 + 0.2) * 60 is 30.
    int frames;
  } cases[] = {{0.3f, 0.0f, 18}, {1.0f, 0.0f, 60}, {0.3f, 0.2f, 30}, {0.05f, 0.0f, 3}};
  for (const Case& c : cases) {
    TweenTimeline tl;
    tl.duration = c.duration;
    tl.delay = c.delay;
    tl.ResetToBeginning();
    // Takes all steps but the last, so finishing a frame early fails too.
    for (int i = 1; i < c.frames; ++i) {
      const auto step = tl.Advance(kFrame);
      ASSERT_FALSE(step.finished) << c.duration << " frame " << i;
      ASSERT_LT(step.factor, 1.0f);
    }
    const auto last = tl.Advance(kFrame);
    EXPECT_TRUE(last.finished) << c.duration;
    // Compared exactly on purpose. 0.3f is slightly more than 0.3, so 18 frame steps add up to
    // just under it, and the timeline has to absorb that difference instead of needing another
    // frame.
    EXPECT_EQ(last.factor, 1.0f) << c.duration;
  }
}

TEST(TweenTimeline, DelayHoldsTheStartValue) {
  TweenTimeline tl;
  tl.duration = 1.0f;
  tl.delay = 0.5f;
  EXPECT_EQ(tl.Advance(0.25).factor, 0.0f);
  // The delay is used up exactly here, so no time is left to move the factor.
  EXPECT_EQ(tl.Advance(0.25).factor, 0.0f);
  EXPECT_NEAR(tl.Advance(0.25).factor, 0.25f, 1e-6f);
  // A step that crosses the end of the delay keeps the remainder.
  TweenTimeline crossing;
  crossing.duration = 1.0f;
  crossing.delay = 0.1f;
  EXPECT_NEAR(crossing.Advance(0.35).factor, 0.25f, 1e-6f);
}

TEST(TweenTimeline, ReverseRunsBackFromWhereItIs) {
  TweenTimeline tl;
  tl.duration = 1.0f;
  tl.Advance(0.6);
  tl.Play(false);
  EXPECT_NEAR(tl.Advance(0.2).factor, 0.4f, 1e-6f);
  // 0.4 - 0.5 would be below the start; the factor stops at 0.
  const auto end = tl.Advance(0.5);
  EXPECT_TRUE(end.finished);
  EXPECT_EQ(end.factor, 0.0f);
  // Reset in reverse starts at the far end.
  tl.ResetToBeginning();
  EXPECT_EQ(tl.Factor(), 1.0f);
}

TEST(TweenTimeline, LoopAndPingPongNeverFinish) {
  TweenTimeline loop;
  loop.duration = 1.0f;
  loop.style = TweenStyle::Loop;
  // The time past the end carries over: 1.25 wraps to 0.25.
  EXPECT_NEAR(loop.Advance(1.25).factor, 0.25f, 1e-6f);
  EXPECT_FALSE(loop.Advance(1.0).finished);

  TweenTimeline pingPong;
  pingPong.duration = 1.0f;
  pingPong.style = TweenStyle::PingPong;
  // The excess is reflected: 1 - 0.25 is 0.75, now running backwards. The next full second goes to
  // -0.25, which reflects to 0.25 and turns forward again.
  EXPECT_NEAR(pingPong.Advance(1.25).factor, 0.75f, 1e-6f);
  EXPECT_FALSE(pingPong.Forward());
  EXPECT_NEAR(pingPong.Advance(1.0).factor, 0.25f, 1e-6f);
  EXPECT_TRUE(pingPong.Forward());
}

TEST(TweenTimeline, CurveShapesTheFactorAndZeroDurationJumps) {
  TweenTimeline tl;
  tl.duration = 1.0f;
  tl.curve = AnimationCurve({{0, 0, 0, 0}, {0.5f, 1.2f, 0, 0}, {1, 1, 0, 0}});
  // The factor may exceed 1 in mid-run; it is not clamped to the 0 to 1 range.
  EXPECT_NEAR(tl.Advance(0.5).factor, 1.2f, 1e-6f);
  EXPECT_EQ(tl.Advance(0.5).factor, 1.0f);

  TweenTimeline instant;
  // With no duration to divide by, the first step goes straight to the end.
  instant.duration = 0.0f;
  const auto step = instant.Advance(kFrame);
  EXPECT_TRUE(step.finished);
  EXPECT_EQ(step.factor, 1.0f);
}

}  // namespace
}  // namespace engine
