/*
 * Turns frame deltas into an eased factor by moving one elapsed time between 0 and the duration.
 * Advance spends the delay first, moves that time in the current direction and applies the style
 * at the ends; Factor then passes the clamped linear position through the curve.
 */
#include "engine/ui/tween_timeline.h"

#include <algorithm>
#include <cmath>

namespace engine {

void TweenTimeline::Play(bool forward) {
  forward_ = forward;
}

void TweenTimeline::ResetToBeginning() {
  elapsed_ = forward_ ? 0.0 : std::max(0.0f, duration);
  delayArmed_ = true;
  delayLeft_ = 0.0;
}

void TweenTimeline::SetLinear(float t) {
  elapsed_ = std::clamp(static_cast<double>(t), 0.0, 1.0) * std::max(0.0f, duration);
  delayArmed_ = false;
  delayLeft_ = 0.0;
}

float TweenTimeline::Linear() const {
  // No division by a zero duration: forward play reads as the end, reverse as the start unless
  // time is still held.
  if (duration <= 0.0f) return elapsed_ > 0.0 || forward_ ? 1.0f : 0.0f;
  return static_cast<float>(std::clamp(elapsed_ / duration, 0.0, 1.0));
}

float TweenTimeline::Factor() const {
  const float t = Linear();
  return curve && !curve->Empty() ? curve->Evaluate(t) : t;
}

TweenTimeline::Step TweenTimeline::Advance(double dt) {
  Step step;
  if (delayArmed_) {
    delayArmed_ = false;
    // Copied at the first step, so a delay changed after the reset still counts.
    delayLeft_ = delay;
  }
  if (delayLeft_ > 0.0) {
    delayLeft_ -= dt;
    if (delayLeft_ > kSnap) {
      step.factor = Factor();
      return step;
    }
    // The rest of the step moves the tween: 0.03 left and a dt of 0.05 give 0.02.
    dt = std::max(0.0, -delayLeft_);
    delayLeft_ = 0.0;
  }
  const double length = std::max(0.0f, duration);
  if (length <= 0.0) {
    elapsed_ = forward_ ? length : 0.0;
    step.factor = forward_ ? (curve && !curve->Empty() ? curve->Evaluate(1.0f) : 1.0f)
                           : (curve && !curve->Empty() ? curve->Evaluate(0.0f) : 0.0f);
    step.finished = style == TweenStyle::Once;
    if (style == TweenStyle::PingPong) forward_ = !forward_;
    return step;
  }
  elapsed_ += forward_ ? dt : -dt;
  switch (style) {
    case TweenStyle::Once:
      if (forward_ && elapsed_ >= length - kSnap) {
        elapsed_ = length;
        step.finished = true;
      } else if (!forward_ && elapsed_ <= kSnap) {
        elapsed_ = 0.0;
        step.finished = true;
      }
      break;
    case TweenStyle::Loop:
      if (forward_ && elapsed_ >= length - kSnap) {
        elapsed_ = std::fmod(elapsed_, length);
        // Just short of the end, fmod changes nothing, so the wrap to 0 is made here.
        if (elapsed_ > length - kSnap) elapsed_ = 0.0;
      } else if (!forward_ && elapsed_ <= kSnap) {
        elapsed_ = length - std::fmod(-elapsed_, length);
      }
      break;
    case TweenStyle::PingPong:
      // Bounce off the ends; a long step may bounce more than once.
      while (elapsed_ > length || elapsed_ < 0.0) {
        if (elapsed_ > length) {
          // With length 1, 2.3 reflects to -0.3, then to 0.3 playing forward.
          elapsed_ = 2.0 * length - elapsed_;
          forward_ = false;
        } else {
          elapsed_ = -elapsed_;
          forward_ = true;
        }
      }
      break;
  }
  step.factor = Factor();
  return step;
}

}  // namespace engine
