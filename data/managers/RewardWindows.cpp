#include "data/managers/RewardWindows.h"

#include <functional>
#include <utility>

#include "data/managers/GameStateManager.h"
#include "data/managers/PendingRewardJournal.h"
#include "engine/engine.h"
#include "engine/routine.h"
#include "screens/OfflineModel.h"
#include "screens/OpenBoxModel.h"
#include "screens/main/CoinAnimItem.h"
#include "shell/GameUIUtils.h"
#include "shell/PoolManager.h"

namespace {

// A window of this seam asked for while it is still open (a box while a box is open, a second
// purchase's collect burst while the first flies) waits for it to close: a show of an open
// window is refused, which would leave what it credits pending until the next start and a boss
// box's level unpassed. `beforeShow` runs just before it shows.
engine::Routine ShowWhenClosed(WindowID id, std::shared_ptr<BaseWindowContextData> payload,
                               std::function<void()> beforeShow) {
  const auto open = [id] { return GameUIUtils::IsShowWindow(id); };
  while (open()) co_await engine::WaitWhile(open);
  if (beforeShow) beforeShow();
  GameUIUtils::ShowWindow(id, std::move(payload));
}

void ShowOrWait(WindowID id, std::shared_ptr<BaseWindowContextData> payload,
                std::function<void()> beforeShow = {}) {
  engine::Engine* engine = engine::Engine::CurrentOrNull();
  if (engine != nullptr && GameUIUtils::IsShowWindow(id)) {
    engine->StartRoutine(ShowWhenClosed(id, std::move(payload), std::move(beforeShow)));
    return;
  }
  GameUIUtils::ShowWindow(id, std::move(payload));
}

class GameRewardWindows : public RewardWindows {
 public:
  void ShowOpenBox(std::shared_ptr<OpenBoxModel> box) override {
    // A box that waits opens as the kind of box it came as, which a later box changes.
    const int openingBoxId = GameStateManager::Instance().CurOpeningBoxId;
    ShowOrWait(WindowID::OpenBoxView, std::move(box),
               [openingBoxId] { GameStateManager::Instance().CurOpeningBoxId = openingBoxId; });
  }
  void ShowOffline(std::shared_ptr<OfflineModel> offline) override {
    GameUIUtils::ShowWindow(WindowID::OfflineView, std::move(offline), true);
  }
  void ShowCollectCurrency(std::shared_ptr<JournaledCollectCurrencyModel> currency) override {
    ShowOrWait(WindowID::CollectParticleView, std::move(currency));
  }
  bool IsShowWindow(WindowID id) const override { return GameUIUtils::IsShowWindow(id); }
  void FlyCoins(const FlyingCoinsPiece& piece) override {
    // A pooled coin pays through the journal as it lands; without a coin piece (no battle
    // screen) or a journal entry the coins are paid at once.
    engine::GameObject* object = PoolManager::Instance().SpwanPoolGo(PoolType::CoinsAnim, {});
    CoinAnimItem* coin = object != nullptr ? object->GetComponent<CoinAnimItem>() : nullptr;
    if (coin == nullptr || piece.journalId == 0) {
      PendingRewardJournal::Instance().CreditCoins(piece.journalId, piece.coins);
      return;
    }
    object->SetActive(true);
    coin->FlyCoinAnim(piece.start, piece.coins, piece.animType, piece.coinsShown, piece.journalId);
  }
};

std::shared_ptr<RewardWindows>& Installed() {
  static std::shared_ptr<RewardWindows> installed;
  return installed;
}

}  // namespace

RewardWindows& RewardWindows::Current() {
  static GameRewardWindows fallback;
  if (Installed()) return *Installed();
  return fallback;
}

void RewardWindows::Install(std::shared_ptr<RewardWindows> windows) {
  Installed() = std::move(windows);
}
