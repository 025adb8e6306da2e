/*
 * Turns a list of tween models into running tween components on the window's objects. Init fills
 * in standard values for scale and alpha models; Play uses whatever the models hold at that
 * moment, so Init has to run first where those values are wanted. For each model, Play adds a
 * disabled tween, puts the object at its start value, sets both ends and only then starts it.
 * Callbacks are matched by list index, so reordering the models hands them to other tweens.
 */
#include "shell/WindowTweenAnim.h"

#include "engine/engine.h"
#include "engine/ui/tween.h"
#include "shell/AnimCurveUtil.h"

namespace {

// Adds a disabled tween of type T to `object`, set up from `model`; it destroys itself when done.
template <class T>
T* AddTween(engine::GameObject& object, const WindowTweenModel& model,
            std::function<void()> action) {
  T* tween = object.AddComponent<T>();
  if (tween == nullptr) return nullptr;
  // Kept disabled so that it cannot run before Play has filled in its type's from and to.
  tween->SetEnabled(false);
  tween->duration = model.duration;
  tween->delay = model.startDelay;
  tween->animationCurve = model.curve;
  tween->ignoreTimeScale = true;
  // The action runs before the clean-up and may destroy the tween's object, so the tween is looked
  // up again through a handle, not a raw pointer.
  engine::Handle<T> self(tween);
  tween->AddOnFinished(
      [self, action = std::move(action)] {
        if (action) action();
        if (T* t = self.Get()) engine::Engine::Current().Destroy(t);
      },
      true);
  return tween;
}

}  // namespace

// Rotate and Position models get only the duration here; their curve and ends stay as the layout
// set them.
void WindowTweenModel::Init() {
  duration = 0.3f;
  if (animType == TweenType::Scale) {
    curve = AnimCurveUtil::Instance().GetAnimCurveByName(AnimCurveType::Bomb);
    scaleTo = {1.0f, 1.0f};
  } else if (animType == TweenType::Alpha) {
    curve = AnimCurveUtil::Instance().GetAnimCurveByName(AnimCurveType::Line);
    alphaTo = 1.0f;
  }
}

void WindowTweenAnim::Init() {
  for (WindowTweenModel& model : models) model.Init();
}

void WindowTweenAnim::Play() {
  for (std::size_t i = 0; i < models.size(); ++i) {
    const WindowTweenModel& model = models[i];
    engine::GameObject* object = model.tweenObj.Get();
    // A model whose object is gone is skipped, and its callback never runs.
    if (object == nullptr) continue;
    std::function<void()> action;
    if (auto it = callbacks.find(static_cast<int>(i)); it != callbacks.end()) action = it->second;

    engine::Tweener* tween = nullptr;
    switch (model.animType) {
      case TweenType::Alpha: {
        auto* t = AddTween<engine::TweenAlpha>(*object, model, std::move(action));
        if (t == nullptr) break;
        // Without a widget the tween is still added; only the start alpha is not applied.
        if (auto* widget = object->GetComponent<engine::Widget>()) {
          widget->SetAlpha(model.alphaFrom);
        }
        t->from = model.alphaFrom;
        t->to = model.alphaTo;
        tween = t;
        break;
      }
      case TweenType::Scale: {
        auto* t = AddTween<engine::TweenScale>(*object, model, std::move(action));
        if (t == nullptr) break;
        const engine::Vec3 from{model.scaleFrom.x, model.scaleFrom.y, 1.0f};
        object->SetLocalScale(from);
        t->from = from;
        t->to = {model.scaleTo.x, model.scaleTo.y, 1.0f};
        tween = t;
        break;
      }
      case TweenType::Rotate: {
        auto* t = AddTween<engine::TweenRotation>(*object, model, std::move(action));
        if (t == nullptr) break;
        object->SetLocalEulerAngles(model.rotateFrom);
        t->from = model.rotateFrom;
        t->to = model.rotateTo;
        tween = t;
        break;
      }
      case TweenType::Position: {
        auto* t = AddTween<engine::TweenPosition>(*object, model, std::move(action));
        if (t == nullptr) break;
        object->SetLocalPosition(model.positionFrom);
        t->from = model.positionFrom;
        t->to = model.positionTo;
        tween = t;
        break;
      }
    }
    if (tween != nullptr) tween->PlayForward();
  }
}
