#pragma once
// engine/ui/tween_timeline.h — the time arithmetic of one tween, free of any object: delay,
// duration, once / loop / ping-pong, forward and reverse, and the eased factor.
//
// The linear position is t = clamp(elapsed / duration, 0, 1), so the end value holds exactly at
// the duration; an elapsed time within a microsecond of an end counts as that end, so that a sum
// of frame deltas (1/60 + 1/60 + ...) that lands a hair short still finishes on its frame.
// Not here: what the factor moves (the tween components) and finish callbacks (they own them).

#include "engine/ui/curve.h"

#include <optional>

namespace engine {

enum class TweenStyle { Once, Loop, PingPong };

class TweenTimeline {
 public:
  struct Step {
    float factor = 0.0f;    // eased value to sample (curve of t, or t without a curve)
    bool finished = false;  // a Once tween reached the end of its direction in this step
  };

  // An elapsed time this close to an end counts as that end (seconds).
  static constexpr double kSnap = 1e-6;

  float duration = 1.0f;
  float delay = 0.0f;
  TweenStyle style = TweenStyle::Once;
  std::optional<AnimationCurve> curve;  // none: the linear t itself

  // Direction of play; Play keeps the current position (a reverse runs back from where it is).
  void Play(bool forward);
  bool Forward() const { return forward_; }
  // Back to the start of the current direction, with the delay counted again.
  void ResetToBeginning();
  // Jumps to a linear position in [0, 1] (no delay left).
  void SetLinear(float t);

  // Advances by `dt` seconds; the delay is used up first.
  Step Advance(double dt);
  // The eased factor at the current position, without moving.
  float Factor() const;
  float Linear() const;
  bool InDelay() const { return delayLeft_ > 0.0; }

 private:
  double elapsed_ = 0.0;  // seconds into [0, duration]
  double delayLeft_ = 0.0;
  bool forward_ = true;
  bool delayArmed_ = true;  // the first Advance after Play/Reset starts the delay
};

}  // namespace engine
