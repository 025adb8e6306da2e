/*
 * Keeps the levels and counts of the player's cards, the card currency and the list of selected
 * towers, and answers what the next level costs. Tower cards and the selection are read from the
 * saved data once, held in memory and written back whole after a change, while the two function
 * cards and the currency are read from the saved data at each call. Calls that take a plain card
 * number pick out the function cards first and resolve the rest to a type and a rarity through the
 * table TurretBaseInfo. A level-up checks both prices, copies the next table row, pays, raises the
 * level and then logs the event.
 */
#include "data/managers/TurretCardDataManager.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "data/managers/GameStateManager.h"
#include "data/managers/InstanceDataManager.h"
#include "data/store/CommonDataHanadler.h"
#include "data/tables/CSVModelManager.h"
#include "engine/json.h"
#include "online/events/EventLogger.h"
#include "online/events/QeBehaviorEventTracker.h"
#include "online/events/QeEnMethodHelper.h"
#include "shell/Debugger.h"
#include "shell/MessageManager.h"

using Message::MessageManager;
using Message::MessageName;

namespace {

// Throws instead of returning null, so the lookups below can use the result without a check of
// their own.
CSVModelManager& Tables() {
  CSVModelManager* tables = InstanceDataManager::Instance().CSVModelManager();
  if (tables == nullptr) throw std::logic_error("TurretCardDataManager: no table manager");
  return *tables;
}

CommonDataHanadler& Saved() {
  return CommonDataHanadler::Instance();
}

void Send(MessageName name, std::vector<std::any> payload = {}) {
  MessageManager::Instance().SendMessage(name, std::move(payload));
}

// Saved numbers must pass this range before they are cast to TurretType, because the cast itself
// accepts any int.
bool IsTurretType(int number) {
  return number >= 1 && number <= 8;
}

// The first-card flag and its analytics action, per tower type (type 1 has none).
struct FirstCard {
  // Pointers to the getter and setter of one saved flag, so that FirstCardOfType can serve all
  // these towers with the same code.
  bool (CommonDataHanadler::*get)() const;
  void (CommonDataHanadler::*set)(bool);
  // Null skips only the analytics event; the flag is still set and the card still queued to be
  // shown.
  const char* action;  // nullptr: no unlock_new_tower event
};

// A type that ends in the final return has no first-card step at all: FirstCardOfType then leaves
// at once and queues nothing.
std::optional<FirstCard> FirstCardOf(TurretType type) {
  using C = CommonDataHanadler;
  switch (type) {
    case TurretType::Poison_Bottle:
      return FirstCard{&C::FirstGetGreenTowerCard, &C::SetFirstGetGreenTowerCard,
                       "normal_poison_tower"};
    case TurretType::Ice_Pot:
      return FirstCard{&C::FirstGetBlueTowerCard, &C::SetFirstGetBlueTowerCard,
                       "normal_frost_tower"};
    case TurretType::Arcane_Jewelry:
      return FirstCard{&C::FirstGetVoiletTowerCard, &C::SetFirstGetVoiletTowerCard,
                       "normal_arcane_tower"};
    case TurretType::Mortal_Glove:
      return FirstCard{&C::FirstGetMortalGloveTowerCard, &C::SetFirstGetMortalGloveTowerCard,
                       nullptr};
    case TurretType::Purple_Chomper:
      return FirstCard{&C::FirstGetPurpleChomperTowerCard, &C::SetFirstGetPurpleChomperTowerCard,
                       nullptr};
    case TurretType::Threepeater:
      return FirstCard{&C::FirstGetThreepeaterTowerCard, &C::SetFirstGetThreepeaterTowerCard,
                       "normal_threepeater_tower"};
    case TurretType::Magnet_Sunflower:
      return FirstCard{&C::FirstGetMagnetSunflowerTowerCard,
                       &C::SetFirstGetMagnetSunflowerTowerCard, "normal_magnet_tower"};
    case TurretType::Doom_Cannon:
      break;
  }
  return std::nullopt;
}

// Held as int because the card-kind methods compare them with plain card numbers. They must stay
// different from the tower ids in TurretBaseInfo, or those towers would be treated as function
// cards.
constexpr int kTurretSpace = static_cast<int>(CardType::TurretSpace);
constexpr int kTurretBuilder = static_cast<int>(CardType::TurretBuilder);

}  // namespace

// --- construction ------------------------------------------------------------------------------

TurretCardDataManager::TurretCardDataManager() {
  // The cards must be loaded before the selection, since a saved selection is valid only if its
  // towers are owned.
  InitTurretCards();
  InitUserSelected();
}

// Restores the cards from the saved JSON object. A bad record is logged and dropped on its own,
// while text that is not an object, or no text at all, leads to a new start with one Doom_Cannon
// card.
void TurretCardDataManager::InitTurretCards() {
  const std::string text = Saved().TurretCardsLevelDic();
  if (!text.empty()) {
    auto json = engine::ParseJson(text);
    if (json && json->is_object()) {
      for (const auto& [key, value] : json->items()) {
        // For a value that is not an object, end() stands for a missing field. The tests below
        // compare with end() before they dereference, so their order matters.
        auto level = value.is_object() ? value.find("CardLevel") : value.end();
        auto count = value.is_object() ? value.find("CardCount") : value.end();
        if (!GetTurretType(key) || level == value.end() || count == value.end() ||
            !level->is_number_integer() || !count->is_number_integer()) {
          Utils::Debugger::LogError("Saved TurretCardsLevelDic: card " + key +
                                    " is not a valid record and is dropped");
          continue;
        }
        turretCardsLevelDataDic_.TryAdd(key, {level->get<int>(), count->get<int>()});
      }
      // A readable object ends the load here, so the starter card is not added on top of saved
      // cards.
      return;
    }
    Utils::Debugger::LogError("Saved TurretCardsLevelDic is not a JSON object; cards start anew");
  }
  // Gives a card of level 1 with count 1 and saves it at once. The selection is not loaded yet;
  // InitUserSelected runs next and picks the card up there.
  AddCard(TurretType::Doom_Cannon, TurretRarity::Normal, 1);
}

// Takes the saved selection whole or not at all: one entry that is no tower number, is not owned
// or occurs twice discards the list, and a new one is built from the owned cards. Without saved
// text the list is rebuilt too, but nothing is logged.
void TurretCardDataManager::InitUserSelected() {
  const std::string text = Saved().TurretCardsUserSelected();
  if (!text.empty()) {
    std::vector<TurretType> list;
    auto json = engine::ParseJson(text);
    bool readable = json && json->is_array();
    if (readable) {
      for (const auto& entry : *json) {
        // The type is tested before the value is read, so get<int>() is reached only for an
        // integer.
        if (!entry.is_number_integer() || !IsTurretType(entry.get<int>())) {
          readable = false;
          break;
        }
        list.push_back(static_cast<TurretType>(entry.get<int>()));
      }
    }
    if (readable && IsValidSelection(list)) {
      turretCardUserSelected_ = std::move(list);
      // From here on AddCard may put newly owned towers into the free places of the selection.
      selectionReady_ = true;
      return;
    }
    Utils::Debugger::LogError("Saved TurretCardsUserSelected \"" + text +
                              "\" is not a valid selection; rebuilt from the owned cards");
  }
  RebuildSelection();
}

// Accepts one to MAX_SELECT_CARD_COUNT towers, each owned at Normal rarity and none repeated.
bool TurretCardDataManager::IsValidSelection(const std::vector<TurretType>& list) const {
  if (list.empty() || list.size() > static_cast<std::size_t>(MAX_SELECT_CARD_COUNT)) return false;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (!IsTurretCardUnlock(list[i])) return false;
    // Searches only the entries before position i. For the list 2, 5, 2 the check at i = 2 finds
    // the 2 at position 0 and refuses the list.
    if (std::find(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(i), list[i]) !=
        list.begin() + static_cast<std::ptrdiff_t>(i)) {
      return false;
    }
  }
  return true;
}

// Fills the selection with owned towers in the order of the card dictionary until it is full,
// tells the handlers after each one and saves once at the end.
void TurretCardDataManager::RebuildSelection() {
  turretCardUserSelected_.clear();
  selectionReady_ = true;
  for (const auto& [key, card] : turretCardsLevelDataDic_) {
    // Records of level 0 can exist without ownership, because GetTurretCardDataState adds a record
    // when it is asked for an unknown card.
    if (card.CardLevel <= 0) continue;
    auto type = GetTurretType(key);
    // Keys hold type and rarity, so two records can share one type; the second is skipped to keep
    // the selection free of duplicates.
    if (!type || IsCardSelected(*type)) continue;
    if (turretCardUserSelected_.size() >= static_cast<std::size_t>(MAX_SELECT_CARD_COUNT)) break;
    turretCardUserSelected_.push_back(*type);
    FireChangeTurretType();
  }
  SaveUserSelected();
}

// --- by card kind ------------------------------------------------------------------------------

int TurretCardDataManager::GetCardLevel(int cardType) {
  // Both function cards are tested first, here and in the methods below, because the tower path
  // looks the number up in TurretBaseInfo and throws std::invalid_argument when it has no row.
  if (cardType == kTurretSpace) return NormalSpaceCardLevel();
  if (cardType == kTurretBuilder) return BuilderCardLevel();
  return GetTurretCardLevel(cardType);
}

int TurretCardDataManager::GetCardCount(int cardType) {
  if (cardType == kTurretSpace) return NormalSpaceCardCount();
  if (cardType == kTurretBuilder) return BuilderCardCount();
  return GetTurretCardCount(cardType);
}

// MAX_COST stands for "no next level", so a caller that shows or compares the price needs no
// separate case for a card at its top level.
int TurretCardDataManager::LevelUpCostCard(int cardType) {
  if (cardType == kTurretSpace) {
    auto next = GetNextNormalSpaceModel();
    return next ? next->LevelUpCostCard : MAX_COST;
  }
  if (cardType == kTurretBuilder) {
    auto next = GetNextBuilderModel();
    return next ? next->LevelUpCostCard : MAX_COST;
  }
  return GetTurretCardLevelUpCostCardCount(cardType);
}

int TurretCardDataManager::LevelUpCostCurrency(int cardType) {
  if (cardType == kTurretSpace) return GetNormalSpaceCardLevelUpCostCurrency();
  if (cardType == kTurretBuilder) return GetBuilderCardLevelUpCostCurrency();
  return GetTurretCardLevelUpCostCurrency(cardType);
}

// Looks at the number of cards only; IsCardCanLevelUp also asks for the currency. A card without a
// next row gives false.
bool TurretCardDataManager::IsCardEnoughLevelUp(int cardType) {
  if (cardType == kTurretSpace) {
    auto next = GetNextNormalSpaceModel();
    return next && NormalSpaceCardCount() >= next->LevelUpCostCard;
  }
  if (cardType == kTurretBuilder) {
    auto next = GetNextBuilderModel();
    return next && BuilderCardCount() >= next->LevelUpCostCard;
  }
  return IsTurretCardEnoughLevelUp(GetTurretType(cardType), GetTurretRarity(cardType));
}

bool TurretCardDataManager::IsCardCanLevelUp(int cardType) {
  if (cardType == kTurretSpace) return IsNormalSpaceCardCanLevelUp();
  if (cardType == kTurretBuilder) return IsTurretBuilderCardCanLevelUp();
  return IsTurretCardCanLevelUp(GetTurretType(cardType), GetTurretRarity(cardType));
}

// Does nothing when the card cannot level up, since each of the three methods called repeats the
// check itself. A caller gets no result and must compare levels to learn the outcome.
void TurretCardDataManager::LevelUpCard(int cardType) {
  if (cardType == kTurretSpace) {
    NormalSpaceCardLevelUp();
  } else if (cardType == kTurretBuilder) {
    TurretBuilderCardLevelUp();
  } else {
    LevelUpTurretCard(cardType);
  }
}

void TurretCardDataManager::AddCard(int cardType, int count) {
  if (cardType == kTurretSpace) {
    AddNormalSpaceCard(count);
    return;
  }
  if (cardType == kTurretBuilder) {
    AddTurretBuilderCard(count);
    return;
  }
  // An unknown card number throws here, before the first-card flag or the stored cards have
  // changed.
  const TurretType type = GetTurretType(cardType);
  const TurretRarity rarity = GetTurretRarity(cardType);
  // Refused before FirstCardOfType runs, so a call that grants nothing does not use up the
  // first-card flag. Removing cards from an owned tower with a negative count passes.
  if (count <= 0 && !IsTurretCardUnlock(type, rarity)) {
    Utils::Debugger::LogError("TurretCardDataManager.AddCard: " + std::to_string(count) +
                              " cards of " + std::to_string(cardType) +
                              " refused: the card is not owned");
    return;
  }
  FirstCardOfType(type);
  AddCard(type, rarity, count);
}

// Runs its steps once per saved flag: it marks the tower as seen, logs the unlock where an action
// is set and queues the type in WaitToShowCard. The saved flag decides this, not whether the card
// is owned.
void TurretCardDataManager::FirstCardOfType(TurretType type) {
  auto first = FirstCardOf(type);
  if (!first || (Saved().*(first->get))()) return;
  (Saved().*(first->set))(true);
  if (first->action)
    EventLogger::LogEvent(EventNameConst::unlock_new_tower, "action", first->action);
  GameStateManager::Instance().WaitToShowCard().push_back(type);
}

// --- function cards ----------------------------------------------------------------------------

std::optional<TurretBuilderModel> TurretCardDataManager::GetNextBuilderModel() const {
  // Rows are keyed by level, so a builder card at level 3 reads row 4. At the top level there is
  // no such row and the result is empty, which the callers turn into MAX_COST or false.
  const TurretBuilderModel* row = Tables().TurretBuilderDic()->Find(BuilderCardLevel() + 1);
  return row ? std::optional(*row) : std::nullopt;
}

std::optional<TurretNormalSpaceModel> TurretCardDataManager::GetNextNormalSpaceModel() const {
  const TurretNormalSpaceModel* row =
      Tables().TurretNormalSpaceDic()->Find(NormalSpaceCardLevel() + 1);
  return row ? std::optional(*row) : std::nullopt;
}

std::optional<TurretBuilderModel> TurretCardDataManager::GetCurrentBuilderModel() const {
  const TurretBuilderModel* row = Tables().TurretBuilderDic()->Find(BuilderCardLevel());
  return row ? std::optional(*row) : std::nullopt;
}

std::optional<TurretNormalSpaceModel> TurretCardDataManager::GetCurrentNormalSpaceModel() const {
  const TurretNormalSpaceModel* row = Tables().TurretNormalSpaceDic()->Find(NormalSpaceCardLevel());
  return row ? std::optional(*row) : std::nullopt;
}

int TurretCardDataManager::GetBuilderCardLevelUpCostCurrency() const {
  auto next = GetNextBuilderModel();
  return next ? next->LevelUpCostCurrency : MAX_COST;
}

int TurretCardDataManager::GetNormalSpaceCardLevelUpCostCurrency() const {
  auto next = GetNextNormalSpaceModel();
  return next ? next->LevelUpCostCurrency : MAX_COST;
}

// Both prices must be covered, and having exactly the price is enough. TurretBuilderCardLevelUp
// relies on a true result to mean that a next row exists.
bool TurretCardDataManager::IsTurretBuilderCardCanLevelUp() const {
  auto next = GetNextBuilderModel();
  return next && CurrencyCount() >= next->LevelUpCostCurrency &&
         BuilderCardCount() >= next->LevelUpCostCard;
}

bool TurretCardDataManager::IsNormalSpaceCardCanLevelUp() const {
  auto next = GetNextNormalSpaceModel();
  return next && CurrencyCount() >= next->LevelUpCostCurrency &&
         NormalSpaceCardCount() >= next->LevelUpCostCard;
}

// Pays with cards and currency and then raises the level. Each step saves and sends its own
// message, so a listener to AddBuilderCard or TurretCurrencyChange sees the lower amount while the
// level is still the old one.
void TurretCardDataManager::TurretBuilderCardLevelUp() {
  if (!IsTurretBuilderCardCanLevelUp()) return;
  // Copied before the level changes, because GetNextBuilderModel counts from the saved level and
  // would later give the row after this one.
  const TurretBuilderModel next = *GetNextBuilderModel();
  AddTurretBuilderCard(-next.LevelUpCostCard);
  AddCurrency(-next.LevelUpCostCurrency, false);
  const int level = BuilderCardLevel() + 1;
  // This call also sends TurretBuilderLevelUp and informs the towers, so no message is sent here.
  SetBuilderCardLevel(level);
  EventLogger::LogEvent(EventNameConst::unlock_card_level, "action",
                        std::to_string(kTurretBuilder) + "_" + std::to_string(level));
  QeBehaviorEventTracker::UpgradeBuilderOrSpaceCard(QeEventName::upgrade_card_101, level);
}

// Same steps as for the builder card, except that the currency is paid before the cards and the
// level message is sent here.
void TurretCardDataManager::NormalSpaceCardLevelUp() {
  if (!IsNormalSpaceCardCanLevelUp()) return;
  const TurretNormalSpaceModel next = *GetNextNormalSpaceModel();
  AddCurrency(-next.LevelUpCostCurrency, false);
  AddNormalSpaceCard(-next.LevelUpCostCard);
  const int level = NormalSpaceCardLevel() + 1;
  // This setter only saves, so the message has to follow, and it follows the save so that
  // listeners read the new level.
  SetNormalSpaceCardLevel(level);
  Send(MessageName::NormalTurretSpaceLevelUp);
  EventLogger::LogEvent(EventNameConst::unlock_card_level, "action",
                        std::to_string(kTurretSpace) + "_" + std::to_string(level));
  QeBehaviorEventTracker::UpgradeBuilderOrSpaceCard(QeEventName::upgrade_card_102, level);
}

// A level-up passes the price as a negative count. The sum is not clamped, so the caller must
// first check that enough cards are there.
void TurretCardDataManager::AddTurretBuilderCard(int count) {
  Saved().SetTurretBuilderCardCount(BuilderCardCount() + count);
  Send(MessageName::AddBuilderCard);
}

void TurretCardDataManager::AddNormalSpaceCard(int count) {
  Saved().SetTurretNormalSpaceCardCount(NormalSpaceCardCount() + count);
  Send(MessageName::AddNormalSpaceCard);
}

// Saves before it informs anyone, so that listeners to the message and the tower callback find the
// new level in place.
void TurretCardDataManager::SetBuilderCardLevel(int level) {
  SaveBuilderCardLevel(level);
  Send(MessageName::TurretBuilderLevelUp);
  GameStateManager::Instance().BuiderLevelChange = true;
  // The callback is optional and is skipped while none is set.
  if (towerActions_.levelUpTurret) towerActions_.levelUpTurret(level);
}

// Sets the level without any price or check and announces it; SetNormalSpaceCardLevel is the
// silent form that only saves.
void TurretCardDataManager::SetSpaceCardLevel(int level) {
  SetNormalSpaceCardLevel(level);
  Send(MessageName::NormalTurretSpaceLevelUp);
}

int TurretCardDataManager::BuilderCardLevel() const {
  return Saved().TurretBuilderLevel();
}
void TurretCardDataManager::SaveBuilderCardLevel(int level) {
  Saved().SetTurretBuilderLevel(level);
}
int TurretCardDataManager::BuilderCardCount() const {
  return Saved().TurretBuilderCardCount();
}
int TurretCardDataManager::NormalSpaceCardLevel() const {
  return Saved().TurretNormalSpaceLevel();
}
void TurretCardDataManager::SetNormalSpaceCardLevel(int level) {
  Saved().SetTurretNormalSpaceLevel(level);
}
int TurretCardDataManager::NormalSpaceCardCount() const {
  return Saved().TurretNormalSpaceCardCount();
}
int TurretCardDataManager::CurrencyCount() const {
  return Saved().TurretCardCurrency();
}
void TurretCardDataManager::SetCurrencyCount(int count) {
  Saved().SetTurretCardCurrency(count);
}

// A negative count spends. As with the cards, the balance is not checked here, so the level-up
// methods compare it with the price first. The flag travels in the message and is false for
// level-ups.
void TurretCardDataManager::AddCurrency(int count, bool isBuyFromShop) {
  SetCurrencyCount(CurrencyCount() + count);
  Send(MessageName::TurretCurrencyChange, {isBuyFromShop});
}

// --- tower cards -------------------------------------------------------------------------------

TurretCardDataModel& TurretCardDataManager::GetTurretCardDataState(TurretType type,
                                                                   TurretRarity rarity) {
  // Asking for an unknown card adds a record for it, which is why the getters built on this are
  // not const. The result refers to the stored record: a change through it acts in memory at once
  // but reaches the saved data only with SaveTurretCards.
  return turretCardsLevelDataDic_.GetOrAdd(GetKey(type, rarity));
}

TurretCardDataModel& TurretCardDataManager::GetTurretCardDataState(int turretId) {
  return GetTurretCardDataState(GetTurretType(turretId), GetTurretRarity(turretId));
}

int TurretCardDataManager::GetTurretCardLevel(TurretType type, TurretRarity rarity) {
  return GetTurretCardDataState(type, rarity).CardLevel;
}
int TurretCardDataManager::GetTurretCardLevel(int turretId) {
  return GetTurretCardDataState(turretId).CardLevel;
}
int TurretCardDataManager::GetTurretCardCount(TurretType type, TurretRarity rarity) {
  return GetTurretCardDataState(type, rarity).CardCount;
}
int TurretCardDataManager::GetTurretCardCount(int turretId) {
  return GetTurretCardDataState(turretId).CardCount;
}

bool TurretCardDataManager::IsTurretCardUnlock(TurretType type, TurretRarity rarity) {
  return GetTurretCardDataState(type, rarity).CardLevel > 0;
}

// Looks at the Normal rarity only and uses Find, so unlike the overload with a rarity it adds no
// record and can be const.
bool TurretCardDataManager::IsTurretCardUnlock(TurretType type) const {
  const TurretCardDataModel* card =
      turretCardsLevelDataDic_.Find(GetKey(type, TurretRarity::Normal));
  return card && card->CardLevel != 0;
}

bool TurretCardDataManager::IsTurretCardUnlock(int turretId) {
  return IsTurretCardUnlock(GetTurretType(turretId), GetTurretRarity(turretId));
}

// Gives the row that holds the price of the next level. A card without a record counts as level 0
// and so gets row 1, which means that a result here does not prove ownership.
std::optional<TurretCardLevelUpModel> TurretCardDataManager::GetTurretCardLevelUpModel(
    TurretType type, TurretRarity rarity) const {
  const TurretCardDataModel* card = turretCardsLevelDataDic_.Find(GetKey(type, rarity));
  const int level = card ? card->CardLevel : 0;
  auto table = Tables().TurretCardLevelUpDic();
  // The rows are taken from the Normal table for every rarity; the rarity passed in only selects
  // whose level is read.
  const TurretCardLevelUpLevelDic* levels = table->Find(static_cast<int>(TurretRarity::Normal));
  const TurretCardLevelUpModel* row = levels ? levels->Find(level + 1) : nullptr;
  return row ? std::optional(*row) : std::nullopt;
}

bool TurretCardDataManager::IsTurretCardCanLevelUp(TurretType type, TurretRarity rarity) {
  // A card not owned has nothing to level up, whatever its first row costs.
  if (!IsTurretCardUnlock(type, rarity)) return false;
  // The row is read for the level after the present one: a card at level 2 needs the cards and the
  // currency of row 3.
  auto next = GetTurretCardLevelUpModel(type, rarity);
  return next && CurrencyCount() >= next->LevelUpCostCurrecy &&
         GetTurretCardCount(type, rarity) >= next->LevelUpCostCard;
}

bool TurretCardDataManager::IsTurretCardEnoughLevelUp(TurretType type, TurretRarity rarity) {
  if (!IsTurretCardUnlock(type, rarity)) return false;
  auto next = GetTurretCardLevelUpModel(type, rarity);
  return next && GetTurretCardCount(type, rarity) >= next->LevelUpCostCard;
}

// Also answers for a tower that is not owned, with the price of row 1, because ownership is not
// asked here.
int TurretCardDataManager::GetTurretCardLevelUpCostCardCount(int turretId) {
  auto next = GetTurretCardLevelUpModel(GetTurretType(turretId), GetTurretRarity(turretId));
  return next ? next->LevelUpCostCard : MAX_COST;
}

int TurretCardDataManager::GetTurretCardLevelUpCostCurrency(int turretId) {
  auto next = GetTurretCardLevelUpModel(GetTurretType(turretId), GetTurretRarity(turretId));
  return next ? next->LevelUpCostCurrecy : MAX_COST;
}

// Counts records, not types, so one type owned in two rarities would count twice. Records of level
// 0 are left out.
int TurretCardDataManager::GetTurretCardUnlockCount() const {
  int count = 0;
  for (const auto& [key, card] : turretCardsLevelDataDic_) {
    if (card.CardLevel > 0) ++count;
  }
  return count;
}

// The selection stores types without a rarity, so the answer does not depend on the argument.
TurretRarity TurretCardDataManager::GetTurretRarityUserSelected(TurretType) const {
  return TurretRarity::Normal;
}

// Throws for a number without a row, so callers with numbers from outside must be ready to catch,
// as ChapterChangeCard does.
TurretType TurretCardDataManager::GetTurretType(int turretId) const {
  const TurretBaseInfo* row = Tables().TurretBaseInfoDic()->Find(turretId);
  if (row == nullptr) {
    throw std::invalid_argument("TurretCardDataManager.GetTurretType : turretID is invalid！");
  }
  return row->TowerType;
}

TurretRarity TurretCardDataManager::GetTurretRarity(int turretId) const {
  const TurretBaseInfo* row = Tables().TurretBaseInfoDic()->Find(turretId);
  if (row == nullptr) {
    throw std::invalid_argument("TurretCardDataManager.GetTurretRarity : turretID is invalid！");
  }
  return row->TowerRate;
}

// Reads the type from the part of a key before '#'. "8#1" gives 8, while "9#1", "#1" and "x#1"
// give nothing. A key without '#' is read whole, so "5" gives 5, and the part after '#' is not
// checked.
std::optional<TurretType> TurretCardDataManager::GetTurretType(std::string_view key) {
  const std::size_t cut = key.find('#');
  const std::string_view number = key.substr(0, cut);
  // At most two digits keep the value at 99 or below, so the sum in the loop cannot overflow.
  if (number.empty() || number.size() > 2) return std::nullopt;
  int value = 0;
  for (char c : number) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (!IsTurretType(value)) return std::nullopt;
  return static_cast<TurretType>(value);
}

// These keys are also the field names in the saved JSON, so renumbering either enum or changing
// the separator would detach the cards already saved.
std::string TurretCardDataManager::GetKey(TurretType type, TurretRarity rarity) {
  return std::to_string(static_cast<int>(type)) + "#" + std::to_string(static_cast<int>(rarity));
}

// Changes the count of an owned card or unlocks one that is not owned. An owned card with 10
// copies and a count of -6 is left with 4; a card not owned refuses zero or less.
void TurretCardDataManager::AddCard(TurretType type, TurretRarity rarity, int count) {
  TurretCardDataModel& card = GetTurretCardDataState(type, rarity);
  if (card.CardLevel > 0) {
    card.CardCount += count;
  } else if (count <= 0) {
    Utils::Debugger::LogError("TurretCardDataManager.AddCard: " + std::to_string(count) +
                              " cards refused: card " + GetKey(type, rarity) + " is not owned");
    return;
  } else {
    // The first copies unlock the card and are all kept: adding 5 gives level 1 with a count of 5.
    card = {1, count};
    // A new tower takes a free place in the selection by itself. With a full selection it stays
    // unselected until SelectCard swaps it in.
    if (selectionReady_ && !IsCardSelected(type) &&
        turretCardUserSelected_.size() < static_cast<std::size_t>(MAX_SELECT_CARD_COUNT)) {
      turretCardUserSelected_.push_back(type);
      FireChangeTurretType();
      SaveUserSelected();
    }
  }
  // Saved before the message goes out, so the stored data is already up to date when listeners
  // run.
  SaveTurretCards();
  Send(MessageName::AddTurretCard, {type, rarity});
}

// Pays for one level and raises it. With level 2, 12 cards and a price of 10, AddCard leaves 2
// cards and the level then becomes 3.
void TurretCardDataManager::LevelUpTurretCard(int turretId) {
  const TurretType type = GetTurretType(turretId);
  const TurretRarity rarity = GetTurretRarity(turretId);
  if (!IsTurretCardCanLevelUp(type, rarity)) return;
  // Safe to dereference because the check above is true only when a next row exists. It is copied
  // now since the row depends on the level raised below.
  const TurretCardLevelUpModel next = *GetTurretCardLevelUpModel(type, rarity);
  // The negative count takes the owned branch of AddCard, which saves and sends AddTurretCard
  // while the level is still the old one.
  AddCard(type, rarity, -next.LevelUpCostCard);
  AddCurrency(-next.LevelUpCostCurrecy, false);
  // Looked up only after the messages of both payments, whose listeners may have worked with the
  // cards in between.
  TurretCardDataModel& card = GetTurretCardDataState(type, rarity);
  ++card.CardLevel;
  // A second save is needed, because the one inside AddCard was made before the level rose.
  SaveTurretCards();
  EventLogger::LogEvent(EventNameConst::unlock_card_level, "action",
                        std::to_string(turretId) + "_" + std::to_string(card.CardLevel));
  QeBehaviorEventTracker::UpgradeTowerCard(card.CardLevel, turretId);
  Send(MessageName::LevelupTurretCard, {type, rarity});
}

// Writes every record, including those of level 0, as an object from key to CardLevel and
// CardCount, the two fields InitTurretCards requires. The ordered JSON type keeps the order of the
// dictionary.
void TurretCardDataManager::SaveTurretCards() const {
  nlohmann::ordered_json json = nlohmann::ordered_json::object();
  for (const auto& [key, card] : turretCardsLevelDataDic_) {
    json[key] = {{"CardLevel", card.CardLevel}, {"CardCount", card.CardCount}};
  }
  Saved().SetTurretCardsLevelDic(json.dump());
}

// --- selection ---------------------------------------------------------------------------------

bool TurretCardDataManager::IsCardSelected(TurretType type) const {
  return std::find(turretCardUserSelected_.begin(), turretCardUserSelected_.end(), type) !=
         turretCardUserSelected_.end();
}

// Swaps changeType out and turretType in, so the size of the selection stays the same. Both must
// be owned, the old one selected and the new one not; otherwise the call returns without a change
// or a message.
void TurretCardDataManager::SelectCard(TurretType turretType, TurretType changeType, bool isNormal,
                                       bool isChapterChange) {
  if (!IsTurretCardUnlock(turretType) || !IsTurretCardUnlock(changeType) ||
      !IsCardSelected(changeType) || IsCardSelected(turretType)) {
    return;
  }
  // The new tower goes to the end, not into the place of the old one: swapping 4 for 7 in 1, 4, 6
  // gives 1, 6, 7.
  std::erase(turretCardUserSelected_, changeType);
  turretCardUserSelected_.push_back(turretType);
  FireChangeTurretType();
  SaveUserSelected();
  EventLogger::LogEvent(EventNameConst::select_tower, "action",
                        std::to_string(static_cast<int>(turretType)));
  // With isChapterChange set, the tower callback and the card-use tracking are left out; the save,
  // the event and the final message still happen.
  if (!isChapterChange) {
    const char* useMethod = isNormal ? "normal" : "retain";
    if (isNormal) {
      if (towerActions_.changeSelectedCardNormal) {
        towerActions_.changeSelectedCardNormal(turretType, changeType);
      }
    } else if (towerActions_.changeSelectedCard) {
      towerActions_.changeSelectedCard(turretType, changeType);
    }
    // Taken after the swap, so the text describes the new selection, and set before the tracking
    // call.
    QeEnMethodHelper::Instance().UseCardStatusAfter = CardSelectModelListJson();
    QeBehaviorEventTracker::TrackUseCardSuccess(useMethod);
  }
  Send(MessageName::ChangeTurretCardSelected, {turretType, changeType});
}

void TurretCardDataManager::SelectCardNormal(TurretType turretType, TurretType changeType) {
  SelectCard(turretType, changeType, true, false);
}

// Brings the selection closer to the cards recommended for a chapter. With types 1, 2, 3 selected
// and 1, 4, 5 recommended, 1 is kept, 4 replaces 2 and 5 replaces 3. A chapter without a row
// changes nothing.
void TurretCardDataManager::ChapterChangeCard(int currentChapterID) {
  const std::vector<int>* recommended = Tables().ChapterCardsInfo()->Find(currentChapterID);
  if (recommended == nullptr) return;
  // A copy, so that the pairs are worked out from the selection as it was before SelectCard starts
  // to change it.
  std::vector<TurretType> selected = turretCardUserSelected_;
  std::vector<int> ids = *recommended;
  std::vector<TurretType> notRecommended;
  for (TurretType type : selected) {
    // Tower ids run on from MIN_TOWER_CARD_ID in the order of the types: type 1 has that id itself
    // and type 3 the id two above it.
    auto it = std::find(ids.begin(), ids.end(), static_cast<int>(type) + MIN_TOWER_CARD_ID - 1);
    if (it != ids.end()) {
      // Matched ids are removed, so what remains in ids is just what the selection lacks.
      ids.erase(it);
    } else {
      notRecommended.push_back(type);
    }
  }
  // Pairs by position and stops at the shorter list. If the recommended tower is not owned,
  // SelectCard refuses the swap and the old tower of that pair stays.
  for (std::size_t i = 0; i < ids.size() && i < notRecommended.size(); ++i) {
    // Caught for each id, so one id without a table row is logged and the other swaps still take
    // place.
    try {
      SelectCard(GetTurretType(ids[i]), notRecommended[i], false, false);
    } catch (const std::invalid_argument& error) {
      Utils::Debugger::LogError("ChapterUserTower of chapter " + std::to_string(currentChapterID) +
                                ": " + error.what());
    }
  }
}

std::vector<CardSelectModel> TurretCardDataManager::GetCardSelectModelList() const {
  std::vector<CardSelectModel> list;
  for (TurretType type : turretCardUserSelected_) {
    list.push_back({static_cast<int>(type) + MIN_TOWER_CARD_ID - 1, 0});
  }
  return list;
}

std::string TurretCardDataManager::CardSelectModelListJson() const {
  nlohmann::ordered_json json = nlohmann::ordered_json::array();
  for (const CardSelectModel& model : GetCardSelectModelList()) {
    json.push_back({{"CardId", model.CardId}, {"MaxMergeLevel", model.MaxMergeLevel}});
  }
  return json.dump();
}

// Stores the type numbers in selection order as the plain array that InitUserSelected reads back.
void TurretCardDataManager::SaveUserSelected() const {
  nlohmann::ordered_json json = nlohmann::ordered_json::array();
  for (TurretType type : turretCardUserSelected_) json.push_back(static_cast<int>(type));
  Saved().SetTurretCardsUserSelected(json.dump());
}

// Tokens count upwards and are not reused, so an old token cannot remove a handler added later.
// The caller must keep the token to unsubscribe.
int TurretCardDataManager::AddChangeTurretTypeHandler(ChangeTurretTypeHandler handler) {
  const int token = nextHandlerToken_++;
  changeTurretTypeEvent_.emplace_back(token, std::move(handler));
  return token;
}

// A token that is unknown or already removed has no effect.
void TurretCardDataManager::RemoveChangeTurretTypeHandler(int token) {
  std::erase_if(changeTurretTypeEvent_,
                [token](const auto& entry) { return entry.first == token; });
}

void TurretCardDataManager::FireChangeTurretType() {
  // A handler may subscribe or unsubscribe while the event runs: walk a copy.
  auto handlers = changeTurretTypeEvent_;
  // Because of the copy, a handler removed during the run is still called in this round, and one
  // added during it is first called at the next change. What a handler uses must therefore outlive
  // the round.
  for (const auto& [token, handler] : handlers) {
    if (handler) handler();
  }
}
