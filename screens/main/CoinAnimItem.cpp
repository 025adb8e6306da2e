/*
 * Launches a coin, plays one of three opening moves, flies it to the counter and pays it out on
 * landing. FlyCoinAnim places the coin and starts PlayCoinAnim, a routine that times its phases
 * with waits rather than tween callbacks and ends in FinishCoins. Since coins are pooled,
 * FinishCoins also clears what the next launch would inherit: tweens, position, scale, the flying
 * flag and the journal entry.
 */
#include "screens/main/CoinAnimItem.h"

#include "data/managers/CoinsDataManager.h"
#include "data/managers/InstanceDataManager.h"
#include "data/managers/PendingRewardJournal.h"
#include "engine/engine.h"
#include "shell/AnimCurveUtil.h"
#include "shell/MessageManager.h"
#include "shell/PoolManager.h"
#include "shell/SoundManager.h"

namespace {
std::optional<engine::AnimationCurve> Curve(std::string_view name) {
  return AnimCurveUtil::Instance().GetAnimCurveByName(name);
}
float Rand(int from, int to) {
  return static_cast<float>(RandomUtil::GetRandomNumber(from, to));
}
}  // namespace

// Subtracting the transformed origin removes the layer's own position and leaves its scale and
// rotation: under a layer scaled by 0.5, an offset of 30 becomes 15 world units.
engine::Vec3 CoinAnimItem::LayerOffset(const engine::Vec3& local) const {
  const engine::GameObject* layer = PoolManager::Instance().CoinsAnimContent.Get();
  if (layer == nullptr) return local;
  return layer->TransformPoint(local) - layer->TransformPoint({});
}

void CoinAnimItem::FlyCoinAnim(const engine::Vec3& start, int enemycoins, int animType,
                               int showCoins, int64_t journalId) {
  journalId_ = journalId;
  // An entry passed by the caller is kept, as journaling the same coins again would record them
  // twice.
  if (journalId_ == 0 && enemycoins > 0) {
    journalId_ = PendingRewardJournal::Instance().AddCoins("coin_flight", enemycoins);
  }
  random = {RandomUtil::RandomObject(1, -1), RandomUtil::RandomObject(1, 1)};
  if (engine::GameObject* layer = PoolManager::Instance().CoinsAnimContent.Get()) {
    Owner().SetParent(layer, false);
  }
  Owner().SetPosition(start + LayerOffset({0.0f, 30.0f, 0.0f}));
  if (engine::Sprite* sprite = _CoinSprite.Get()) {
    sprite->width = 40.0f;
    sprite->height = 42.0f;
  }
  flying_ = true;
  StartRoutine(PlayCoinAnim(start, enemycoins, animType, showCoins));
}

void CoinAnimItem::Pop() {
  engine::TweenScale* scale = _TweenScale.Get();
  if (scale == nullptr) return;
  scale->from = engine::Vec3{};
  scale->to = engine::Vec3::One();
  scale->duration = 0.1f;
  scale->animationCurve = Curve(AnimCurveType::Bomb);
  scale->ResetToBeginning();
  scale->PlayForward();
}

// An animType of zero or less pops in place, 2 bursts, and other values hop. An enemy's coin takes
// about half a second: 0.1 s of pop, one frame, then 0.4 s of flight.
engine::Routine CoinAnimItem::PlayCoinAnim(engine::Vec3 start, int enemycoins, int animType,
                                           int showCoins) {
  engine::GameObject& self = Owner();
  if (animType <= 0) {
    Pop();
    co_await engine::WaitSeconds(0.1f);
  } else if (animType == 2) {
    if (engine::Sprite* sprite = _CoinSprite.Get()) {
      sprite->width = 50.0f;
      sprite->height = 53.0f;
    }
    co_await engine::WaitSeconds(Rand(0, 500) / 1000.0f);
    self.SetPosition(start + LayerOffset({Rand(-20, 20), Rand(-100, 50), 0.0f}));
    const float upTime = Rand(1000, 1500) / 1000.0f;
    if (TweenPositionY* y = _TweenPosY.Get()) {
      y->worldSpace = false;
      y->from = self.LocalPosition().y;
      y->to = y->from + Rand(150, 200);
      y->animationCurve = Curve(AnimCurveType::PingPang);
      y->duration = upTime;
      y->ResetToBeginning();
      y->PlayForward();
    }
    if (TweenPositionX* x = _TweenPosX.Get()) {
      const float side =
          static_cast<float>(RandomUtil::GetRandomNumberByWeight(random).value_or(1));
      x->worldSpace = false;
      x->from = self.LocalPosition().x;
      x->to = x->from + side * Rand(0, 250);
      x->animationCurve = Curve(AnimCurveType::Line);
      // Half of upTime is 0.5 to 0.75 s, so the sideways move is over before the wait below, at
      // least 1 s, runs out.
      x->duration = upTime / 2.0f;
      x->ResetToBeginning();
      x->PlayForward();
    }
    // Drawn separately from upTime, so the vertical tween may still be running when the flight
    // begins, as with an upTime of 1.4 s and a wait of 1.1 s.
    co_await engine::WaitSeconds(1.0f + Rand(0, 500) / 1000.0f);
  } else {
    co_await engine::WaitSeconds(Rand(0, 200) / 1000.0f);
    if (engine::TweenPosition* pos = _TweenPos.Get()) {
      pos->worldSpace = false;
      pos->from = self.LocalPosition();
      pos->to = pos->from + engine::Vec3{Rand(-50, 50), Rand(0, 50), 0.0f};
      pos->duration = 0.3f;
      pos->animationCurve = Curve(AnimCurveType::Spin);
      pos->ResetToBeginning();
      pos->PlayForward();
    }
    Pop();
    co_await engine::WaitSeconds(0.3f);
    // ResetToBeginning puts the tween back at its start, so the position reached is saved first
    // and restored after, and the flight leaves from there.
    const engine::Vec3 reached = self.LocalPosition();
    if (engine::TweenPosition* pos = _TweenPos.Get()) pos->ResetToBeginning();
    self.SetLocalPosition(reached);
  }

  // Flight to the counter. The hop tweens of a burst may still run: they stop here so that the
  // flight alone moves the coin.
  if (TweenPositionX* x = _TweenPosX.Get()) x->SetEnabled(false);
  if (TweenPositionY* y = _TweenPosY.Get()) y->SetEnabled(false);
  if (engine::TweenScale* scale = _TweenScale.Get()) scale->ResetToBeginning();
  co_await engine::NextFrame();
  const engine::GameObject* layer = PoolManager::Instance().CoinsAnimContent.Get();
  const engine::Vec3 end = PoolManager::Instance().CoinsAnimEndPos;
  if (engine::TweenPosition* pos = _TweenPos.Get()) {
    pos->worldSpace = false;
    pos->from = self.LocalPosition();
    // CoinsAnimEndPos is a world position, while the tween works in the layer's local space. The
    // target is fixed here, so a counter that moves later does not bend this flight.
    pos->to = layer != nullptr ? layer->InverseTransformPoint(end) : end;
    pos->animationCurve = Curve(AnimCurveType::ReBomb);
    pos->duration = 0.4f;
    pos->ResetToBeginning();
    pos->PlayForward();
  }
  if (engine::TweenScale* scale = _TweenScale.Get()) {
    scale->from = engine::Vec3::One();
    scale->to = {0.5f, 0.5f, 0.5f};
    scale->duration = 0.4f;
    scale->animationCurve = Curve(AnimCurveType::Slow);
    scale->ResetToBeginning();
    scale->PlayForward();
  }
  co_await engine::WaitSeconds(0.4f);
  FinishCoins(enemycoins, showCoins);
}

// Must run once per flight: journalId_ is 0 afterwards, so a second call with coins would add them
// straight to the balance.
void CoinAnimItem::FinishCoins(int enemycoins, int showCoins) {
  SoundManager::Instance().PlayAudioClip(AudioName::GetEnemyCoins);
  auto reset = [](engine::Tweener* tween) {
    if (tween == nullptr) return;
    tween->ResetToBeginning();
    tween->SetEnabled(false);
  };
  // Tweens are reset before position and scale are set, because a reset writes the tween's own
  // start values.
  reset(_TweenPosX.Get());
  reset(_TweenPosY.Get());
  reset(_TweenPos.Get());
  reset(_TweenScale.Get());
  reset(_TweenRotation.Get());
  Owner().SetLocalPosition({});
  Owner().SetLocalScale(engine::Vec3::One());
  flying_ = false;
  // enemycoins is the amount paid, showCoins only the amount announced to the counter. A coin with
  // enemycoins 0 pays nothing yet still sends both messages.
  if (enemycoins > 0) {
    if (journalId_ != 0) {
      PendingRewardJournal::Instance().CreditCoins(journalId_, enemycoins);
    } else if (CoinsDataManager* coins = InstanceDataManager::Instance().CoinsDataManager()) {
      coins->AddUserCoins(enemycoins);
    }
  }
  journalId_ = 0;
  auto& bus = Message::MessageManager::Instance();
  bus.SendMessage(Message::MessageName::AddCoins, {showCoins});
  bus.SendMessage(Message::MessageName::AddCoinsAnimEnd);
  PoolManager::Instance().RecyclePoolGo(&Owner(), PoolType::CoinsAnim, {});
  StopAllRoutines();
  Owner().SetActive(false);
}
