/*
 * Checks animation curves by evaluating them at chosen times and comparing with values worked out
 * by hand. Curves are built from keys of time, value, in tangent and out tangent, by the EaseInOut
 * and Linear helpers, or from JSON. Reading JSON gives an empty result and an error text when the
 * keys are malformed.
 */
#include "engine/ui/curve.h"

#include <gtest/gtest.h>

#include <limits>

namespace engine {
namespace {

TEST(AnimationCurve, EvaluatesHermiteSegmentsAndClampsOutside) {
  const AnimationCurve smooth = AnimationCurve::EaseInOut(0, 0, 1, 1);
  // The arguments are time and value of each end: from 2 at time 0 to 6 at time 2, a slope of 2,
  // so time 1 gives 4.
  const AnimationCurve line = AnimationCurve::Linear(0, 2, 2, 6);
  // Overshoot then settle: value 1.2 at 0.5, back to 1 at 1 with flat tangents.
  const AnimationCurve pop({{0, 0, 4, 4}, {0.5f, 1.2f, 0, 0}, {1, 1, 0, 0}});
  struct Case {
    const AnimationCurve* curve;
    float t;
    float want;
  } cases[] = {
      {&smooth, 0.25f, 0.15625f},                          // 3s^2 - 2s^3
      {&smooth, 0.5f, 0.5f},      {&smooth, -1.0f, 0.0f},  // before the first key: first value
      {&smooth, 7.0f, 1.0f},                               // after the last: last value
      {&line, 1.0f, 4.0f},        {&line, 0.5f, 3.0f},    {&pop, 0.5f, 1.2f},
      {&pop, 1.0f, 1.0f},         {&pop, 0.75f, 1.1f},  // halfway between flat keys 1.2 and 1
  };
  for (const Case& c : cases) EXPECT_NEAR(c.curve->Evaluate(c.t), c.want, 1e-5f) << c.t;
}

TEST(AnimationCurve, DegenerateCurves) {
  EXPECT_EQ(AnimationCurve().Evaluate(0.5f), 0.0f);
  EXPECT_EQ(AnimationCurve({{0.3f, 7, 0, 0}}).Evaluate(0.9f), 7.0f);
  // An infinite tangent turns the segment into a step: the first value holds right up to the next
  // key's time, where the new value takes over.
  const float inf = std::numeric_limits<float>::infinity();
  const AnimationCurve step({{0, 1, 0, inf}, {1, 5, 0, 0}});
  EXPECT_EQ(step.Evaluate(0.99f), 1.0f);
  EXPECT_EQ(step.Evaluate(1.0f), 5.0f);
  // Unsorted keys are sorted on construction.
  EXPECT_NEAR(AnimationCurve({{1, 1, 1, 1}, {0, 0, 1, 1}}).Evaluate(0.5f), 0.5f, 1e-6f);
}

TEST(AnimationCurve, ReadsJsonKeysAndRejectsBrokenOnes) {
  auto fromArrays = AnimationCurve::FromJson(
      nlohmann::ordered_json::parse(R"({"keys": [[0, 0, 1, 1], [1, 1, 1, 1]]})"));
  ASSERT_TRUE(fromArrays);
  EXPECT_NEAR(fromArrays->Evaluate(0.3f), 0.3f, 1e-6f);
  // In object form the tangents may be left out, but time and value may not: a key with time alone
  // is among the rejected ones below.
  auto fromObjects = AnimationCurve::FromJson(nlohmann::ordered_json::parse(
      R"({"keys": [{"time": 0, "value": 2}, {"time": 1, "value": 4, "inTangent": 0}]})"));
  ASSERT_TRUE(fromObjects);
  EXPECT_EQ(fromObjects->Keys().size(), 2u);
  // Round trip keeps the shape.
  auto again = AnimationCurve::FromJson(fromObjects->ToJson());
  ASSERT_TRUE(again);
  EXPECT_EQ(again->Evaluate(0.4f), fromObjects->Evaluate(0.4f));

  // Each of these parses as JSON, so the refusal has to come from FromJson itself, which must also
  // fill in the error.
  for (const char* bad :
       {R"([])", R"({"keys": 3})", R"({"keys": [[0]]})", R"({"keys": [[0, "a"]]})",
        R"({"keys": [{"time": 0}]})", R"({"keys": [true]})", R"({"keys": [[0, 1, 2, 3, 4]]})"}) {
    std::string error;
    EXPECT_FALSE(AnimationCurve::FromJson(nlohmann::ordered_json::parse(bad), &error)) << bad;
    EXPECT_FALSE(error.empty()) << bad;
  }
}

}  // namespace
}  // namespace engine
