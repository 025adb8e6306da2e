#include "data/managers/RewardWindows.h"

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

bool BoxWindowOpen() {
  return GameUIUtils::IsShowWindow(WindowID::OpenBoxView);
}

// A box that comes while another box's window is open waits for that window to close: a show of
// an open window is refused, which would leave the box unseen until the next start and a boss
// box's level unpassed.
// The box kind it was given with is put back before it shows, as a later box changes it.
engine::Routine ShowBoxWhenFree(std::shared_ptr<OpenBoxModel> box, int openingBoxId) {
  while (BoxWindowOpen()) co_await engine::WaitWhile(BoxWindowOpen);
  GameStateManager::Instance().CurOpeningBoxId = openingBoxId;
  GameUIUtils::ShowWindow(WindowID::OpenBoxView, std::move(box));
}

class GameRewardWindows : public RewardWindows {
 public:
  void ShowOpenBox(std::shared_ptr<OpenBoxModel> box) override {
    engine::Engine* engine = engine::Engine::CurrentOrNull();
    if (engine != nullptr && BoxWindowOpen()) {
      engine->StartRoutine(
          ShowBoxWhenFree(std::move(box), GameStateManager::Instance().CurOpeningBoxId));
      return;
    }
    GameUIUtils::ShowWindow(WindowID::OpenBoxView, std::move(box));
  }
  void ShowOffline(std::shared_ptr<OfflineModel> offline) override {
    GameUIUtils::ShowWindow(WindowID::OfflineView, std::move(offline), true);
  }
  void ShowCollectCurrency(std::shared_ptr<JournaledCollectCurrencyModel> currency) override {
    GameUIUtils::ShowWindow(WindowID::CollectParticleView, std::move(currency));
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
