#pragma once
// shell/WindowTweenAnim.h — a window's open animation: a list of tween models, each naming one
// object of the window and one kind of tween (alpha, scale, rotation, position) with its ends,
// delay, duration and curve, all values of the window's layout.
//
// Play starts every model at once, each as a fresh tween component that applies its start value
// at once and removes itself when finished. The window base plays it at the first show; the close
// fade belongs to the window base. Window tweens run on unscaled time, so a window opens and
// closes whatever the game's time scale.
// Scale models keep the third scale component at 1: the widgets are flat, and a zero z scale
// would make the window's transform singular for every point conversion under it.

#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/math.h"
#include "engine/ui/curve.h"
#include "engine/ui/widget.h"

enum class TweenType { Alpha = 0, Scale = 1, Rotate = 2, Position = 3 };

struct WindowTweenModel {
  engine::Handle<engine::GameObject> tweenObj;
  TweenType animType = TweenType::Alpha;
  float startDelay = 0.0f;
  float duration = 0.0f;
  std::optional<engine::AnimationCurve> curve;
  float alphaFrom = 0.0f;
  float alphaTo = 1.0f;
  engine::Vec2 scaleFrom{0.0f, 0.0f};
  engine::Vec2 scaleTo{1.0f, 1.0f};
  engine::Vec3 rotateFrom;
  engine::Vec3 rotateTo;
  engine::Vec3 positionFrom;
  engine::Vec3 positionTo;

  // The standard values of an authoring tool: 0.3 s; scale on the "Bomb" curve to (1, 1); alpha
  // on the "Line" curve to 1 (curves from the game's curve table).
  void Init();
};

class WindowTweenAnim : public engine::Component {
 public:
  std::vector<WindowTweenModel> models;
  // Model index -> action run when that model's tween has finished.
  std::map<int, std::function<void()>> callbacks;

  void Play();
  // Init of every model, in order.
  void Init();
};
