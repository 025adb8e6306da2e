#pragma once
// data/managers/CoinsDataManager.h — the coins of a scene level and the player's gems.
//
// CoinsDataManager: the coin balance and the all-time total of the scene, loaded once from the
// scene's saved data and written through on every change, then announced (CurrentCoinsChanged,
// TotalCoinsChanged). One per data container. The chapter resets read the current level's tower
// price from the container's chapter manager; without one the reset is logged and skipped.
// DiamondDataManager: the process-wide gems, read and written straight through the common saved
// data (no copy), announced with DiamondChange and reported as behaviour events.
// Not here: refusing the player with a toast (the callers do that). Main thread only.

#include <cstdint>
#include <functional>

#include "data/managers/GemsChangeReason.h"
#include "shell/Singleton.h"

class CoinsDataManager {
 public:
  static constexpr int64_t INIT_USER_COINS = 100;

  // Loads the balance and the total (InitUserCoins).
  CoinsDataManager();

  // A first start (total 0) gets INIT_USER_COINS, saved, without a message. A saved total that
  // cannot be read is rebuilt as the balance (at least INIT_USER_COINS), with no start coins.
  void InitUserCoins();
  // Non-positive amounts are ignored.
  void AddUserCoins(int addCoins);
  // An amount above the balance is ignored (the caller checks and tells the player).
  void MinusUserCoins(int minusCoins);
  // Balance = 10 x the current level's tower price (a new chapter).
  void ResetUserCoins();
  // Balance = 100 x the current level's tower price (the old-player compensation).
  void CompensationUserCoins();

  int64_t CurrentUserCoins() const { return currentUserCoins_; }
  int64_t TotalUserCoins() const { return totalUserCoins_; }

 private:
  void SetBalanceFromPrice(int64_t times, const char* what);

  int64_t currentUserCoins_ = 0;
  int64_t totalUserCoins_ = 0;
};

class DiamondDataManager : public Utils::Singleton<DiamondDataManager> {
 public:
  using MinusDiamondCallBack = std::function<void()>;

  int DiamondCount() const;
  void SetDiamondCount(int value);

  // Negative amounts are ignored; 0 still announces and reports.
  void AddUserDiamond(GemsChangeReason reason, int diamond, bool isBuyFromShop);
  // Spends when the balance is above 0 and covers the cost: isEnough, debit, DiamondChange,
  // onSuccess, then the reports. Otherwise onFail. A negative cost is logged; nothing runs.
  void MinusUserDiamond(GemsChangeReason reason, int costNum, MinusDiamondCallBack onSuccess,
                        MinusDiamondCallBack onFail = {}, MinusDiamondCallBack isEnough = {});

 protected:
  DiamondDataManager() = default;
};
