#pragma once
// screens/main/ScreenRewardWindows.h — the reward managers' windows and flying coins on the
// battle screen: the windows open through GameUIUtils as by default, and a flying piece of a free
// bonus or of offline earnings is a pooled coin (CoinAnimItem) that pays its journal entry as it
// lands.

#include "data/managers/RewardWindows.h"

class ScreenRewardWindows : public RewardWindows {
 public:
  void ShowOpenBox(std::shared_ptr<OpenBoxModel> box) override;
  void ShowOffline(std::shared_ptr<OfflineModel> offline) override;
  void ShowCollectCurrency(std::shared_ptr<JournaledCollectCurrencyModel> currency) override;
  bool IsShowWindow(WindowID id) const override;
  // Without a coin piece the coins are paid at once through the journal.
  void FlyCoins(const FlyingCoinsPiece& piece) override;
};
