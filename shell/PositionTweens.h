#pragma once
// shell/PositionTweens.h — tweens that move an object along one axis, and the flowing light of
// a widget.
//
// TweenPositionX / TweenPositionY: `value` is the x (or y) of the local position, or of the world
// position with `worldSpace`; each step sets value = from * (1 - f) + to * f and leaves the other
// coordinates alone. An anchored widget on the object (local space) is moved with MoveRect, so its
// anchors move along. EffectFlowLight sweeps a light across its sprite (or texture) through the
// material floats "_FlowLightOffset" and "_IsOpenFlowLight", advancing once per draw, with a pause
// of `mTimeInteval` seconds between sweeps (or one sweep only with `isPlayOnce`).
// Not here: the shader behind the two floats (the renderer ignores material floats).

#include <memory>
#include <span>

#include "engine/ui/tween.h"
#include "engine/ui/widget.h"

class TweenPositionAxis : public engine::Tweener {
 public:
  float from = 0.0f;
  float to = 0.0f;
  bool worldSpace = false;

  float value() const;
  void SetValue(float v);
  void SetStartToCurrentValue() { from = value(); }
  void SetEndToCurrentValue() { to = value(); }
  void SetCurrentValueToStart() { SetValue(from); }
  void SetCurrentValueToEnd() { SetValue(to); }

 protected:
  explicit TweenPositionAxis(int axis) : axis_(axis) {}
  void OnUpdate(float factor, bool finished) override;

 private:
  int axis_;  // 0: x, 1: y
};

class TweenPositionX : public TweenPositionAxis {
 public:
  TweenPositionX() : TweenPositionAxis(0) {}
};

class TweenPositionY : public TweenPositionAxis {
 public:
  TweenPositionY() : TweenPositionAxis(1) {}
};

class EffectFlowLight : public engine::Component {
 public:
  float mUvStart = -1.0f;
  float mUvSpeed = 0.1f;
  float mUvXMax = 3.0f;
  float mTimeInteval = 1.5f;
  std::shared_ptr<engine::Material> mCurMaterial;
  bool isPlayOnce = false;

  void PauseFlash() { isPause_ = true; }
  void PlayAgain() { isPause_ = false; }
  void PlayOnceAgain();
  void ResetToPlay() { PlayOnceAgain(); }

  bool IsPause() const { return isPause_; }
  bool IsPlaying() const { return mIsPlaying_; }
  float UvAdd() const { return mUvAdd_; }

 protected:
  void Awake() override;
  std::span<const engine::InvokeMethod> InvokeMethods() const override;

 private:
  void Step(engine::Material& material);

  float mUvAdd_ = 0.0f;
  bool mIsPlaying_ = false;
  bool isPause_ = false;
};
