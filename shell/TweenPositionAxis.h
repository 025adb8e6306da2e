#pragma once
// shell/TweenPositionAxis.h — tweens that move an object along one axis only (the flying coins).
//
// TweenPositionX / TweenPositionY: `value` is the x (or y) of the local position, or of the world
// position with `worldSpace`. Setting it on an anchored widget (and not in world space) moves the
// widget's rectangle together with its anchors; otherwise only that coordinate of the position
// changes. Each step puts `value` at from × (1 − f) + to × f for the tween's factor f.

#include "engine/ui/tween.h"
#include "engine/ui/widget.h"

template <int Axis>
class TweenPositionAxis : public engine::Tweener {
 public:
  float from = 0.0f;
  float to = 0.0f;
  bool worldSpace = false;

  engine::GameObject& cachedTransform() {
    if (mTrans == nullptr) mTrans = &Owner();
    return *mTrans;
  }

  float value() {
    const engine::Vec3 p =
        worldSpace ? cachedTransform().Position() : cachedTransform().LocalPosition();
    return Axis == 0 ? p.x : p.y;
  }

  void setValue(float v) {
    engine::Widget* rect = mRect.Get();
    if (rect != nullptr && rect->IsAnchored() && !worldSpace) {
      const engine::Vec3 p = cachedTransform().LocalPosition();
      if (Axis == 0) {
        rect->MoveRect(v - p.x, 0.0f);
      } else {
        rect->MoveRect(0.0f, v - p.y);
      }
      return;
    }
    engine::Vec3 p = worldSpace ? cachedTransform().Position() : cachedTransform().LocalPosition();
    (Axis == 0 ? p.x : p.y) = v;
    if (worldSpace) {
      cachedTransform().SetPosition(p);
    } else {
      cachedTransform().SetLocalPosition(p);
    }
  }

  void SetStartToCurrentValue() { from = value(); }
  void SetEndToCurrentValue() { to = value(); }
  void SetCurrentValueToStart() { setValue(from); }
  void SetCurrentValueToEnd() { setValue(to); }

 protected:
  void Awake() override { mRect = GetComponent<engine::Widget>(); }
  void OnUpdate(float factor, bool) override { setValue(from * (1.0f - factor) + to * factor); }

 private:
  // The object itself: our transform lives on the object. Valid for the component's life.
  engine::GameObject* mTrans = nullptr;
  engine::Handle<engine::Widget> mRect;
};

class TweenPositionX : public TweenPositionAxis<0> {};
class TweenPositionY : public TweenPositionAxis<1> {};
