#pragma once
// battle/TurretDataManager.h — the player's towers of the scene level: which tower stands on
// which position, and every change to them.
//
// Towers are created, moved, re-typed, levelled, merged and removed only here. Every change is
// saved at once to the player store (scene key UserOwnedTurret, the text of TurretModels.h; the
// text itself is made when the store next saves or reads it, or this manager goes) and then
// announced on the message bus (AddTurret, MoveTurret, RemoveTurret, LevelUpTurret,
// ChangeTurretCard, MergeTurret, ExchangeTurretPos), so the battle field follows the data.
// Buying with coins refuses with a toast ("No enough position.", "No enough money.").
// Automatic merges are fire-and-forget routines on the engine's work queue, requested after a
// buy (0.1 s), a move off a battle position or an exchange (0.1 s), a merge (0.5 s), a free tower
// (2.5 s + 0.1 s) and on construction (a pass per selected type after 1 s); they act only while
// GameStateManager::IsCanAutoMerge was true when they were requested, and never on battle
// positions. Nothing of them is saved.
// One per data container (InstanceDataManager::TurretDataManager), made after the positions,
// cards, chapters and coins. Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "battle/TurretModels.h"
#include "engine/routine.h"

class PositionManager;
class TurretCardDataManager;

class TurretDataManager {
 public:
  static constexpr int TRACK_QUICK_BUY_TIMES = 10;
  static constexpr float AUTO_MERGE_SHORT_DELAY = 0.1f;
  static constexpr float AUTO_MERGE_LONG_DELAY = 0.5f;
  static constexpr float AUTO_MERGE_FREE_TOWER_DELAY = 2.5f;
  static constexpr float AUTO_MERGE_PASS_DELAY = 1.0f;

  // Loads the saved towers, takes the selection, starts the per-type automatic merge.
  TurretDataManager();
  ~TurretDataManager();
  TurretDataManager(const TurretDataManager&) = delete;
  TurretDataManager& operator=(const TurretDataManager&) = delete;

  const OwnedTurretDic& UserOwnedTurretDic() const { return userOwnedTurretDic_; }
  // The tower on `pos`, or nullptr.
  OwnedTurretPtr GetTurret(int pos) const { return userOwnedTurretDic_.Find(pos); }

  // --- buying and giving --------------------------------------------------------------------
  // Buys one tower with coins (pos -1: no wish), or refuses with a toast.
  void QuickBuyTurret(int pos);
  // A free tower of that level; queued as a present while no merge position is free.
  void GiveTurret(int turretLevel);
  // Places a new tower on a free merge position (callers check HasNormalEmptyPos first).
  void AddTurret(const TurretDataModel& turretData, bool isFreeBonusAdd, int pos);
  TurretType RandomTurretType() const;

  // --- moving, removing, levelling ------------------------------------------------------------
  // Moves the tower on position_1 to the free position_2.
  void MoveTurret(const TurretDataPtr& turret, int position_1, int position_2);
  void RemoveTurret(const UserOwnedTurretModel& model);
  // RemoveTurret, reported when the tower stood on a battle position; pays nothing back.
  void TrashTurret(const UserOwnedTurretModel& model);
  void LevelUpTurret(int minTurretLevel);
  void ChangeOldUserTurretLevel(int level);
  void ChangeSelectedCard(TurretType turretType, TurretType changeType);
  void ChangeSelectedCardNormal(TurretType turretType, TurretType changeType);

  // --- merging --------------------------------------------------------------------------------
  // Merges the tower on position_1 into the one on position_2 (same type and level), else swaps.
  void MergeTurret(const TurretDataPtr& turret_1, int position_1, const TurretDataPtr& turret_2,
                   int position_2);
  bool CanAutoMergeTower() const;
  void AutoMergeTurret(const TurretDataPtr& turret, int position, bool shortDealy);
  void AutoMergeAddTurret(const TurretDataPtr& turret, int position);
  void AutoMerge();
  // The positions waiting for an automatic merge of their tower.
  const std::vector<int>& CurrentAutoMergePosList() const { return currentAutoMergePosList_; }

  // --- queries
  // ------------------------------------------------------------------------------------
  int GetTurretMaxLevel(TurretType type) const;
  int GetHighestTowerPosInNormalSpace() const;
  void GetTowerSpaceState();
  const std::vector<TowerSpaceModel>& AttackSpaceModelList() const { return attackSpaceModelList_; }
  const std::vector<TowerSpaceModel>& MergeSpaceModelList() const { return mergeSpaceModelList_; }
  int QuickBuyTimes() const { return quickBuyTimes_; }
  // The price of the next quick buy (0 without a chapter row).
  int QuickBuyPrice() const;

  void SaveTurretDataDic() const;

 private:
  using Self = std::weak_ptr<TurretDataManager*>;

  void LoadSaved();
  void RefreshTurretTypes();
  void ShowToast(const std::string& text) const;
  TurretDataPtr NewTurretData(int level) const;
  void QueueRoutine(engine::Routine routine);

  static engine::Routine AutoMergeOne(Self self, TurretDataPtr turret, int position, float delay);
  static engine::Routine AutoMergeAddOne(Self self, TurretDataPtr turret, int position);
  static engine::Routine AutoMergeType(Self self, TurretType type);

  OwnedTurretDic userOwnedTurretDic_;
  std::vector<TurretType> curTurretTypeList_;
  TurretCardDataManager* cards_ = nullptr;  // of the same container, which outlives this one
  int turretTypeHandlerToken_ = 0;
  int quickBuyTimes_ = 0;
  std::vector<TowerSpaceModel> attackSpaceModelList_;
  std::vector<TowerSpaceModel> mergeSpaceModelList_;
  std::vector<int> currentAutoMergePosList_;
  // The store key the towers' text waits under to be made (SaveTurretDataDic), if any.
  mutable std::string laterKey_;
  // Routines hold this weakly: a request that outlives its manager ends without effect.
  std::shared_ptr<TurretDataManager*> self_;
};
