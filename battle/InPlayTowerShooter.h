#pragma once
// battle/InPlayTowerShooter.h — a tower on a battle position that aims and fires.
//
// The in-play layouts ("InplayTowerItem/<type>") carry it on their root. Every fixed step it
// takes the first listed enemy in range (the live list is in spawn order), turns 13 % of the
// remaining angle toward it, and once aimed within 25 degrees and past its cadence plays its
// firing clip, whose "NowShoot" event hands the shot to the strategy of the row's AttackType
// (NormalShot: one bullet at the target; MultipleShot: one each at up to three enemies in range)
// and whose "EndAnim" event ends the shot. A disarmed position's tower does nothing until the
// disarm ends. Magnet_Sunflower towers never turn.

#include <memory>
#include <unordered_set>
#include <vector>

#include "battle/InPlayTower.h"
#include "engine/ui/animation.h"

class ITowerShot {
 public:
  ITowerShot();
  virtual ~ITowerShot() = default;
  virtual void Shot(const OwnedTurretPtr& record, const TurretAttributeModel& row,
                    engine::GameObject* target, const engine::GameObject& shotPos) = 0;
  engine::Handle<engine::GameObject> bulletParent;

 protected:
  // A bullet of the row's type under the bullet layer, started at `target`.
  void Fire(const OwnedTurretPtr& record, const TurretAttributeModel& row,
            engine::GameObject* target, const engine::GameObject& shotPos);
};

class NormalShot : public ITowerShot {
 public:
  void Shot(const OwnedTurretPtr& record, const TurretAttributeModel& row,
            engine::GameObject* target, const engine::GameObject& shotPos) override;
};

class MultipleShot : public ITowerShot {
 public:
  static constexpr int SHOT_COUNT = 3;
  void Shot(const OwnedTurretPtr& record, const TurretAttributeModel& row,
            engine::GameObject* target, const engine::GameObject& shotPos) override;

 private:
  std::vector<engine::Handle<engine::GameObject>> monsters_;  // reused by every shot
};

class InPlayTowerShooter : public InPlayTower, public engine::AnimationEventReceiver {
 public:
  static constexpr float TURN_FACTOR = 0.13f;
  static constexpr float SHOT_ANGLE = 25.0f;
  static constexpr int FIRE_RATE_CARD = 2002;

  engine::Handle<engine::Animation> _TowerAnim;
  std::string towerClip = "Fire";
  engine::Handle<engine::SpriteAnimation> _ShootSprAnim;
  engine::Handle<engine::GameObject> _ShotPos;

  void UpdateInPlayTower(const TowerItemMgr& manager, engine::GameObject* rotate) override;
  void UpdateTarget() override;
  void NowShoot();
  void EndAnim();
  // The shot strategy of an attack type: 1, 3, 4 one bullet; 2 three; others none.
  static std::unique_ptr<ITowerShot> MakeShot(int attackType);
  // Degrees from the up direction to `d`, counter-clockwise positive, in (-180, 180].
  static float AimAngle(const engine::Vec3& d);
  // The cadence limit: 1 / (card + 1) x cooldown / boost rate.
  static float ShotLimit(float cooldown, float card, float rate);

  engine::GameObject* CurrentTarget() const { return m_target.Get(); }
  bool IsDisarm() const { return isDisarm; }
  bool IsInShot() const { return isInShot; }
  bool IsInShotAngle() const { return isInShotAngle; }
  float FiringInterval() const { return m_firingInterval; }

  void OnAnimationEvent(const engine::AnimationEvent& event) override;
  std::vector<Message::MessageName>& AddMessage() override;
  void HandleMessage(const Message::MessageBody& body) override;
  void CustomFixedUpdate() override;

 protected:
  void OnItemStart() override;
  void OnItemEnable() override;
  void OnDisable() override;

 private:
  void SetDirection();
  void UpdateShot();
  int Position() const { return m_state ? m_state->OwnedTurretPos : 0; }

  engine::Handle<engine::GameObject> m_target;
  float m_firingInterval = 100.0f;
  std::unique_ptr<ITowerShot> m_shot;
  bool isDisarm = false;
  bool isInShotAngle = false;
  bool isInShot = false;
};
