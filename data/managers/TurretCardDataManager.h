#pragma once
// data/managers/TurretCardDataManager.h — tower cards, the two function cards, the card currency
// and the selection of tower types the builder produces.
//
// Tower cards are kept by card key ("type#rarity", every card in play has rarity Normal) in the
// common saved data as a JSON object; the builder card, the merge-space card and the currency
// are common saved values; everything is written through on every change and then announced.
// A card is levelled up by paying cards of its own kind plus currency, at the price of the next
// row of its level-up table; a card without a next row is at its top level (costs answer the
// largest int). Dispatching operations take a CardType number: 102 the merge-space card, 101
// the builder card, anything else the turret id of a tower card (1001 and up).
// The selection holds at most four unlocked types, in order, no repeats; it is saved as a JSON
// array and rebuilt from the owned cards when the saved one is not a valid selection.
// What the owned towers must do on a builder raise or a swap goes through TowerActions, which
// the tower manager installs; without them the towers are left as they are.
// Unknown turret ids raise std::invalid_argument with the fixed texts. Main thread only.

#include <climits>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/tables/OrderedDictionary.h"
#include "data/tables/TableEnums.h"
#include "data/tables/TableModels.h"

struct TurretCardDataModel {
  int CardLevel = 0;  // 0 = not owned
  int CardCount = 0;
};

struct CardSelectModel {
  int CardId = 0;
  int MaxMergeLevel = 0;
};

class TurretCardDataManager {
 public:
  static constexpr int MIN_TOWER_CARD_ID = 1001;
  static constexpr int MAX_SELECT_CARD_COUNT = 4;
  static constexpr int MAX_COST = INT_MAX;

  // What the owned towers do when the builder level rises or a selected type is swapped.
  struct TowerActions {
    std::function<void(int builderLevel)> levelUpTurret;
    std::function<void(TurretType newType, TurretType oldType)> changeSelectedCard;
    std::function<void(TurretType newType, TurretType oldType)> changeSelectedCardNormal;
  };
  void SetTowerActions(TowerActions actions) { towerActions_ = std::move(actions); }

  // Reads the tower cards (a new player gets one Doom_Cannon card), then the selection.
  TurretCardDataManager();

  // --- by card kind (CardType number) ----------------------------------------------------------
  int GetCardLevel(int cardType);
  int GetCardCount(int cardType);
  int LevelUpCostCard(int cardType);
  int LevelUpCostCurrency(int cardType);
  bool IsCardEnoughLevelUp(int cardType);
  bool IsCardCanLevelUp(int cardType);
  void LevelUpCard(int cardType);
  // Tower cards get the first-card handling; a non-positive add to a card not owned is refused.
  void AddCard(int cardType, int count);

  // --- function cards --------------------------------------------------------------------------
  std::optional<TurretBuilderModel> GetNextBuilderModel() const;
  std::optional<TurretNormalSpaceModel> GetNextNormalSpaceModel() const;
  std::optional<TurretBuilderModel> GetCurrentBuilderModel() const;
  std::optional<TurretNormalSpaceModel> GetCurrentNormalSpaceModel() const;
  int GetBuilderCardLevelUpCostCurrency() const;
  int GetNormalSpaceCardLevelUpCostCurrency() const;
  bool IsTurretBuilderCardCanLevelUp() const;
  bool IsNormalSpaceCardCanLevelUp() const;
  void TurretBuilderCardLevelUp();
  void NormalSpaceCardLevelUp();
  void AddTurretBuilderCard(int count);
  void AddNormalSpaceCard(int count);
  // Saves the builder level, announces it, flags the run state and raises the owned towers.
  void SetBuilderCardLevel(int level);
  // Saves the merge-space level and announces it.
  void SetSpaceCardLevel(int level);

  // Saved values, read and written without messages.
  int BuilderCardLevel() const;
  void SaveBuilderCardLevel(int level);
  int BuilderCardCount() const;
  int NormalSpaceCardLevel() const;
  void SetNormalSpaceCardLevel(int level);
  int NormalSpaceCardCount() const;
  int CurrencyCount() const;
  void SetCurrencyCount(int count);
  // Adds (negative spends) and announces TurretCurrencyChange [isBuyFromShop]; callers check.
  void AddCurrency(int count, bool isBuyFromShop);

  // --- tower cards -------------------------------------------------------------------------------
  // The card's record; a missing one is inserted at level 0 (saved with the next save). The
  // reference is for use within the current call: a later insert may move the records.
  TurretCardDataModel& GetTurretCardDataState(TurretType type, TurretRarity rarity);
  TurretCardDataModel& GetTurretCardDataState(int turretId);
  int GetTurretCardLevel(TurretType type, TurretRarity rarity);
  int GetTurretCardLevel(int turretId);
  int GetTurretCardCount(TurretType type, TurretRarity rarity);
  int GetTurretCardCount(int turretId);
  bool IsTurretCardUnlock(TurretType type, TurretRarity rarity);
  // The rarity-1 card exists at a level other than 0 (nothing is inserted).
  bool IsTurretCardUnlock(TurretType type) const;
  bool IsTurretCardUnlock(int turretId);
  std::optional<TurretCardLevelUpModel> GetTurretCardLevelUpModel(TurretType type,
                                                                  TurretRarity rarity) const;
  bool IsTurretCardCanLevelUp(TurretType type, TurretRarity rarity);
  bool IsTurretCardEnoughLevelUp(TurretType type, TurretRarity rarity);
  int GetTurretCardLevelUpCostCardCount(int turretId);
  int GetTurretCardLevelUpCostCurrency(int turretId);
  int GetTurretCardUnlockCount() const;
  TurretRarity GetTurretRarityUserSelected(TurretType type) const;
  TurretType GetTurretType(int turretId) const;
  TurretRarity GetTurretRarity(int turretId) const;
  static std::optional<TurretType> GetTurretType(std::string_view key);
  static std::string GetKey(TurretType type, TurretRarity rarity);
  // Adds `count` (negative pays) to the card; a card not owned starts at level 1 with `count`
  // and joins a selection of fewer than four; saves; AddTurretCard [type, rarity].
  void AddCard(TurretType type, TurretRarity rarity, int count);

  // --- selection ---------------------------------------------------------------------------------
  // The live list (the tower manager keeps it as its current types).
  const std::vector<TurretType>& TurretCardUserSelected() const { return turretCardUserSelected_; }
  bool IsCardSelected(TurretType type) const;
  // Swaps the selected `changeType` for the unselected, unlocked `turretType`.
  void SelectCard(TurretType turretType, TurretType changeType, bool isNormal,
                  bool isChapterChange);
  void SelectCardNormal(TurretType turretType, TurretType changeType);
  // Swaps selected types that the chapter does not recommend for recommended ones.
  void ChapterChangeCard(int currentChapterID);
  std::vector<CardSelectModel> GetCardSelectModelList() const;
  // JSON array of {"CardId": n, "MaxMergeLevel": 0}.
  std::string CardSelectModelListJson() const;

  // changeTurretTypeEvent: fired after every add to or swap in the selection.
  using ChangeTurretTypeHandler = std::function<void()>;
  int AddChangeTurretTypeHandler(ChangeTurretTypeHandler handler);
  void RemoveChangeTurretTypeHandler(int token);

 private:
  void InitTurretCards();
  void InitUserSelected();
  bool IsValidSelection(const std::vector<TurretType>& list) const;
  void RebuildSelection();
  void SaveTurretCards() const;
  void SaveUserSelected() const;
  void FireChangeTurretType();
  void FirstCardOfType(TurretType type);
  void LevelUpTurretCard(int turretId);

  OrderedDictionary<std::string, TurretCardDataModel> turretCardsLevelDataDic_;
  std::vector<TurretType> turretCardUserSelected_;
  bool selectionReady_ = false;
  std::vector<std::pair<int, ChangeTurretTypeHandler>> changeTurretTypeEvent_;
  int nextHandlerToken_ = 1;
  TowerActions towerActions_;
};
