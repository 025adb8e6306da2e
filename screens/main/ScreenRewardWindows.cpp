/*
 * Connects the reward managers to the screen: window requests are passed on with their model, and
 * coin pieces take either a flying coin or a direct credit.
 */
#include "screens/main/ScreenRewardWindows.h"

#include <utility>

#include "data/managers/PendingRewardJournal.h"
#include "screens/OfflineModel.h"
#include "screens/OpenBoxModel.h"
#include "screens/main/CoinAnimItem.h"
#include "shell/GameUIUtils.h"
#include "shell/PoolManager.h"

void ScreenRewardWindows::ShowOpenBox(std::shared_ptr<OpenBoxModel> box) {
  GameUIUtils::ShowWindow(WindowID::OpenBoxView, std::move(box));
}

void ScreenRewardWindows::ShowOffline(std::shared_ptr<OfflineModel> offline) {
  GameUIUtils::ShowWindow(WindowID::OfflineView, std::move(offline), true);
}

void ScreenRewardWindows::ShowCollectCurrency(
    std::shared_ptr<JournaledCollectCurrencyModel> currency) {
  GameUIUtils::ShowWindow(WindowID::CollectParticleView, std::move(currency));
}

bool ScreenRewardWindows::IsShowWindow(WindowID id) const {
  return GameUIUtils::IsShowWindow(id);
}

void ScreenRewardWindows::FlyCoins(const FlyingCoinsPiece& piece) {
  engine::GameObject* object = PoolManager::Instance().SpwanPoolGo(PoolType::CoinsAnim, {});
  CoinAnimItem* coin = object != nullptr ? object->GetComponent<CoinAnimItem>() : nullptr;
  // A piece with no coin to carry it, or with journal id 0, is credited here and now. The amount
  // credited is coins, not coinsShown, and the return keeps the same piece from also being flown.
  if (coin == nullptr || piece.journalId == 0) {
    PendingRewardJournal::Instance().CreditCoins(piece.journalId, piece.coins);
    return;
  }
  object->SetActive(true);
  // From here the coin carries the journal id, so this method must not credit the piece as well.
  coin->FlyCoinAnim(piece.start, piece.coins, piece.animType, piece.coinsShown, piece.journalId);
}
