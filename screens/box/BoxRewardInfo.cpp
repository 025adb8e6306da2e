/*
 * Turns one box reward into the texts, picture names and counts for display, choosing one of three
 * describers by reward type. Each fills a BoxRewardInfo that starts from its defaults, so whatever
 * a describer does not set, or cannot read because a manager is absent, stays empty, false or 0.
 * Owned counts come from the live managers, so the call has to come before the reward is credited;
 * afterwards isNew and owned would already include it.
 */
#include "screens/box/BoxRewardInfo.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <exception>

#include "battle/TurretDataUtils.h"
#include "data/managers/AttributeCardManager.h"
#include "data/managers/CoinsDataManager.h"
#include "data/managers/InstanceDataManager.h"
#include "data/managers/TurretCardDataManager.h"
#include "data/tables/TableEnums.h"
#include "screens/common/ScreenUtils.h"
#include "shell/Debugger.h"

namespace {

std::string Upper(std::string text) {
  // The characters pass through unsigned char because std::toupper is undefined for negative
  // values other than EOF.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

int ClampToInt(int64_t v) {
  // Limits instead of wrapping: a balance of 3000000000 becomes 2147483647, not a negative number.
  return static_cast<int>(std::clamp<int64_t>(v, INT_MIN, INT_MAX));
}

void DescribeCurrency(const BoxRewardModel& reward, BoxRewardInfo& info) {
  info.kind = BoxRewardInfo::Kind::Currency;
  info.amountText = ScreenUtils::Prefixed("+", ScreenUtils::CountText(reward.RewardNum));
  auto& registry = InstanceDataManager::Instance();
  // Each child type other than Brush and Diamonds is described as coins. Currency leaves isNew
  // false and need 0.
  switch (static_cast<CurrencyType>(reward.RewardChildType)) {
    case CurrencyType::Brush:
      info.bigSprite = "Big/brush";
      info.currencySprite = "brush_icon";
      info.revealTitle = "LEAVES";
      if (auto* cards = registry.TurretCardDataManager()) info.owned = cards->CurrencyCount();
      break;
    case CurrencyType::Diamonds:
      info.bigSprite = "Big/diamond";
      info.currencySprite = "diamond_icon";
      info.revealTitle = "GEMS";
      info.owned = DiamondDataManager::Instance().DiamondCount();
      break;
    default:
      info.bigSprite = "Big/coin";
      info.currencySprite = "coin_icon";
      info.revealTitle = "COINS";
      if (auto* coins = registry.CoinsDataManager()) {
        info.owned = ClampToInt(coins->CurrentUserCoins());
      }
      break;
  }
}

void DescribeCard(const BoxRewardModel& reward, BoxRewardInfo& info) {
  info.kind = BoxRewardInfo::Kind::Card;
  const int id = reward.RewardChildType;
  // The amount and small name are set before the try block, so they remain when a lookup below
  // throws. The fields after the throwing call keep their defaults, and the error is logged, not
  // passed on.
  info.amountText = ScreenUtils::Prefixed("x", std::to_string(reward.RewardNum));
  info.smallName = ToString(static_cast<CardType>(id));
  TurretCardDataManager* cards = InstanceDataManager::Instance().TurretCardDataManager();
  try {
    // The builder and space cards have fixed pictures and are never marked new; only the tower
    // branch sets isNew.
    if (id == static_cast<int>(CardType::TurretBuilder)) {
      info.bigSprite = "Big/builder";
    } else if (id == static_cast<int>(CardType::TurretSpace)) {
      info.bigSprite = "Big/space";
    } else {
      info.bigSprite = "Big/" + ToString(TurretDataUtils::GetTurretType(id));
      if (cards != nullptr) {
        // Both must be 0: a card at level 0 with two copies already collected is not new.
        info.isNew = cards->GetTurretCardLevel(id) == 0 && cards->GetTurretCardCount(id) == 0;
      }
    }
    info.revealTitle = Upper(TurretDataUtils::GetTurretName(id));
    if (cards != nullptr) {
      info.owned = cards->GetCardCount(id);
      const int cost = cards->LevelUpCostCard(id);
      // INT_MAX is turned into 0 because the count-up reads a need of 0 as the top level.
      info.need = cost == INT_MAX ? 0 : cost;  // no next level
    }
  } catch (const std::exception& error) {
    Utils::Debugger::LogError("OpenBoxView: card " + std::to_string(id) + ": " + error.what());
  }
}

void DescribeAttributeCard(const BoxRewardModel& reward, BoxRewardInfo& info) {
  info.kind = BoxRewardInfo::Kind::AttributeCard;
  const int id = reward.RewardChildType;
  // The level and cost lookups are keyed by the id as text, the name lookups by the number.
  const std::string idText = std::to_string(id);
  info.bigSprite = "AttributeCard/" + idText;
  info.amountText = ScreenUtils::Prefixed("x", std::to_string(reward.RewardNum));
  info.revealTitle = AttributeCardUtils::GetCardName(id);
  if (auto name = AttributeCardUtils::GetAttributeCardNameModel(id))
    info.smallName = name->CardName;
  if (AttributeCardManager* manager = InstanceDataManager::Instance().AttributeCardManager()) {
    const AttributeCardLevelModel owned = manager->GetAttributeCardLevelModel(idText);
    info.isNew = owned.CardLevel == 0 && owned.CardCount == 0;
    info.owned = owned.CardCount;
    // A card not owned yet starts at level 1 (which costs nothing), so its next need is level 2.
    const int nextLevel = std::max(owned.CardLevel, 1) + 1;
    // Levels 0 and 1 both look up level 2, and level 3 looks up level 4. When the table returns
    // nothing for that level, need stays 0.
    if (auto next = AttributeCardUtils::GetAttributeCard(idText, nextLevel)) {
      info.need = next->CardLevelUpCost;
    }
  }
}

}  // namespace

BoxRewardInfo DescribeBoxReward(const BoxRewardModel& reward) {
  BoxRewardInfo info;
  switch (static_cast<PropType>(reward.RewardType)) {
    case PropType::Currency:
      DescribeCurrency(reward, info);
      break;
    case PropType::Card:
      DescribeCard(reward, info);
      break;
    case PropType::AttributeCard:
      DescribeAttributeCard(reward, info);
      break;
    default:
      // An unknown type is logged and comes back as Kind::Unknown with empty texts, so the caller
      // has to be ready for that kind.
      Utils::Debugger::LogError("OpenBoxView: unknown reward type " +
                                std::to_string(reward.RewardType));
      break;
  }
  return info;
}
