#pragma once
// data/managers/AttributeCardManager.h — the eight attribute cards and their bonuses.
//
// AttributeCardManager keeps the owned cards of the scene (card id text -> count and level),
// saved as JSON in the scene's saved data after every add. A card levels up by itself while its
// held count covers the next level's cost, and queues its new-card and level-up windows in the
// run state. One per data container.
// AttributeCardUtils turns a card id into its bonus. The battle asks for bonuses on its hot
// path, so the manager keeps the eight values ready and refreshes them when a card changes; no
// text key is built per call. Both reach the tables and each other through InstanceDataManager.
// Ids or levels without a table row read as a bonus of 0 and no name. Main thread only.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/tables/OrderedDictionary.h"
#include "data/tables/TableModels.h"

struct AttributeCardLevelModel {
  int CardCount = 0;
  int CardLevel = 0;  // 1 and up once owned; 0 only in the placeholder of a card not owned
};

struct AttributeCardStateModel {
  int CardId = 0;
  int CardLevel = 0;
};

class AttributeCardManager {
 public:
  static constexpr int CARD_TYPE_COUNT = 8;
  static constexpr int FIRST_CARD_ID = 2001;

  AttributeCardManager();

  bool IsCardUnlocked(int cardID) const;
  // The owned record, or a level-0 placeholder that is not stored.
  AttributeCardLevelModel GetAttributeCardLevelModel(std::string_view cardID) const;
  // Adds cards (a new card starts at level 1 and is queued for its window), levels up while the
  // count covers the next cost, saves.
  void AddCard(std::string_view cardID, int count);
  // One record per owned card (level above 0), in dictionary order.
  std::vector<AttributeCardStateModel> GetCardStateModels() const;

  // The bonus of card `cardID` at its owned level, from the values kept ready.
  float AttributeNumber(int cardID) const;

 private:
  void CheckCardLevelUp(const std::string& cardID);
  void RefreshAttributeNumbers();
  void Save() const;

  OrderedDictionary<std::string, AttributeCardLevelModel> attributeCardsDic_;
  std::array<float, CARD_TYPE_COUNT> attributeNumbers_{};
};

class AttributeCardUtils {
 public:
  // "2001_3".
  static std::string GetCSVAttributeCardID(std::string_view cardID, int cardLevel);
  static std::optional<AttributeCardModel> GetAttributeCard(std::string_view cardID, int cardLevel);
  // The row at the owned level; none when the card is not owned.
  static std::optional<AttributeCardModel> GetAttributeCard(std::string_view cardID);
  static std::optional<AttributeCardNameModel> GetAttributeCardNameModel(int cardID);
  // The card's name in upper case; "" without a name row.
  static std::string GetCardName(int cardID);
  // The effect value of the row, chosen by the row's card id; 0 for no row or another id.
  static float GetAttributeNumber(const std::optional<AttributeCardModel>& model);
  static float GetAttributeNumber(const AttributeCardModel& model);
  // The bonus at the owned level; 0 when not owned, without a row, or without a manager.
  static float GetAttributeNumber(int cardID);
};
