#pragma once
// screens/level/ScreenBattleHooks.h — the battle's calls into the battle screen: the level and
// boss windows with their payloads, and the flying coins of a kill.

#include "battle/BattleHooks.h"

class ScreenBattleHooks : public BattleHooks {
 public:
  void ShowLevelStartToast() override;
  void ShowLevelResultToast(bool victory) override;
  void ShowBossToast(bool redScreen) override;
  bool IsBossToastShown() override;
  void CloseBossToast() override;
  void ShowBossCut(int bossType) override;
  // One pooled coin that pays as it lands; without a coin piece the coins are paid at once.
  void FlyCoins(const engine::Vec3& start, int coins, int animType, int shownCoins) override;
};
