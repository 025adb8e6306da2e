/*
 * Keeps one list of delegates per message name and calls them in the order they were registered.
 * Registering and removing edit the list in place while nobody is walking it and swap in a changed
 * copy during a send, which they detect from the list's reference count. A name stays in the map
 * just as long as it has a listener, so a lookup alone tells whether anyone listens.
 */
#include "shell/MessageManager.h"

#include <algorithm>

#include "engine/enum_names.h"

namespace Message {

namespace {

// MessageName also needs a row here for each new member, otherwise ToString has no text for it.
constexpr engine::EnumName<MessageName> kNames[] = {
    {MessageName::Default, "Default"},
    {MessageName::MergeTurret, "MergeTurret"},
    {MessageName::ExchangeTurretPos, "ExchangeTurretPos"},
    {MessageName::MoveTurret, "MoveTurret"},
    {MessageName::RemoveTurret, "RemoveTurret"},
    {MessageName::AddTurret, "AddTurret"},
    {MessageName::LevelUpTurret, "LevelUpTurret"},
    {MessageName::ChangeTurretCard, "ChangeTurretCard"},
    {MessageName::CurrentCoinsChanged, "CurrentCoinsChanged"},
    {MessageName::TotalCoinsChanged, "TotalCoinsChanged"},
    {MessageName::CreateEnemy, "CreateEnemy"},
    {MessageName::EnemyDie, "EnemyDie"},
    {MessageName::ChapterLevelChange, "ChapterLevelChange"},
    {MessageName::HitTarget, "HitTarget"},
    {MessageName::CompleteThisLevel, "CompleteThisLevel"},
    {MessageName::FailThisLevel, "FailThisLevel"},
    {MessageName::NormalTurretSpaceLevelUp, "NormalTurretSpaceLevelUp"},
    {MessageName::BattleTurretSpaceLevelUp, "BattleTurretSpaceLevelUp"},
    {MessageName::NormalPositionNumChange, "NormalPositionNumChange"},
    {MessageName::TurretBuilderLevelUp, "TurretBuilderLevelUp"},
    {MessageName::DragTurretRelease, "DragTurretRelease"},
    {MessageName::DragTurretStart, "DragTurretStart"},
    {MessageName::DiamondChange, "DiamondChange"},
    {MessageName::AddTurretCard, "AddTurretCard"},
    {MessageName::AddNormalSpaceCard, "AddNormalSpaceCard"},
    {MessageName::AddBuilderCard, "AddBuilderCard"},
    {MessageName::LevelupTurretCard, "LevelupTurretCard"},
    {MessageName::TurretCurrencyChange, "TurretCurrencyChange"},
    {MessageName::ChangeTurretCardSelected, "ChangeTurretCardSelected"},
    {MessageName::ChangeTurretCardSelectedShow, "ChangeTurretCardSelectedShow"},
    {MessageName::OpenCardItem, "OpenCardItem"},
    {MessageName::ChapterChange, "ChapterChange"},
    {MessageName::CreateFreeBonus, "CreateFreeBonus"},
    {MessageName::RewardFreeBonus, "RewardFreeBonus"},
    {MessageName::ShowNextGuide, "ShowNextGuide"},
    {MessageName::FinishGuideBlock, "FinishGuideBlock"},
    {MessageName::PauseGameMsg, "PauseGameMsg"},
    {MessageName::ReShowLevel, "ReShowLevel"},
    {MessageName::SpeedUpStart, "SpeedUpStart"},
    {MessageName::SpeedUpEnd, "SpeedUpEnd"},
    {MessageName::AddCoins, "AddCoins"},
    {MessageName::AddCoinsAnimEnd, "AddCoinsAnimEnd"},
    {MessageName::ResetProfit, "ResetProfit"},
    {MessageName::AddProfit, "AddProfit"},
    {MessageName::ClickMapItem, "ClickMapItem"},
    {MessageName::CloseBuilderLevelUpView, "CloseBuilderLevelUpView"},
    {MessageName::RemoteConfigCallBack, "RemoteConfigCallBack"},
    {MessageName::FeedbackMSGCallBack, "FeedbackMSGCallBack"},
    {MessageName::FeedbackRefresh, "FeedbackRefresh"},
    {MessageName::RefreshFreeShopBox, "RefreshFreeShopBox"},
    {MessageName::NoEnoughDiamond, "NoEnoughDiamond"},
    {MessageName::BossDie, "BossDie"},
    {MessageName::UnlockShop, "UnlockShop"},
    {MessageName::ClickAddBrush, "ClickAddBrush"},
    {MessageName::StartDisarm, "StartDisarm"},
    {MessageName::EndDisarm, "EndDisarm"},
    {MessageName::EnemySplit, "EnemySplit"},
    {MessageName::EnemySummon, "EnemySummon"},
    {MessageName::EnemyDoll, "EnemyDoll"},
    {MessageName::SpecialDealFinish, "SpecialDealFinish"},
    {MessageName::CloseOpenBoxView, "CloseOpenBoxView"},
    {MessageName::FailInClearance, "FailInClearance"},
    {MessageName::Vectory3TimesInBoss, "Vectory3TimesInBoss"},
    {MessageName::UnlockBattle, "UnlockBattle"},
    {MessageName::AttributeCardLevelUp, "AttributeCardLevelUp"},
};

}  // namespace

std::string ToString(MessageName name) {
  return engine::NameOf(kNames, name);
}

void MessageManager::RegisterMessage(MessageName name, MessageDelegate listener) {
  auto& slot = messageListeners_[name];
  if (slot == nullptr) {
    // The lookup above has just inserted a null pointer for a new name. It must be filled, because
    // the other methods dereference the list without a null check.
    slot = std::make_shared<List>();
  } else if (slot.use_count() > 1) {
    // A count above 1 means a send further up the call stack holds this list, and push_back could
    // move the elements it is iterating over. If A, in a list of A and B, registers C while being
    // called, the send finishes with A and B while the map already holds A, B, C.
    slot = std::make_shared<List>(*slot);
  }
  slot->push_back(std::move(listener));
}

void MessageManager::RemoveMessageListener(MessageName name, const MessageDelegate& listener) {
  auto it = messageListeners_.find(name);
  if (it == messageListeners_.end()) return;
  const List& current = *it->second;
  // The search runs from the back, so of two equal registrations the newer goes and the older
  // keeps its place in the calling order.
  auto last = std::find(current.rbegin(), current.rend(), listener);
  if (last == current.rend()) return;
  if (current.size() == 1) {
    // Erasing the entry keeps empty lists out of the map, which HasMessageListener relies on. A
    // send in progress still owns the list through its snapshot.
    messageListeners_.erase(it);
    return;
  }
  // Turns the reverse iterator into a forward index: in a list of four with the match at index 2,
  // the distance to rend is 3, so the result is 2. An index also fits the copy made next, where
  // the iterator would still point into the old list.
  const auto at = std::distance(last, current.rend()) - 1;
  if (it->second.use_count() > 1) it->second = std::make_shared<List>(current);
  it->second->erase(it->second->begin() + at);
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
  // Copies the pointer, not the vector. The extra reference is what makes the register and remove
  // methods work on a copy, and the map iterator isn't used again because a listener may change
  // the map.
  std::shared_ptr<const List> snapshot = it->second;
  MessageBody body{name, std::move(param), {}};
  for (const MessageDelegate& listener : *snapshot) {
    // Checked right before each call, since an earlier listener of this same message may have
    // destroyed the owner.
    if (listener.IsAlive()) listener(body);
  }
}

}  // namespace Message
