#pragma once
// screens/shop/CollectParticleView.h — window 35: a burst of gem or leaf particles flies to its
// counter and the amount is credited when the first particles arrive.
//
// ParticlePath steers the particles of its emitter, after each frame's updates, towards a target
// once they are older than DelayMoveTime, removes those that arrive, reports the arrivals of each
// frame and, once the emitter has stopped, calls its finished callback once. The window credits
// the whole amount at the first arrival: through the pending-reward journal when the payload is
// a JournaledCollectCurrencyModel with an entry, else directly. A window closed before any
// particle arrived credits the amount as it goes, so nothing bought is lost. A currency other
// than gems or card currency, or a missing material, closes the window at once with nothing
// credited.

#include <functional>
#include <memory>
#include <vector>

#include "data/managers/CollectCurrencyModel.h"
#include "engine/handle.h"
#include "engine/routine.h"
#include "engine/ui/animation.h"
#include "shell/UIWindowBase.h"

class ParticlePath : public engine::Component {
 public:
  float DestroyDistance = 0.05f;
  float CheckPosDistance = 0.1f;
  float DelayMoveTime = 0.2f;

  std::function<void(int)> OnParticleArriveTarget;

  // `callback` (when set) runs once, when the emitter has stopped.
  void BeginParticlePath(const engine::Vec3& target, std::function<void()> callback);
  // Whether a particle at world point `p` counts as arrived at the target.
  bool HasArrived(const engine::Vec3& p) const;

 protected:
  void Awake() override;
  void LateUpdate() override;

 private:
  engine::Vec3 _targetPos;
  engine::Handle<engine::ParticleEmitter> _ps;
  std::function<void()> _onParticlePathFinished;
  bool _particleSystemStoped = false;
  bool begun_ = false;
};

class CollectParticleView : public WindowBase {
 public:
  engine::Handle<ParticlePath> _CollectParticle;
  engine::Handle<engine::ParticleEmitter> _GemBoomParticle;
  engine::Handle<engine::ParticleEmitter> _BrushBoomParticle;
  engine::Handle<engine::GameObject> _BrushPos;
  engine::Handle<engine::GameObject> _GemsPos;

  bool HadAddCurrency() const { return hadAddCurrency; }
  void AddUserMone(int count);

 protected:
  void OnCreatWindow() override {}
  void OnShowWindow(const std::shared_ptr<BaseWindowContextData>& contextData) override;
  void OnDestroyWindow() override;

 private:
  void InitView();
  void Credit();
  engine::Routine StarPar(engine::Vec3 target);

  std::shared_ptr<CollectCurrencyModel> currencyModel;
  bool hadAddCurrency = false;
  engine::Handle<engine::ParticleEmitter> _BoomParticle;
};
