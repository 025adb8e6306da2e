/*
 * Keeps a scene's coin balance and all-time total in members that are written through to
 * SceneDataHandler and then announced, while gems are read from and written to CommonDataHanadler
 * with no copy held here. Earning coins raises both balance and total, spending lowers the balance
 * alone, and the chapter resets overwrite the balance from the current row's tower price and leave
 * the total as it is.
 */
#include "data/managers/CoinsDataManager.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>

#include "data/managers/ChapterDataManager.h"
#include "data/managers/InstanceDataManager.h"
#include "data/store/CommonDataHanadler.h"
#include "data/store/SceneDataHandler.h"
#include "online/events/EventLogger.h"
#include "online/events/QeBehaviorEventTracker.h"
#include "shell/Debugger.h"
#include "shell/MessageManager.h"

using Message::MessageManager;
using Message::MessageName;

// --- CoinsDataManager ------------------------------------------------------------------------

CoinsDataManager::CoinsDataManager() {
  InitUserCoins();
}

void CoinsDataManager::InitUserCoins() {
  auto& scene = SceneDataHandler::Instance();
  // Asked before the read: an unreadable entry reads as the default, -1 here.
  const bool totalSaved = scene.Has(SceneDataKey::UserTotalCoins);
  totalUserCoins_ = scene.Get(SceneDataKey::UserTotalCoins, int64_t{-1});
  currentUserCoins_ = scene.CurrentUserCoins();
  if (totalSaved && totalUserCoins_ == -1) {
    // A damaged total is no first start: it is rebuilt from the balance, no start coins paid.
    totalUserCoins_ = std::max(currentUserCoins_, INIT_USER_COINS);
    Utils::Debugger::LogError("CoinsDataManager: the saved total is unreadable; rebuilt as " +
                              std::to_string(totalUserCoins_));
    scene.SetTotalUserCoins(totalUserCoins_);
    return;
  }
  // Reached with -1 only when no total was ever saved, which then counts as a first start.
  if (totalUserCoins_ == -1) totalUserCoins_ = 0;
  // A non-zero total marks a scene that already had its start coins, so calling this again grants
  // nothing more.
  if (totalUserCoins_ != 0) return;
  // Added, not assigned, so a balance already saved survives: 40 with a total of 0 becomes 140,
  // while the total becomes exactly 100.
  currentUserCoins_ += INIT_USER_COINS;
  totalUserCoins_ = INIT_USER_COINS;
  scene.SetTotalUserCoins(totalUserCoins_);
  scene.SetCurrentUserCoins(currentUserCoins_);
}

void CoinsDataManager::AddUserCoins(int addCoins) {
  if (addCoins <= 0) return;
  auto& scene = SceneDataHandler::Instance();
  currentUserCoins_ += addCoins;
  scene.SetCurrentUserCoins(currentUserCoins_);
  MessageManager::Instance().SendMessage(MessageName::CurrentCoinsChanged);
  // The total is raised only after CurrentCoinsChanged is sent, so a listener that needs the new
  // total has to take TotalCoinsChanged.
  totalUserCoins_ += addCoins;
  scene.SetTotalUserCoins(totalUserCoins_);
  MessageManager::Instance().SendMessage(MessageName::TotalCoinsChanged);
}

void CoinsDataManager::MinusUserCoins(int minusCoins) {
  // A negative "spend" would be a gain that bypasses the total; callers pass positive amounts.
  if (minusCoins < 0 || currentUserCoins_ < minusCoins) return;
  currentUserCoins_ -= minusCoins;
  SceneDataHandler::Instance().SetCurrentUserCoins(currentUserCoins_);
  MessageManager::Instance().SendMessage(MessageName::CurrentCoinsChanged);
}

void CoinsDataManager::ResetUserCoins() {
  SetBalanceFromPrice(10, "ResetUserCoins");
}

void CoinsDataManager::CompensationUserCoins() {
  SetBalanceFromPrice(100, "CompensationUserCoins");
}

// Replaces the balance instead of adding to it: at a TurretPrice of 30, times 10 gives 300
// whatever was held before. The text in what only names the caller in the log.
void CoinsDataManager::SetBalanceFromPrice(int64_t times, const char* what) {
  ChapterDataManager* chapter = InstanceDataManager::Instance().ChapterDataManager();
  const ChapterDataModel* row = chapter ? chapter->ChapterDataModel() : nullptr;
  if (row == nullptr) {
    Utils::Debugger::LogError(std::string("CoinsDataManager.") + what +
                              ": no current chapter level, coins left unchanged");
    return;
  }
  // The 64-bit times makes the product 64-bit too: 100 x 30,000,000 would not fit an int.
  currentUserCoins_ = times * row->TurretPrice;
  SceneDataHandler::Instance().SetCurrentUserCoins(currentUserCoins_);
  MessageManager::Instance().SendMessage(MessageName::CurrentCoinsChanged);
}

// --- DiamondDataManager ----------------------------------------------------------------------

int DiamondDataManager::DiamondCount() const {
  return CommonDataHanadler::Instance().CurrentDiamondCount();
}

// Stores the value as given, with no message or event; AddUserDiamond and MinusUserDiamond add
// those around it.
void DiamondDataManager::SetDiamondCount(int value) {
  CommonDataHanadler::Instance().SetCurrentDiamondCount(value);
}

void DiamondDataManager::AddUserDiamond(GemsChangeReason reason, int diamond, bool isBuyFromShop) {
  if (diamond < 0) return;
  auto& common = CommonDataHanadler::Instance();
  // Gems are 32-bit: a gain past the largest count stops there rather than wrapping negative.
  const auto capped = [diamond](int count) {
    // The sum is formed in 64 bits before the cap: 2147483600 + 100 gives 2147483647.
    return static_cast<int>(std::min<int64_t>(int64_t{count} + diamond, INT_MAX));
  };
  SetDiamondCount(capped(DiamondCount()));
  common.SetDiamondTotalCount(capped(common.DiamondTotalCount()));
  MessageManager::Instance().SendMessage(MessageName::DiamondChange, {isBuyFromShop});
  QeBehaviorEventTracker::TrackGemsChange("obtain_gems", diamond, reason);
}

void DiamondDataManager::MinusUserDiamond(GemsChangeReason reason, int costNum,
                                          MinusDiamondCallBack onSuccess,
                                          MinusDiamondCallBack onFail,
                                          MinusDiamondCallBack isEnough) {
  if (costNum < 0) {
    Utils::Debugger::LogError("cost number must bigger than zero");
    return;
  }
  const int count = DiamondCount();
  // A cost of 0 still needs at least one gem; with a balance of 0 it ends in onFail.
  if (count > 0 && count >= costNum) {
    // isEnough must not change the gems, since the debit writes a result worked out from the count
    // read before it.
    if (isEnough) isEnough();
    SetDiamondCount(count - costNum);
    MessageManager::Instance().SendMessage(MessageName::DiamondChange);
    if (onSuccess) onSuccess();
    QeBehaviorEventTracker::TrackGemsChange("reduce_gems", -costNum, reason);
    EventLogger::LogEvent(EventNameConst::use_gems_for, "action", ToString(reason));
  } else if (onFail) {
    onFail();
  }
}
