/*
 * Drives three visual effects and names them, with the one-axis tweens, to the layout registry.
 * The delayed switch runs as a routine begun in Start. The flow light hangs a hook on its widget's
 * draw in Awake, and that hook moves the band until a sweep ends; a delayed Invoke by name then
 * restarts it when it loops. The screen fit is worked out once, in Awake, and is not repeated if
 * the screen changes later.
 */
#include "shell/EffectComponents.h"

#include <cmath>

#include "engine/engine.h"
#include "engine/ui/screen.h"
#include "shell/TweenPositionAxis.h"

// --- DelaySetEffect ----------------------------------------------------------------------------

void DelaySetEffect::Start() {
  if (engine::GameObject* effect = _Effect.Get()) effect->SetActive(false);
  StartRoutine(SwitchOnLater());
}

engine::Routine DelaySetEffect::SwitchOnLater() {
  co_await engine::WaitSeconds(0.8f);
  // The handle is read again after the wait, since the object may have gone in the meantime.
  if (engine::GameObject* effect = _Effect.Get()) effect->SetActive(true);
}

// --- EffectFlowLight ---------------------------------------------------------------------------

void EffectFlowLight::Awake() {
  engine::Widget* widget = GetComponent<engine::Sprite>();
  if (widget == nullptr) widget = GetComponent<engine::Texture>();
  if (widget == nullptr) return;
  const bool looping = !isPlayOnce;
  // A play-once light starts dark and waits for ResetToPlay or PlayOnceAgain. `looping` is fixed
  // here, so changing isPlayOnce later has no effect on the hook.
  mIsPlaying = looping;
  // The hook holds a handle, not `this`, so a draw that comes after the component is gone does
  // nothing.
  engine::Handle<engine::Component> self(this);
  widget->onRender = [self, looping](engine::Material& material) {
    if (auto* light = static_cast<EffectFlowLight*>(self.Get())) light->Step(material, looping);
  };
  mUvAdd = 0.0f;
  widget->material = mCurMaterial;
}

void EffectFlowLight::Step(engine::Material& material, bool looping) {
  // A pause leaves mUvAdd alone, so the sweep goes on from where it stopped.
  if (isPause || !mIsPlaying) {
    material.SetFloat("_IsOpenFlowLight", 0.0f);
    return;
  }
  // The step is per draw, not per second: with the defaults, 0.1 a draw reaches 3.0 in about 30
  // draws, moving the offset from -0.9 to about 2.0.
  mUvAdd += mUvSpeed;
  material.SetFloat("_FlowLightOffset", mUvAdd + mUvStart);
  material.SetFloat("_IsOpenFlowLight", 1.0f);
  if (mUvAdd >= mUvXMax) {
    // Cleared before the restart is scheduled, so the draws in between return early and do not
    // schedule another.
    mIsPlaying = false;
    material.SetFloat("_IsOpenFlowLight", 0.0f);
    if (looping) Invoke("PlayOnceAgain", mTimeInteval);
  }
}

void EffectFlowLight::PlayOnceAgain() {
  mUvAdd = 0.0f;
  mIsPlaying = true;
}

void EffectFlowLight::ResetToPlay() {
  mUvAdd = 0.0f;
  mIsPlaying = true;
}

std::span<const engine::InvokeMethod> EffectFlowLight::InvokeMethods() const {
  // The text must match the name given to Invoke in Step.
  static constexpr engine::InvokeMethod kTable[] = {
      engine::InvokeEntry<&EffectFlowLight::PlayOnceAgain>("PlayOnceAgain")};
  return kTable;
}

// --- FullScreenTransform -----------------------------------------------------------------------

void FullScreenTransform::Awake() {
  originRatio = originHeight / originWidth;
  const float a = engine::Screen::Height() / engine::Screen::Width();
  engine::Widget* widget = GetComponent<engine::Sprite>();
  if (widget == nullptr) widget = GetComponent<engine::Texture>();
  if (widget == nullptr) widget = GetComponent<engine::Widget>();
  if (widget == nullptr) return;
  // A taller screen stretches the height, otherwise the width. With the default ratio of about
  // 1.78, `a` = 2.0 takes a height of 1920 to about 2160, and `a` = 1.5 takes a width of 1080 to
  // about 1280.
  if (originRatio < a) {
    widget->height = std::trunc(a / originRatio * widget->height);
  } else {
    widget->width = std::trunc((1.0f / a) / (1.0f / originRatio) * widget->width);
  }
}

// --- layout registration -----------------------------------------------------------------------

namespace {
template <class T>
void AxisTweenFields(engine::ComponentBinder<T> b) {
  // The quoted names are the layouts' keys, so a rename here has to be made in the layouts too.
  b.Enum("style", &engine::Tweener::style,
         {{"Once", engine::TweenStyle::Once},
          {"Loop", engine::TweenStyle::Loop},
          {"PingPong", engine::TweenStyle::PingPong}})
      .Field("duration", &engine::Tweener::duration)
      .Field("delay", &engine::Tweener::delay)
      .Field("animationCurve", &engine::Tweener::animationCurve)
      .Field("ignoreTimeScale", &engine::Tweener::ignoreTimeScale)
      .Field("from", &T::from)
      .Field("to", &T::to)
      .Field("worldSpace", &T::worldSpace);
}
}  // namespace

void RegisterEffectComponents(engine::ComponentRegistry& registry) {
  AxisTweenFields(registry.Register<TweenPositionX>("TweenPositionX"));
  AxisTweenFields(registry.Register<TweenPositionY>("TweenPositionY"));
  registry.Register<DelaySetEffect>("DelaySetEffect").Field("_Effect", &DelaySetEffect::_Effect);
  registry.Register<EffectFlowLight>("EffectFlowLight")
      .Field("mUvStart", &EffectFlowLight::mUvStart)
      .Field("mUvSpeed", &EffectFlowLight::mUvSpeed)
      .Field("mUvXMax", &EffectFlowLight::mUvXMax)
      .Field("mTimeInteval", &EffectFlowLight::mTimeInteval)
      .Field("mCurMaterial", &EffectFlowLight::mCurMaterial)
      .Field("isPlayOnce", &EffectFlowLight::isPlayOnce);
  registry.Register<FullScreenTransform>("FullScreenTransform")
      .Field("originWidth", &FullScreenTransform::originWidth)
      .Field("originHeight", &FullScreenTransform::originHeight);
}
