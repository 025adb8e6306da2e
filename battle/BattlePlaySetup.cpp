/*
 * Binds layout text to C++ members for the fighting components. Register yields a binder typed to
 * one component, and chained Field calls add a text key and a member pointer to it; bullet types
 * pass that binder on to a helper for the members they inherit. No component is created here, and
 * the strings are the contract with the layouts, so a member can be renamed freely while its key
 * stays.
 */
#include "battle/BattlePlaySetup.h"

#include "battle/Bullets.h"
#include "battle/EnemyCounter.h"
#include "battle/EnemyItem.h"
#include "battle/FuncLabel.h"
#include "battle/InPlayTowerShooter.h"
#include "battle/ScreenEffect.h"
#include "engine/ui/layout.h"

namespace BattlePlaySetup {

namespace {
// T must derive from BaseBulletItem, because base member pointers are bound on the derived type. A
// new bullet type should pass through here too: RecycleBullet hands bulletType to the pool as the
// key of the returned object.
template <class T>
void BulletBase(engine::ComponentBinder<T> binder) {
  binder.Field("bulletType", &BaseBulletItem::bulletType)
      .Field("bulletSprite", &BaseBulletItem::bulletSprite);
}
}  // namespace

void RegisterComponents() {
  static bool done = false;
  if (done) return;
  // Raised before the work, so a nested call would return as well. It is a plain bool, so keep the
  // calls on one thread.
  done = true;
  auto& r = engine::ComponentRegistry::Instance();
  r.Register<EnemyCounter>("EnemyCounter")
      .Field("_TrackPlatForm", &EnemyCounter::_TrackPlatForm)
      .Field("_EnemyPlatForm", &EnemyCounter::_EnemyPlatForm);
  // Bullets look for this component on the object they strike; without it BaseBulletItem::Hit
  // returns false and no damage is dealt.
  r.Register<EnemyItem>("EnemyItem")
      .Field("_EnemyObj", &EnemyItem::_EnemyObj)
      .Field("_EnemyTransform", &EnemyItem::_EnemyTransform)
      .Field("skeletonAnimation", &EnemyItem::skeletonAnimation)
      .Field("_WeakAnimation", &EnemyItem::_WeakAnimation)
      .Field("_IceSprite", &EnemyItem::_IceSprite)
      .Field("_PoisonBottle", &EnemyItem::_PoisonBottle)
      .Field("_GraySprite", &EnemyItem::_GraySprite)
      .Field("_EnemyDieSprite", &EnemyItem::_EnemyDieSprite)
      .Field("_EnemySpriteAnim", &EnemyItem::_EnemySpriteAnim)
      .Field("_EnemyDieAnim", &EnemyItem::_EnemyDieAnim)
      .Field("_HpSlider", &EnemyItem::_HpSlider);
  r.Register<HpSlider>("HpSlider")
      .Field("_EnemyHpSlider", &HpSlider::_EnemyHpSlider)
      .Field("_HPBG", &HpSlider::_HPBG)
      .Field("_HP", &HpSlider::_HP);
  BulletBase(
      r.Register<NormalBullet>("NormalBullet").Field("_BulletAnim", &NormalBullet::_BulletAnim));
  // The shared bulletSprite is also resized by this type: 250 by 250 in flight, then 300 by 300
  // and 20 units up while a hit animation with frames plays.
  BulletBase(
      r.Register<TrackBullet>("TrackBullet").Field("_BulletAnim", &TrackBullet::_BulletAnim));
  // The two pictures take turns: _ReadyAnim is shown from enabling until the hit, when HitTarget
  // hides it and shows _BulletAnim.
  BulletBase(r.Register<BombBullet>("BombBullet")
                 .Field("_ReadyAnim", &BombBullet::_ReadyAnim)
                 .Field("_BulletAnim", &BombBullet::_BulletAnim));
  // Two keys differ only in their first letters: bulletSprite, added by the helper, is switched on
  // once showTime has run out, while _BulletSprite is the one FadeSprite fades by 0.1 a frame.
  // Swapping them would fade the wrong widget.
  BulletBase(r.Register<CircleWaveBullet>("CircleWaveBullet")
                 .Field("_BulletAnim", &CircleWaveBullet::_BulletAnim)
                 .Field("_BulletSprite", &CircleWaveBullet::_BulletSprite));
  r.Register<FuncLabel>("FuncLabel")
      .Field("_FuncLabel", &FuncLabel::_FuncLabel)
      .Field("_TweenPos", &FuncLabel::_TweenPos)
      .Field("_TweenScale", &FuncLabel::_TweenScale)
      .Field("_TweenAlpha", &FuncLabel::_TweenAlpha)
      .Enum(
          "funcLabelType", &FuncLabel::funcLabelType,
          {{"DamageLabel", FuncLabelType::DamageLabel}, {"CoinsLabel", FuncLabelType::CoinsLabel}});
  r.Register<ShakeCamera>("ShakeCamera")
      .Field("positionShake", &ShakeCamera::positionShake)
      .Field("angleShake", &ShakeCamera::angleShake)
      .Field("cycleTime", &ShakeCamera::cycleTime)
      .Field("cycleCount", &ShakeCamera::cycleCount)
      .Field("fCycleCount", &ShakeCamera::fCycleCount)
      .Field("fixShake", &ShakeCamera::fixShake)
      .Field("unscaleTime", &ShakeCamera::unscaleTime)
      .Field("bothDir", &ShakeCamera::bothDir)
      .Field("autoDisable", &ShakeCamera::autoDisable);
  r.Register<InPlayTowerShooter>("InPlayTowerShooter")
      .Field("_InPlayLevelLabel", &InPlayTower::_InPlayLevelLabel)
      .Field("_InPlayLevelBottom", &InPlayTower::_InPlayLevelBottom)
      .Field("_TowerAnim", &InPlayTowerShooter::_TowerAnim)
      .Field("towerClip", &InPlayTowerShooter::towerClip)
      .Field("_ShootSprAnim", &InPlayTowerShooter::_ShootSprAnim)
      .Field("_ShotPos", &InPlayTowerShooter::_ShotPos);
}

}  // namespace BattlePlaySetup
