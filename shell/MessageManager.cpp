#include "shell/MessageManager.h"

#include <algorithm>

namespace Message {

std::string ToString(MessageName name) {
  static constexpr const char* kNames[] = {"Default",
                                           "MergeTurret",
                                           "ExchangeTurretPos",
                                           "MoveTurret",
                                           "RemoveTurret",
                                           "AddTurret",
                                           "LevelUpTurret",
                                           "ChangeTurretCard",
                                           "CurrentCoinsChanged",
                                           "TotalCoinsChanged",
                                           "CreateEnemy",
                                           "EnemyDie",
                                           "ChapterLevelChange",
                                           "HitTarget",
                                           "CompleteThisLevel",
                                           "FailThisLevel",
                                           "NormalTurretSpaceLevelUp",
                                           "BattleTurretSpaceLevelUp",
                                           "NormalPositionNumChange",
                                           "TurretBuilderLevelUp",
                                           "DragTurretRelease",
                                           "DragTurretStart",
                                           "DiamondChange",
                                           "AddTurretCard",
                                           "AddNormalSpaceCard",
                                           "AddBuilderCard",
                                           "LevelupTurretCard",
                                           "TurretCurrencyChange",
                                           "ChangeTurretCardSelected",
                                           "ChangeTurretCardSelectedShow",
                                           "OpenCardItem",
                                           "ChapterChange",
                                           "CreateFreeBonus",
                                           "RewardFreeBonus",
                                           "ShowNextGuide",
                                           "FinishGuideBlock",
                                           "PauseGameMsg",
                                           "ReShowLevel",
                                           "SpeedUpStart",
                                           "SpeedUpEnd",
                                           "AddCoins",
                                           "AddCoinsAnimEnd",
                                           "ResetProfit",
                                           "AddProfit",
                                           "ClickMapItem",
                                           "CloseBuilderLevelUpView",
                                           "RemoteConfigCallBack",
                                           "FeedbackMSGCallBack",
                                           "FeedbackRefresh",
                                           "RefreshFreeShopBox",
                                           nullptr,
                                           "NoEnoughDiamond",
                                           "BossDie",
                                           "UnlockShop",
                                           "ClickAddBrush",
                                           "StartDisarm",
                                           "EndDisarm",
                                           "EnemySplit",
                                           "EnemySummon",
                                           "EnemyDoll",
                                           "SpecialDealFinish",
                                           "CloseOpenBoxView",
                                           "FailInClearance",
                                           "Vectory3TimesInBoss",
                                           "UnlockBattle",
                                           "AttributeCardLevelUp"};
  auto value = static_cast<int32_t>(name);
  if (value >= 0 && value < static_cast<int32_t>(std::size(kNames)) && kNames[value]) {
    return kNames[value];
  }
  return std::to_string(value);
}

void MessageManager::RegisterMessage(MessageName name, MessageDelegate listener) {
  auto& slot = messageListeners_[name];
  auto next = slot ? std::make_shared<List>(*slot) : std::make_shared<List>();
  next->push_back(std::move(listener));
  slot = std::move(next);
}

void MessageManager::RemoveMessageListener(MessageName name, const MessageDelegate& listener) {
  auto it = messageListeners_.find(name);
  if (it == messageListeners_.end()) return;
  const List& current = *it->second;
  auto last = std::find(current.rbegin(), current.rend(), listener);
  if (last == current.rend()) return;
  if (current.size() == 1) {
    messageListeners_.erase(it);
    return;
  }
  auto next = std::make_shared<List>(current);
  next->erase(next->begin() + (std::distance(last, current.rend()) - 1));
  it->second = std::move(next);
}

void MessageManager::RemoveMessageListener(MessageName name) {
  messageListeners_.erase(name);
}

bool MessageManager::HasMessageListener(MessageName name) const {
  return messageListeners_.contains(name);
}

void MessageManager::SendMessage(MessageName name, std::vector<std::any> param) {
  auto it = messageListeners_.find(name);
  if (it == messageListeners_.end()) return;
  std::shared_ptr<const List> snapshot = it->second;
  MessageBody body{name, std::move(param), {}};
  for (const MessageDelegate& listener : *snapshot) {
    if (listener.IsAlive()) listener(body);
  }
}

}  // namespace Message
