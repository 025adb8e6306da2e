#pragma once
// data/managers/RewardWindows.h — the windows and flying coins the reward managers open, behind
// one seam.
//
// The box, shop, special-deal, offline and free-bonus managers show the box-opening window, the
// offline window and the currency collect window, ask whether a window is shown, and start the
// flying coins of a free bonus. They reach all of that only through the installed RewardWindows.
// The default one goes through GameUIUtils and flies the battle screen's pooled coins. Tests
// install a recorder. Whatever a
// window fails to credit stays in the journal and is credited at the next start.

#include <cstdint>
#include <memory>

#include "data/managers/CollectCurrencyModel.h"
#include "engine/math.h"
#include "shell/UIResourceDefine.h"

struct OpenBoxModel;
struct OfflineModel;

// The collect window's payload together with the pending-reward journal entry of its amount: the
// window credits it with PendingRewardJournal::CreditEntry(JournalId) instead of adding the
// amount itself.
struct JournaledCollectCurrencyModel : CollectCurrencyModel {
  int64_t JournalId = 0;
};

// One piece of flying coins: it starts at `start` (a world point), carries `coins` and, when it
// lands, pays them with PendingRewardJournal::CreditCoins(journalId, coins) and shows
// `coinsShown` on the counter.
struct FlyingCoinsPiece {
  engine::Vec3 start;
  int coins = 0;
  int animType = 2;
  int coinsShown = 0;
  int64_t journalId = 0;
};

class RewardWindows {
 public:
  virtual ~RewardWindows() = default;

  // OpenBoxView with the box, not forced.
  virtual void ShowOpenBox(std::shared_ptr<OpenBoxModel> box) = 0;
  // OfflineView at once, not queued.
  virtual void ShowOffline(std::shared_ptr<OfflineModel> offline) = 0;
  // CollectParticleView with the currency to collect.
  virtual void ShowCollectCurrency(std::shared_ptr<JournaledCollectCurrencyModel> currency) = 0;
  virtual bool IsShowWindow(WindowID id) const = 0;
  virtual void FlyCoins(const FlyingCoinsPiece& piece) = 0;

  // The installed windows; the GameUIUtils default when none is installed.
  static RewardWindows& Current();
  // nullptr restores the default.
  static void Install(std::shared_ptr<RewardWindows> windows);
};
