#pragma once
// shell/EffectComponents.h — small effect components the layouts put on objects.
//
// DelaySetEffect: on its first frame switches `_Effect` off, and on again 0.8 s of game time
// later (the game's pause counter does not hold engine time).
// EffectFlowLight: a light band swept across its sprite (or texture) through two material
// properties, advanced once per draw of the widget; repeats after `mTimeInteval` seconds unless
// `isPlayOnce`. FullScreenTransform: on creation stretches its widget to the screen's aspect.
// RegisterEffectComponents adds these and the one-axis tweens to the layout registry.

#include <memory>

#include "engine/component.h"
#include "engine/ui/layout.h"
#include "engine/ui/widget.h"

class DelaySetEffect : public engine::Component {
 public:
  engine::Handle<engine::GameObject> _Effect;

 protected:
  void Start() override;

 private:
  engine::Routine SwitchOnLater();
};

class EffectFlowLight : public engine::Component {
 public:
  float mUvStart = -1.0f;
  float mUvSpeed = 0.1f;
  float mUvXMax = 3.0f;
  float mTimeInteval = 1.5f;
  std::shared_ptr<engine::Material> mCurMaterial;
  float mUvAdd = 0.0f;
  bool mIsPlaying = false;
  bool isPlayOnce = false;
  bool isPause = false;

  void PauseFlash() { isPause = true; }
  void PlayAgain() { isPause = false; }
  void PlayOnceAgain();
  void ResetToPlay();

 protected:
  void Awake() override;
  std::span<const engine::InvokeMethod> InvokeMethods() const override;

 private:
  void Step(engine::Material& material, bool looping);
};

class FullScreenTransform : public engine::Component {
 public:
  float originWidth = 1080.0f;
  float originHeight = 1920.0f;
  float originRatio = 0.0f;

 protected:
  void Awake() override;
};

void RegisterEffectComponents(engine::ComponentRegistry& registry);
