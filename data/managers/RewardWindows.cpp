#include "data/managers/RewardWindows.h"

#include <utility>

#include "data/managers/PendingRewardJournal.h"
#include "screens/OfflineModel.h"
#include "screens/OpenBoxModel.h"
#include "shell/GameUIUtils.h"

namespace {

class GameRewardWindows : public RewardWindows {
 public:
  void ShowOpenBox(std::shared_ptr<OpenBoxModel> box) override {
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
    // No flying coin items yet: the piece lands at once.
    PendingRewardJournal::Instance().CreditCoins(piece.journalId, piece.coins);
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
