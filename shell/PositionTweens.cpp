/*
 * Moves an object along one axis and sweeps a light over a widget. A tween step enters at
 * OnUpdate, which blends the end points and passes the result to SetValue. The light is driven by
 * drawing: Awake hooks Step to the widget's render callback, and Step ends a sweep and schedules
 * PlayOnceAgain for the next.
 */
#include "shell/PositionTweens.h"

#include "engine/game_object.h"

float TweenPositionAxis::value() const {
  const engine::Vec3 p = worldSpace ? Owner().Position() : Owner().LocalPosition();
  return axis_ == 0 ? p.x : p.y;
}

void TweenPositionAxis::SetValue(float v) {
  engine::GameObject& o = Owner();
  if (!worldSpace) {
    if (auto* widget = o.GetComponent<engine::Widget>(); widget != nullptr && widget->IsAnchored()) {
      // MoveRect takes a distance, not a target: from local x 10 to v 25 it gets 15.
      const float delta = v - (axis_ == 0 ? o.LocalPosition().x : o.LocalPosition().y);
      widget->MoveRect(axis_ == 0 ? delta : 0.0f, axis_ == 0 ? 0.0f : delta);
      return;
    }
  }
  engine::Vec3 p = worldSpace ? o.Position() : o.LocalPosition();
  (axis_ == 0 ? p.x : p.y) = v;
  if (worldSpace) {
    o.SetPosition(p);
  } else {
    o.SetLocalPosition(p);
  }
}

void TweenPositionAxis::OnUpdate(float factor, bool finished) {
  (void)finished;
  SetValue(from * (1.0f - factor) + to * factor);
}

void EffectFlowLight::Awake() {
  engine::Widget* widget = GetComponent<engine::Sprite>();
  if (widget == nullptr) widget = GetComponent<engine::Texture>();
  if (widget == nullptr) return;
  // With isPlayOnce nothing sweeps until PlayOnceAgain is called.
  mIsPlaying_ = !isPlayOnce;
  mUvAdd_ = 0.0f;
  if (mCurMaterial == nullptr) mCurMaterial = std::make_shared<engine::Material>("FlowLight");
  widget->material = mCurMaterial;
  // The callback holds a handle, so a draw after this component is gone does nothing.
  engine::Handle<EffectFlowLight> self = this;
  widget->onRender = [self](engine::Material& material) {
    if (EffectFlowLight* light = self.Get()) light->Step(material);
  };
}

void EffectFlowLight::Step(engine::Material& material) {
  // mUvAdd_ is kept while paused, so PlayAgain resumes mid-sweep.
  if (isPause_ || !mIsPlaying_) {
    material.SetFloat("_IsOpenFlowLight", 0.0f);
    return;
  }
  // With the defaults the offset starts at -0.9 and a sweep lasts about 30 draws, so its duration
  // follows the frame rate.
  mUvAdd_ += mUvSpeed;
  material.SetFloat("_FlowLightOffset", mUvAdd_ + mUvStart);
  material.SetFloat("_IsOpenFlowLight", 1.0f);
  if (mUvAdd_ >= mUvXMax) {
    mIsPlaying_ = false;
    material.SetFloat("_IsOpenFlowLight", 0.0f);
    if (!isPlayOnce) Invoke("PlayOnceAgain", mTimeInteval);
  }
}

void EffectFlowLight::PlayOnceAgain() {
  mUvAdd_ = 0.0f;
  mIsPlaying_ = true;
}

std::span<const engine::InvokeMethod> EffectFlowLight::InvokeMethods() const {
  // The name here must match the text given to Invoke in Step.
  static constexpr engine::InvokeMethod kTable[] = {
      engine::InvokeEntry<&EffectFlowLight::PlayOnceAgain>("PlayOnceAgain")};
  return kTable;
}
