#pragma once
// engine/ui/tween.h — tween components: position (local or world), scale, alpha, rotation, and
// the base that game tweens (one-axis moves) derive from.
//
// A Tweener runs while it is enabled: each frame's animation step advances its TweenTimeline by
// the frame's game delta (or the real delta with `ignoreTimeScale`) and calls Sample(factor).
// PlayForward / PlayReverse enable it and set the direction (from where it stands);
// ResetToBeginning puts it back at the start of its direction. A Once tween that reaches its end
// samples the end value exactly, disables itself and runs its finish callbacks: persistent ones
// every time, one-shot ones once (they are removed before they run, so a callback may add new
// ones or destroy the tween). Tweens added at run time start at their first animation step.
// Not here: the time arithmetic (tween_timeline.h), curves by name (the game's curve table).

#include <functional>
#include <optional>
#include <vector>

#include "engine/component.h"
#include "engine/ui/tween_timeline.h"
#include "engine/ui/ui_system.h"

namespace engine {

class Widget;

class Tweener : public Component, public Animated {
 public:
  using Callback = std::function<void()>;

  TweenStyle style = TweenStyle::Once;
  float duration = 1.0f;
  float delay = 0.0f;
  std::optional<AnimationCurve> animationCurve;  // none: linear
  bool ignoreTimeScale = false;

  void PlayForward() { Play(true); }
  void PlayReverse() { Play(false); }
  void Play(bool forward);
  void ResetToBeginning();
  // Samples the linear position t (0..1) through the curve at once.
  void Sample(float t, bool finished);
  bool IsForward() const { return timeline_.Forward(); }
  float Factor() const { return timeline_.Factor(); }

  // Replaces all callbacks with one persistent callback.
  void SetOnFinished(Callback callback);
  void AddOnFinished(Callback callback, bool oneShot = false);
  void ClearOnFinished() { finished_.clear(); }

  void Animate(double dt, double unscaledDt) override;

 protected:
  // Moves the target to the value at `factor` (eased; may leave 0..1 with an overshooting curve).
  virtual void OnUpdate(float factor, bool finished) = 0;
  void OnEnable() override;

 private:
  void SyncTimeline();
  void Finish();

  TweenTimeline timeline_;
  struct Finished {
    Callback callback;
    bool oneShot;
  };
  std::vector<Finished> finished_;
  bool started_ = false;
};

class TweenPosition : public Tweener {
 public:
  Vec3 from;
  Vec3 to;
  bool worldSpace = false;
  Vec3 Value() const;
  void SetValue(const Vec3& v);

 protected:
  void OnUpdate(float factor, bool finished) override;
};

class TweenScale : public Tweener {
 public:
  Vec3 from = Vec3::One();
  Vec3 to = Vec3::One();

 protected:
  void OnUpdate(float factor, bool finished) override;
};

// On a Widget or a Panel of the same object.
class TweenAlpha : public Tweener {
 public:
  float from = 1.0f;
  float to = 1.0f;
  float Value() const;
  void SetValue(float alpha);

 protected:
  void OnUpdate(float factor, bool finished) override;
  void OnEnable() override;

 private:
  // The object's first widget, kept while it lives (a fade touches it every frame).
  Widget* FadedWidget() const;
  mutable Handle<Widget> widget_;
};

// Local Euler angles in degrees, interpolated per axis.
class TweenRotation : public Tweener {
 public:
  Vec3 from;
  Vec3 to;

 protected:
  void OnUpdate(float factor, bool finished) override;
};

}  // namespace engine
