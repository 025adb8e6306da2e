#pragma once
// battle/Bullets.h — the pooled shots of the towers in play.
//
// Every bullet object comes from the bullet pool by its BulletType (tower type x 100 + rarity),
// is put under the bullet layer and started with InitBullet; its fixed step follows the target,
// moves 30 local units a step, tests the hit, deals it through EnemyItem::HitDamage, plays its
// hit animation and goes back to the pool. Kinds: NormalBullet and TrackBullet (fly to the target
// and hit it), BombBullet (hits everyone within its blast radius where it lands) and
// CircleWaveBullet (a ring that grows from the tower and hits each enemy it passes once).
// Every flight ends, exactly once: at the hit, when the hit animation completes, when the target
// is lost, or when the bullet leaves the 1000-unit area of its layer. A step never carries a
// bullet past its target, and a hit animation of an earlier flight never acts on a later one.
// Not here: choosing targets and firing (InPlayTowerShooter).

#include <cstdint>
#include <unordered_set>

#include "battle/TurretModels.h"
#include "data/tables/TableModels.h"
#include "engine/handle.h"
#include "engine/math.h"
#include "engine/routine.h"
#include "engine/ui/animation.h"
#include "engine/ui/widget.h"
#include "shell/ItemBase.h"

class EnemyItem;

enum class BulletType {
  Standard_Normal = 101,
  Standard_Rare = 102,
  Standard_Epic = 103,
  Standard_Legendary = 104,
  Dot_Normal = 201,
  Dot_Rare = 202,
  Dot_Epic = 203,
  Dpt_Legendary = 204,
  Debuff_Normal = 301,
  Debuff_Rare = 302,
  Debuff_Epic = 303,
  Debuff_Legendary = 304,
  Aoe_Normal = 401,
  Aoe_Rare = 402,
  Aoe_Epic = 403,
  Aoe_Legendary = 404,
  Mortal_Glove = 501,
  Purple_Chomper = 601,
  Threepeater = 701,
  Magnet_Sunflower = 801,
};

class BaseBulletItem : public ItemBase {
 protected:
  // What every flight step reads and writes comes first, on the component's second cache line
  // (right after the item's header); the rest is read at the start and the hit.
  bool isShot = false;
  bool isHited = false;
  bool spriteShown_ = false;  // what the flight last switched `bulletSprite` to
  float shotTime = 0.1f;
  float showTime = 0.12f;
  engine::Handle<engine::GameObject> m_target;
  engine::Vec3 m_targetPos;

 public:
  static constexpr float BULLET_SPEED = 30.0f;
  static constexpr float HIT_DISTANCE = 0.03f;
  static constexpr float AREA = 1000.0f;

  int bulletType = 0;
  engine::Handle<engine::Widget> bulletSprite;

  void InitBullet(engine::GameObject* target, const engine::GameObject& start,
                  const TurretAttributeModel& row, const OwnedTurretPtr& record);
  void RecycleBullet();
  bool IsShot() const { return isShot; }
  bool IsHited() const { return isHited; }
  engine::GameObject* Target() const { return m_target.Get(); }

  virtual bool HitTarget() = 0;
  virtual void UpdateBulletPos();
  virtual bool CheckHit();

  void CustomFixedUpdate() override;

 protected:
  void OnItemStart() override {}
  // Deals the hit on one enemy object; false when it is no enemy.
  bool Hit(engine::GameObject& enemy) const;
  // Plays `anim` once; its end runs OnHitAnimEnd and recycles this flight (and only this one).
  // False without frames.
  bool PlayHitAnim(engine::SpriteAnimation* anim);
  virtual void OnHitAnimEnd() {}
  // One step toward m_targetPos (after the first wait when `waitFirst`); `heading`, when given,
  // takes the direction of a step that moved.
  void MoveToward(bool waitFirst, engine::Vec3* heading = nullptr);

 private:
  // The slow way of the target's position (out of line, so that the usual step computes from
  // the dense table while the object's answer is only compared).
  void ReadTargetPosition(const engine::GameObject& target);

 protected:
  std::uint64_t flight_ = 0;
  std::uint64_t animFlight_ = 0;                        // the flight of the latest hit animation
  engine::Handle<engine::SpriteAnimation> hookedAnim_;  // whose end callback is ours
  TurretAttributeModel m_model;
  OwnedTurretPtr m_stateModel;
};

class NormalBullet : public BaseBulletItem {
 public:
  engine::Handle<engine::SpriteAnimation> _BulletAnim;
  bool HitTarget() override;

 protected:
  void OnItemEnable() override;
};

class TrackBullet : public BaseBulletItem {
 public:
  engine::Handle<engine::SpriteAnimation> _BulletAnim;
  bool HitTarget() override;
  void UpdateBulletPos() override;

 protected:
  void OnItemEnable() override;
  void OnHitAnimEnd() override;

 private:
  engine::Vec3 direction;  // of the last step that moved: the picture turns along it
};

class BombBullet : public BaseBulletItem {
 public:
  static constexpr int BLAST_CARD = 2004;
  engine::Handle<engine::GameObject> _ReadyAnim;
  engine::Handle<engine::SpriteAnimation> _BulletAnim;
  bool HitTarget() override;
  void UpdateBulletPos() override;

 protected:
  void OnItemEnable() override;
};

class CircleWaveBullet : public BaseBulletItem {
 public:
  static constexpr float BAND = 30.0f;
  engine::Handle<engine::SpriteAnimation> _BulletAnim;
  engine::Handle<engine::Widget> _BulletSprite;
  float CircleRadius() const { return circleRadius; }
  float AnimSpeed() const { return animSpeed; }

  bool HitTarget() override;
  bool CheckHit() override { return true; }
  void UpdateBulletPos() override;

 protected:
  void OnItemStart() override;

 private:
  engine::Routine FadeSprite();
  static std::uint64_t Key(const engine::GameObject& o) {
    return (static_cast<std::uint64_t>(o.Slot()) << 32) | o.Generation();
  }

  std::unordered_set<std::uint64_t> hitedEnemys;
  float circleRadius = 0.0f;
  bool waveShot = false;
  float animSpeed = 500.0f;
};
