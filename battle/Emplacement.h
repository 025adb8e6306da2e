#pragma once
// battle/Emplacement.h — the slot object of one position on the battle field.
//
// IEmplacement holds the tower item of its slot and plays the slot's effects; the field names
// each slot after its position number and calls the tower operations when tower messages arrive.
// StandbyEmplacement (a merge position) is shown while the merge-space level makes it usable and
// frees its position when it becomes usable. LaunchingEmplacement (a battle position) is shown
// while its position is open, frees it when it opens and takes it out of the free list when it
// closes, invites the player with a bouncing hint while it is empty, and carries the disarm state
// of the enemy skill. On a chapter change a battle slot the new chapter lacks moves its tower to
// a free merge position, or, when the merge grid is full, keeps the tower as a present (its level
// waits on the present queue) instead of destroying it.

#include <vector>

#include "battle/TurretModels.h"
#include "engine/handle.h"
#include "engine/routine.h"
#include "engine/ui/animation.h"
#include "engine/ui/tween.h"
#include "engine/ui/widget.h"
#include "shell/ItemBase.h"

class TowerItem;

class IEmplacement : public ItemBase {
 public:
  engine::Handle<TowerItem> _TowerItem;
  engine::Handle<engine::SpriteAnimation> _SmokeAnim;
  engine::Handle<engine::SpriteAnimation> _DieAnim;
  engine::Handle<engine::Animation> _HighReplaceAnim;

  virtual void UpdateEmplacementPos() = 0;
  virtual void UpdateEmplacementState() = 0;
  virtual void UpdateCommonlyUsedUI() {}

  void UpdateTurret(const OwnedTurretPtr& model, bool isLevelUp);
  void AddTurret(const OwnedTurretPtr& model, bool isFreeBonusAdd);
  void MergeTurret(const OwnedTurretPtr& model);
  void ExchangeTurret(const OwnedTurretPtr& model, const engine::Vec3& startPos,
                      const engine::Vec3& endPos);
  void RemoveTurret();
  void ShowTurretEffect();
  // The record the slot shows, or nullptr.
  OwnedTurretPtr ShownTurret() const;
  // The position number (the object's name); -1 when the name is no number.
  int PositionNumber() const;

 protected:
  void OnItemAwake() override;
  std::vector<Message::MessageName>& AddMessage() override;
  void HandleMessage(const Message::MessageBody& body) override;

 private:
  void ResetScale();
  void PlayHighReplace();
  void PlayDie();
  engine::Routine DelaySelectCard(bool isHighReplace);
};

class StandbyEmplacement : public IEmplacement {
 public:
  void UpdateEmplacementPos() override;
  void UpdateEmplacementState() override;
  bool IsNewLock() const { return isNewLock_; }

 protected:
  void OnItemStart() override { UpdateEmplacementState(); }
  void Update() override;

 private:
  bool isNewLock_ = false;
};

class LaunchingEmplacement : public IEmplacement {
 public:
  static constexpr const char* GUIDE_POS_NAME = "BattleEmplacementGuidePos";
  static constexpr float HINT_START_DELAY = 3.0f;

  engine::Handle<engine::GameObject> _GuidePos;
  engine::Handle<engine::TweenPosition> _PositionAnim;
  engine::Handle<engine::TweenScale> _ScaleAnim;
  engine::Handle<engine::GameObject> _Collinder;
  engine::Handle<engine::GameObject> _LockItem;
  engine::Handle<engine::Label> _UnlockNumber;

  void UpdateEmplacementPos() override;
  void UpdateEmplacementState() override;
  ~LaunchingEmplacement() override { SetDisarm(false); }
  void Disarm(float time);
  bool IsDisarm() const { return isDisarm_; }
  // Whether any live battle position is disarmed now (what a tower placed asks first, so that it
  // walks the positions only while one is).
  static bool AnyDisarmed() { return disarmedCount_ > 0; }
  bool IsHasPos() const { return isHasPos_; }
  void OnClick_LockItem(engine::GameObject& go);

 protected:
  void OnItemStart() override { UpdateEmplacementState(); }
  void Update() override;

 private:
  void SetAnimFalse();
  engine::Routine PlayTweenAnim();
  void SetDisarm(bool disarm) {
    if (disarm != isDisarm_) disarmedCount_ += disarm ? 1 : -1;
    isDisarm_ = disarm;
  }

  int pos_ = 0;
  bool isHasPos_ = false;
  bool isDisarm_ = false;
  static inline int disarmedCount_ = 0;
  float interval_ = 5.0f;
  float unlockTime_ = HINT_START_DELAY;
};
