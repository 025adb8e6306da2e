/*
 * Flies a burst of particles to a counter and pays out one reward. Showing the window picks the
 * material, the target and the boom effect by currency; after a short wait StarPar hands the
 * target and two callbacks to ParticlePath. From then on LateUpdate drives the rest: arrivals lead
 * through AddUserMone to Credit, and the end of the emitter closes the window, whose
 * OnDestroyWindow calls Credit again. hadAddCurrency is shared by both ways, so the amount is paid
 * once at most.
 */
#include "screens/shop/CollectParticleView.h"

#include <cmath>
#include <utility>

#include "data/managers/CoinsDataManager.h"
#include "data/managers/InstanceDataManager.h"
#include "data/managers/PendingRewardJournal.h"
#include "data/managers/RewardWindows.h"
#include "data/managers/TurretCardDataManager.h"
#include "shell/AudioName.h"
#include "shell/GameUIUtils.h"
#include "shell/PoolManager.h"
#include "shell/SoundManager.h"

// ==== ParticlePath ===============================================================================

void ParticlePath::Awake() {
  if (!_ps.Alive()) _ps = Owner().GetComponent<engine::ParticleEmitter>();
  // The burst flies once (the emitter keeps its particles in its own space; the path works in
  // world points).
  if (engine::ParticleEmitter* ps = _ps.Get()) ps->looping = false;
}

// An empty callback keeps the one set before. Until this call LateUpdate leaves the particles
// alone, so they spread freely at first.
void ParticlePath::BeginParticlePath(const engine::Vec3& target, std::function<void()> callback) {
  _targetPos = target;
  if (callback) _onParticlePathFinished = std::move(callback);
  begun_ = true;
}

// Below DestroyDistance either side counts; between the two distances only a particle that has
// gone past does. With the owner at x 0, the target at x 5 and the default distances, a particle
// at 5.07 on the same height has arrived, while one at 4.93 has not.
bool ParticlePath::HasArrived(const engine::Vec3& p) const {
  const float distance = engine::Distance(p, _targetPos);
  if (distance < DestroyDistance) return true;
  if (distance >= CheckPosDistance) return false;
  // Passed the target along x, coming from the path's own side (0 counts as negative).
  const bool particleRight = p.x - _targetPos.x > 0.0f;
  const bool targetRight = _targetPos.x - Owner().Position().x > 0.0f;
  return particleRight == targetRight;
}

void ParticlePath::LateUpdate() {
  engine::ParticleEmitter* ps = _ps.Get();
  if (ps == nullptr || !begun_) return;
  const bool playing = ps->IsAlive();
  if (playing || _particleSystemStoped) {
    std::vector<engine::Particle>& particles = ps->Particles();
    int arrived = 0;
    for (std::size_t i = 0; i < particles.size();) {
      engine::Particle& p = particles[i];
      // Besides the particles still too young to steer, this skips a lifetime of 0, which would be
      // the divisor below.
      if (p.lifetime == 0.0f || p.age < DelayMoveTime) {
        ++i;
        continue;
      }
      const engine::Vec3 world = Owner().TransformPoint({p.position.x, p.position.y, 0.0f});
      if (HasArrived(world)) {
        // Erasing moves the next particle into slot i, so i must not advance here or that particle
        // would be skipped.
        particles.erase(particles.begin() + static_cast<std::ptrdiff_t>(i));
        ++arrived;
        continue;
      }
      // The share applies to the distance still left from the current position, so the pull grows
      // with age: with a lifetime of 1 and a delay of 0.2, a particle at age 0.7 covers half of
      // the rest in this one frame.
      const float t = (p.age - DelayMoveTime) / p.lifetime;
      const engine::Vec3 moved = Owner().InverseTransformPoint(engine::Lerp(world, _targetPos, t));
      p.position = {moved.x, moved.y};
      ++i;
    }
    // Called after the loop, so the callback never runs while the particles are being walked, and
    // before the check for the end, so arrivals in the last frame are credited before the window
    // closes.
    if (arrived > 0 && OnParticleArriveTarget) OnParticleArriveTarget(arrived);
  }
  if (!ps->IsAlive() && !_particleSystemStoped) {
    // Set before the callback runs; later frames then find it set and do not call it again.
    _particleSystemStoped = true;
    if (_onParticlePathFinished) _onParticlePathFinished();
  }
}

// ==== CollectParticleView ========================================================================

void CollectParticleView::OnShowWindow(const std::shared_ptr<BaseWindowContextData>& contextData) {
  // A payload of another type gives null here, and InitView then closes the window just as for an
  // unknown currency.
  currencyModel = std::dynamic_pointer_cast<CollectCurrencyModel>(contextData);
  InitView();
}

void CollectParticleView::InitView() {
  std::string_view materialName;
  engine::GameObject* targetObject = nullptr;
  if (currencyModel && currencyModel->CurrencyType == CurrencyType::Diamonds) {
    _BoomParticle = _GemBoomParticle;
    materialName = PoolConst::GEM_MATERIAL;
    targetObject = _GemsPos.Get();
  } else if (currencyModel && currencyModel->CurrencyType == CurrencyType::Brush) {
    _BoomParticle = _BrushBoomParticle;
    materialName = PoolConst::BRUSH_MATERIAL;
    targetObject = _BrushPos.Get();
  }
  std::shared_ptr<engine::Material> material =
      materialName.empty() ? nullptr : PoolManager::Instance().LoadMaterial(materialName);
  ParticlePath* path = _CollectParticle.Get();
  engine::ParticleEmitter* emitter =
      path != nullptr ? path->Owner().GetComponent<engine::ParticleEmitter>() : nullptr;
  if (material == nullptr || targetObject == nullptr || emitter == nullptr) {
    // Has to come before CloseWindow: OnDestroyWindow calls Credit, which pays nothing once the
    // model is gone.
    currencyModel.reset();  // nothing to credit
    GameUIUtils::CloseWindow(WindowID::CollectParticleView);
    return;
  }
  emitter->material = std::move(material);
  StartRoutine(StarPar(targetObject->Position()));
}

engine::Routine CollectParticleView::StarPar(engine::Vec3 target) {
  co_await engine::WaitSeconds(0.1f);
  ParticlePath* path = _CollectParticle.Get();
  if (path == nullptr) co_return;
  // The callback is stored in the path, so it holds a handle instead of a bare pointer and does
  // nothing when the view no longer resolves.
  engine::Handle<CollectParticleView> self = this;
  path->BeginParticlePath(target, [] { GameUIUtils::CloseWindow(WindowID::CollectParticleView); });
  path->OnParticleArriveTarget = [self](int count) {
    if (CollectParticleView* view = self.Get()) view->AddUserMone(count);
  };
}

// Sound and boom play for every frame with arrivals, the payment happens once: with a RewardNum of
// 50 and arrivals of 3 and then 2, the first call credits 50 and the second adds nothing.
void CollectParticleView::AddUserMone(int count) {
  (void)count;  // the amount does not depend on how many arrived
  SoundManager::Instance().PlayAudioClip(AudioName::GetEnemyCoins);
  if (engine::ParticleEmitter* boom = _BoomParticle.Get()) boom->Play();
  if (!hadAddCurrency) Credit();
}

void CollectParticleView::Credit() {
  if (!currencyModel || hadAddCurrency) return;
  // Set before paying, so a call that leads back into Credit stops at the guard above.
  hadAddCurrency = true;
  // An entry with a JournalId other than 0 is paid by the journal alone; going on to the direct
  // branches would pay it twice. With an id of 0 the reward is paid directly, like a plain model.
  if (auto journaled = std::dynamic_pointer_cast<JournaledCollectCurrencyModel>(currencyModel);
      journaled && journaled->JournalId != 0) {
    PendingRewardJournal::Instance().CreditEntry(journaled->JournalId);
    return;
  }
  if (currencyModel->CurrencyType == CurrencyType::Diamonds) {
    DiamondDataManager::Instance().AddUserDiamond(currencyModel->Reason, currencyModel->RewardNum,
                                                  true);
  } else if (TurretCardDataManager* cards =
                 InstanceDataManager::Instance().TurretCardDataManager()) {
    // Only Brush gets this far, since InitView drops the model for any currency other than
    // Diamonds and Brush.
    cards->AddCurrency(currencyModel->RewardNum, true);
  }
}

void CollectParticleView::OnDestroyWindow() {
  // The burst may end without reaching the counter; what was bought is credited all the same.
  Credit();
}
