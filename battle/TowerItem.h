#pragma once
// battle/TowerItem.h — the display of the tower standing on one emplacement.
//
// TowerItem: owned by every emplacement and reused for every tower that stands there. It shows
// the tower in the idle look (merge positions: sprite named by the type, level number) or the
// in-play look (battle positions: the layout "InplayTowerItem/<type>" with its InPlayTower, built
// again only when the type changes), and plays the arrival pulse, the exchange flight, the merge
// cut-in and the return home after a failed drop. It changes no tower data.
// TowerItemMgr: the tower's record and its attribute row (by turret id and tower card level).
// MergeAnim: the cut-in of two towers meeting; its keyframe clip calls OnFinish at its end.
// ShakeTower: shows the fire-rate boost effect while the boost runs and the tower is not dragged.

#include <memory>
#include <optional>
#include <vector>

#include "battle/TurretModels.h"
#include "data/tables/TableModels.h"
#include "engine/handle.h"
#include "engine/routine.h"
#include "engine/ui/animation.h"
#include "engine/ui/curve.h"
#include "engine/ui/widget.h"
#include "shell/ItemBase.h"

class InPlayTower;
class DragTowerItem;

class TowerItemMgr {
 public:
  explicit TowerItemMgr(OwnedTurretPtr record);
  void UpdateTowerMgr(OwnedTurretPtr record);
  // Reloads the row: the tower-quality row of the turret id at the tower card's level (below 2
  // counts as 1); a missing row is logged and the previous one kept.
  void UpdateTurretAttribute();
  const OwnedTurretPtr& UserOwnedTurret() const { return userOwnedTurret_; }
  const ::TurretAttributeModel& TurretAttributeModel() const { return turretAttributeModel_; }

 private:
  OwnedTurretPtr userOwnedTurret_;
  ::TurretAttributeModel turretAttributeModel_;
};

class MergeAnim : public engine::Component, public engine::AnimationEventReceiver {
 public:
  engine::Handle<engine::Sprite> _Tower1;
  engine::Handle<engine::Sprite> _Tower2;
  engine::Handle<engine::Label> _TowerLevel1;
  engine::Handle<engine::Label> _TowerLevel2;
  engine::Handle<engine::Animation> _AnimCtr;
  std::string clipName = "MergeAnim";

  void ShowAnim(TurretType type, int level, std::function<void()> callback);
  void StopAnim();
  void OnFinish();
  bool IsPlaying() const { return isPlaying_; }

  void OnAnimationEvent(const engine::AnimationEvent& event) override;

 private:
  bool isPlaying_ = false;
  std::function<void()> onFinish_;
};

class TowerItem : public ItemBase {
 public:
  static constexpr float PULSE_SECONDS = 0.3f;
  static constexpr float EXCHANGE_SECONDS = 0.3f;
  static constexpr float BACK_SECONDS = 0.2f;
  static constexpr float IN_PLAY_RAISE = 12.0f;

  engine::Handle<engine::GameObject> _DragTower;
  engine::Handle<engine::GameObject> _Idle;
  engine::Handle<engine::Sprite> _IdleSprite;
  engine::Handle<engine::Label> _IdleLevelLabel;
  engine::Handle<engine::GameObject> _IdleLevelBottom;
  engine::Handle<engine::GameObject> _InPlay;
  engine::Handle<engine::GameObject> _InPlayRotate;
  engine::Handle<MergeAnim> _MergeAnim;
  engine::Handle<engine::GameObject> _MergeSpriteAnim;
  engine::Handle<engine::GameObject> _FreeAddParti;

  void UpdateTurret(const OwnedTurretPtr& record);
  void RemoveTurret();
  void AddTurretAnim(bool isFreeBonusAdd);
  void TurretExhcangeAnim(const engine::Vec3& startPos, const engine::Vec3& endPos);
  void TurretMergeAnim();
  void TurretBackAnim();
  void UpdateInPlay(bool force);
  // Ends a running arrival pulse at once (scale 1).
  void RemoveScalePulse();
  // The record shown, or nullptr.
  OwnedTurretPtr UserOwnedTurret() const;
  bool IsInPlay() const { return isInPlay_; }
  int CurTowerType() const { return curTowerType_; }
  InPlayTower* GetInPlayTower() const;
  const TowerItemMgr* Manager() const { return manager_.get(); }

  // The easing of the flights: (0, 0), (0.218, 0.6), (0.547, 0.872), (1, 1).
  static engine::AnimationCurve FlightCurve();
  // The pulse: (0, 0), (0.5, 1), (1, 0).
  static engine::AnimationCurve PulseCurve();

 protected:
  void OnItemStart() override {}
  std::vector<Message::MessageName>& AddMessage() override;
  void HandleMessage(const Message::MessageBody& body) override;
  void OnDisable() override;

 private:
  void ScalePulse();
  DragTowerItem* DragItem() const;
  engine::Routine ShowFreeAddParti();
  engine::Routine AfterMerge();

  int curTowerType_ = 0;
  engine::Handle<InPlayTower> inPlayTower_;
  std::unique_ptr<TowerItemMgr> manager_;
  bool isInPlay_ = false;
};

class ShakeTower : public ItemBase {
 public:
  engine::Handle<DragTowerItem> _DragTowerItem;
  engine::Handle<engine::GameObject> _Effect;

  bool IsFireRateUp() const { return isFireRateUp_; }
  void Refresh();

 protected:
  void OnItemStart() override;
  void OnItemDestroy() override;
  std::vector<Message::MessageName>& AddMessage() override;
  void HandleMessage(const Message::MessageBody& body) override;

 private:
  bool isFireRateUp_ = false;
  bool isDrag_ = false;
  int startToken_ = 0;
  int releaseToken_ = 0;
};
