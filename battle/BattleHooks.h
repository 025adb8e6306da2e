#pragma once
// battle/BattleHooks.h — what the battle asks of the battle screen: its level toasts, the boss
// warning, the weaken-the-boss offer and the flying coins.
//
// The battle (enemies, waves, screen effects) calls these; the battle screen installs the
// implementation that opens its windows with their payloads and launches its coin pieces. The
// built-in default opens the level and boss windows through GameUIUtils with their payloads and
// launches the screen's coin pieces (crediting at once when there is no coin layer); tests
// install recorders. Main thread only.

#include <memory>

#include "engine/math.h"

class BattleHooks {
 public:
  virtual ~BattleHooks() = default;

  // The level-start toast (no payload), or the victory / fail toast (queued pop-ups).
  virtual void ShowLevelStartToast();
  virtual void ShowLevelResultToast(bool victory);
  // The boss warning; `redScreen`: the window shows its red plane only, outside the queue.
  virtual void ShowBossToast(bool redScreen);
  virtual bool IsBossToastShown();
  virtual void CloseBossToast();
  // The weaken-the-boss offer for a boss of `bossType`.
  virtual void ShowBossCut(int bossType);
  // One coin piece from `start` carrying `coins`, showing `shownCoins`; animType 1 on a boss
  // level, else 0. The default credits the coins at once.
  virtual void FlyCoins(const engine::Vec3& start, int coins, int animType, int shownCoins);

  // The installed hooks (the default ones when none is installed).
  static BattleHooks& Current();
  // nullptr restores the default.
  static void Install(std::shared_ptr<BattleHooks> hooks);
};
