/*
 * Loads the owned attribute cards from saved JSON, applies added cards and turns the owned levels
 * into bonus numbers. A change runs in one direction: AddCard alters the dictionary,
 * CheckCardLevelUp spends copies on levels, then the result is saved and the eight kept numbers
 * are rebuilt from the table rows. Row is the shared way to a table row, keyed by card id and
 * level. Bonus queries by card id read only the kept numbers, so a change to the dictionary
 * without a refresh leaves them stale.
 */
#include "data/managers/AttributeCardManager.h"

#include <charconv>
#include <nlohmann/json.hpp>

#include "data/managers/GameStateManager.h"
#include "data/managers/InstanceDataManager.h"
#include "data/store/SceneDataHandler.h"
#include "data/tables/CSVModelManager.h"
#include "engine/json.h"
#include "online/events/QeBehaviorEventTracker.h"
#include "shell/Debugger.h"

namespace {

// The whole text has to be a number that fits an int: "2001" gives 2001, while "2001_3", empty
// text and an overflowing number give nothing.
std::optional<int> ParseId(std::string_view text) {
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

CSVModelManager* Tables() {
  return InstanceDataManager::Instance().CSVModelManager();
}

// The table row of `cardID` at `level`; nullptr without one (or without a table manager).
const AttributeCardModel* Row(std::string_view cardID, int level) {
  CSVModelManager* tables = Tables();
  if (tables == nullptr) return nullptr;
  return tables->AttributeCardModelDic()->Find(
      AttributeCardUtils::GetCSVAttributeCardID(cardID, level));
}

}  // namespace

// --- AttributeCardManager --------------------------------------------------------------------

AttributeCardManager::AttributeCardManager() {
  const std::string text = SceneDataHandler::Instance().AttributeCardsDic();
  bool valid = !text.empty();
  if (valid) {
    auto json = engine::ParseJson(text);
    valid = json && json->is_object();
    if (valid) {
      for (const auto& [key, value] : json->items()) {
        auto count = value.is_object() ? value.find("CardCount") : value.end();
        auto level = value.is_object() ? value.find("CardLevel") : value.end();
        // The type checks come before get<int>, which throws on a value such as a string. Level 0
        // is refused because it marks a card that is not owned.
        if (count == value.end() || level == value.end() || !count->is_number_integer() ||
            !level->is_number_integer() || level->get<int>() < 1) {
          Utils::Debugger::LogError("Saved AttributeCardsDic: card " + key +
                                    " is not a valid record and is dropped");
          continue;
        }
        attributeCardsDic_.TryAdd(key, {count->get<int>(), level->get<int>()});
      }
    } else {
      Utils::Debugger::LogError("Saved AttributeCardsDic is not a JSON object; cards start empty");
    }
  }
  // Only missing or unusable text is replaced here, with an empty object. Dropping single records
  // leaves valid true, so the saved text stays as it was until the next AddCard.
  if (!valid) Save();
  // Needs the table manager to be reachable already; without it the eight numbers stay 0 until the
  // next AddCard.
  RefreshAttributeNumbers();
}

bool AttributeCardManager::IsCardUnlocked(int cardID) const {
  return attributeCardsDic_.Contains(std::to_string(cardID));
}

AttributeCardLevelModel AttributeCardManager::GetAttributeCardLevelModel(
    std::string_view cardID) const {
  const AttributeCardLevelModel* found = attributeCardsDic_.Find(std::string(cardID));
  return found ? *found : AttributeCardLevelModel{};
}

void AttributeCardManager::AddCard(std::string_view cardID, int count) {
  const std::string id(cardID);
  if (attributeCardsDic_.Contains(id)) {
    attributeCardsDic_.GetOrAdd(id).CardCount += count;
  } else {
    // The first copies count in full towards level 2; reaching level 1 costs nothing.
    attributeCardsDic_.TryAdd(id, {count, 1});
    if (auto number = ParseId(id)) {
      GameStateManager::Instance().WaitToShowAttributeCard().push_back(*number);
    }
  }
  // Levels are settled before saving and refreshing, since both read the level from the
  // dictionary.
  CheckCardLevelUp(id);
  Save();
  RefreshAttributeNumbers();
}

// A level's cost stands in the row of the level being reached. With 10 copies at level 1 and costs
// of 4 and 5 for levels 2 and 3, the card ends at level 3 with 1 copy left and 9 consumed. A
// missing next row means the top level, where further copies just pile up.
void AttributeCardManager::CheckCardLevelUp(const std::string& cardID) {
  AttributeCardLevelModel& card = attributeCardsDic_.GetOrAdd(cardID);
  const int startLevel = card.CardLevel;
  const AttributeCardModel* next = Row(cardID, startLevel + 1);
  if (next == nullptr) return;
  const int cardNumber = ParseId(cardID).value_or(0);
  int cost = next->CardLevelUpCost;
  int consumed = 0;
  while (card.CardCount >= cost) {
    card.CardCount -= cost;
    ++card.CardLevel;
    QeBehaviorEventTracker::TrackAttributeCardLevelUp(cardNumber, card.CardLevel);
    consumed += cost;
    next = Row(cardID, card.CardLevel + 1);
    if (next == nullptr) break;
    cost = next->CardLevelUpCost;
  }
  // Several levels gained in one call share one window entry, from the first level to the last,
  // whereas the tracker is told of them one by one.
  if (card.CardLevel != startLevel) {
    GameStateManager::Instance().WaitToShowAttributeCardLevelUp().push_back(
        {cardNumber, startLevel, card.CardLevel, consumed});
  }
}

std::vector<AttributeCardStateModel> AttributeCardManager::GetCardStateModels() const {
  std::vector<AttributeCardStateModel> states;
  for (const auto& [id, card] : attributeCardsDic_) {
    if (card.CardLevel > 0) states.push_back({ParseId(id).value_or(0), card.CardLevel});
  }
  return states;
}

float AttributeCardManager::AttributeNumber(int cardID) const {
  // Ids 2001 to 2008 map to slots 0 to 7.
  const int index = cardID - FIRST_CARD_ID;
  if (index < 0 || index >= CARD_TYPE_COUNT) return 0.0f;
  return attributeNumbers_[static_cast<std::size_t>(index)];
}

void AttributeCardManager::RefreshAttributeNumbers() {
  for (int i = 0; i < CARD_TYPE_COUNT; ++i) {
    const std::string id = std::to_string(FIRST_CARD_ID + i);
    const AttributeCardLevelModel* card = attributeCardsDic_.Find(id);
    // A card that is not owned, or has no row at its level, overwrites its slot with 0.
    const AttributeCardModel* row = card ? Row(id, card->CardLevel) : nullptr;
    attributeNumbers_[static_cast<std::size_t>(i)] =
        row ? AttributeCardUtils::GetAttributeNumber(*row) : 0.0f;
  }
}

void AttributeCardManager::Save() const {
  // Starting from an explicit object makes an empty collection save as "{}"; a default value would
  // dump as "null", which the constructor rejects.
  nlohmann::ordered_json json = nlohmann::ordered_json::object();
  for (const auto& [id, card] : attributeCardsDic_) {
    json[id] = {{"CardCount", card.CardCount}, {"CardLevel", card.CardLevel}};
  }
  SceneDataHandler::Instance().SetAttributeCardsDic(json.dump());
}

// --- AttributeCardUtils ----------------------------------------------------------------------

std::string AttributeCardUtils::GetCSVAttributeCardID(std::string_view cardID, int cardLevel) {
  return std::string(cardID) + "_" + std::to_string(cardLevel);
}

std::optional<AttributeCardModel> AttributeCardUtils::GetAttributeCard(std::string_view cardID,
                                                                       int cardLevel) {
  const AttributeCardModel* row = Row(cardID, cardLevel);
  return row ? std::optional(*row) : std::nullopt;
}

std::optional<AttributeCardModel> AttributeCardUtils::GetAttributeCard(std::string_view cardID) {
  AttributeCardManager* manager = InstanceDataManager::Instance().AttributeCardManager();
  if (manager == nullptr) return std::nullopt;
  // A card that is not owned arrives here with level 0, so the key looked up is of the form
  // "2001_0".
  return GetAttributeCard(cardID, manager->GetAttributeCardLevelModel(cardID).CardLevel);
}

std::optional<AttributeCardNameModel> AttributeCardUtils::GetAttributeCardNameModel(int cardID) {
  CSVModelManager* tables = Tables();
  if (tables == nullptr) return std::nullopt;
  const AttributeCardNameModel* row = tables->AttributeCardNameDic()->Find(cardID);
  return row ? std::optional(*row) : std::nullopt;
}

std::string AttributeCardUtils::GetCardName(int cardID) {
  auto model = GetAttributeCardNameModel(cardID);
  if (!model) return {};
  std::string name = model->CardName;
  for (char& c : name) {
    // Changes ASCII letters only; other bytes, such as those of accented UTF-8 letters, pass
    // through untouched.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return name;
}

float AttributeCardUtils::GetAttributeNumber(const std::optional<AttributeCardModel>& model) {
  return model ? GetAttributeNumber(*model) : 0.0f;
}

float AttributeCardUtils::GetAttributeNumber(const AttributeCardModel& model) {
  // Relies on the row's CardID being the bare id, without the level suffix of the lookup key;
  // "2001_3" would not parse and would give 0.
  switch (ParseId(model.CardID).value_or(0)) {
    case 2001:
      return model.Atk;
    case 2002:
      return model.Fpq;
    case 2003:
      return model.Sd;
    case 2004:
      return model.AtkRadius;
    case 2005:
      return model.BuyTowerCost;
    case 2006:
      return model.OfflineEarning;
    case 2007:
      return model.FreebonusCoins;
    case 2008:
      return model.FreebonusTowerNum;
    default:
      return 0.0f;
  }
}

float AttributeCardUtils::GetAttributeNumber(int cardID) {
  AttributeCardManager* manager = InstanceDataManager::Instance().AttributeCardManager();
  return manager ? manager->AttributeNumber(cardID) : 0.0f;
}
