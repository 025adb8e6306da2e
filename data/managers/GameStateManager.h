#pragma once
// data/managers/GameStateManager.h — the state of the current run that is not saved progress.
//
// Offers: the pause counter (each pausing window holds one request; PauseGameMsg on every change
// request), the queues of cards and level-ups waiting for their windows, the towers waiting to be
// given as presents (the one queue that is saved: every change is written at once, so presents
// survive a restart), the free bonus on offer, flags that windows, battle and tracking pass to
// each other, and feature gates that open at a level and stay open until the process ends.
// Main thread only. Everything but the present queue is lost when the app stops.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "data/managers/FreeBonusSaveModel.h"
#include "data/tables/TableEnums.h"
#include "screens/CardLevelUpViewModel.h"
#include "shell/Singleton.h"

class GameStateManager : public Utils::Singleton<GameStateManager> {
 public:
  static constexpr int UNLOCK_SHOP_LEVLE = 11;
  static constexpr int UNLOCK_AUTO_MERGE = 6;
  static constexpr int UNLOCK_SPEED_UP_GUIDE = 10;
  static constexpr int REPLACE_CARD_TIP_CHAPTER = 4;
  static constexpr int GUIDE_CLICK_UNLOCK_ATTACK_LEVLE = 1;

  // --- pause --------------------------------------------------------------------------------
  bool IsPauseGame() const { return isPauseGame_; }
  // true adds one pause request, false removes one (never below none); sends PauseGameMsg.
  void SetIsPauseGame(bool value);
  // Drops every pause request; sends PauseGameMsg.
  void ContinueGameForce();

  // --- queues waiting for their windows ----------------------------------------------------
  std::vector<TurretType>& WaitToShowCard() { return waitToShowCard_; }
  void SetWaitToShowCard(std::vector<TurretType> value) { waitToShowCard_ = std::move(value); }
  std::vector<TurretType>& NewCard() { return newCard_; }
  void SetNewCard(std::vector<TurretType> value) { newCard_ = std::move(value); }
  std::vector<int>& WaitToShowAttributeCard() { return waitToShowAttributeCard_; }
  void SetWaitToShowAttributeCard(std::vector<int> value) {
    waitToShowAttributeCard_ = std::move(value);
  }
  std::vector<CardLevelUpViewModel>& WaitToShowAttributeCardLevelUp() {
    return waitToShowAttributeCardLevelUp_;
  }
  void SetWaitToShowAttributeCardLevelUp(std::vector<CardLevelUpViewModel> value) {
    waitToShowAttributeCardLevelUp_ = std::move(value);
  }

  // --- presents: tower levels waiting for a free merge position (saved on every change) -------
  const std::vector<int>& WaitToPresentBox() const { return waitToPresentBox_; }
  void SetWaitToPresentBox(std::vector<int> value);
  void AddWaitToPresentBox(int towerLevel);
  // Removes and returns the first waiting level; nullopt when none waits.
  std::optional<int> TakeWaitToPresentBox();
  // Replaces the queue with the saved one (a corrupt saved text is logged and read as empty).
  void LoadWaitToPresentBox();

  // --- free bonus and flags ----------------------------------------------------------------
  const FreeBonusSaveModel& CurrentFreeBonus() const { return currentFreeBonus_; }
  void SetCurrentFreeBonus(const FreeBonusSaveModel& value) { currentFreeBonus_ = value; }
  bool IsLevelUpBuilder() const { return isLevelUpBuilder_; }
  void SetIsLevelUpBuilder(bool value) { isLevelUpBuilder_ = value; }

  // --- latched gates: computed on read until true, then true for the rest of the process ------
  bool ShopUnlocked();
  bool IsCanAutoMerge();
  // Always latches true, whatever the value (the auto-merge tutorial opens the gate).
  void SetIsCanAutoMerge(bool value);
  bool ReportChangeAttackSpaceState();

  // --- answers from saved data -------------------------------------------------------------
  bool ReachOfflineLevel() const;
  bool IsCanShowFreeBonus() const;
  // The same gate for a given chapter level (the saved one above).
  static bool IsCanShowFreeBonusAt(int chapterLevel);
  bool NeedCompensationOldUser() const;

  // The LevelId of the chapter level being played, for the gates. The chapter manager installs
  // it; without one no gate that needs it opens.
  static void SetCurrentLevelIdSource(std::function<std::optional<int>()> source);

  // --- plain fields set and read directly by windows, battle and tracking --------------------
  int CompensationBeforeLevel = 0;
  int CurOpeningBoxId = 0;
  int OfflineTime = 0;
  int64_t ShowFreeBonusItemTime = 0;
  bool TowerIsInDragging = false;
  bool BuiderLevelChange = false;
  bool IsInAdPlayTime = false;
  bool AutoShowMapView = false;
  bool WeakenBoss = false;
  bool IsNewMapReplace = false;
  bool ShowShopDot = false;
  int VectoryTimesSeriesBeforeBoss = 0;
  bool IsReplacingAnim = false;
  bool IsReplacing = false;
  bool IsHighReplace = false;
  bool IsShowMapBox = false;
  TurretType ReplaceTurretType{};
  TurretType BottomTurretType{};
  TurretType TempTurretType{};

  // A replacement runs and changes the type.
  bool IsReplacingFunc() const { return IsReplacing && ReplaceTurretType != BottomTurretType; }

 protected:
  GameStateManager() = default;

 private:
  void SendPauseChanged();
  void SavePresents();
  static std::optional<int> CurrentLevelId();

  int trueCount_ = 0;
  std::vector<TurretType> waitToShowCard_;
  std::vector<TurretType> newCard_;
  bool isPauseGame_ = false;
  std::vector<int> waitToShowAttributeCard_;
  std::vector<CardLevelUpViewModel> waitToShowAttributeCardLevelUp_;
  std::vector<int> waitToPresentBox_;
  FreeBonusSaveModel currentFreeBonus_;
  bool isLevelUpBuilder_ = false;
  bool shopUnlocked_ = false;
  bool isCanAutoMerge_ = false;
  bool reportChangeAttackSpaceState_ = false;
};
